/*
 * Formats one sheet cell with cellText from its column's type and format.
 */
#include "shell/datagrid/gridsheet.h"

#include "shell/datagrid/gridtext.h"

namespace vs::client {

QString GridSheet::text(int row, int column) const {
    const SheetColumn& c = columns.at(column);
    return cellText(rows.at(row).at(column), c.type, c.format);
}

} // namespace vs::client

#include "shell/datagrid/gridsheet.h"

#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridtext.h"

namespace vs::client {

QString GridSheet::text(int row, int column) const {
    const SheetColumn& c = columns.at(column);
    return cellText(rows.at(row).at(column), c.type, c.format);
}

GridSheet gridSheet(const DataGrid& grid) {
    GridSheet sheet;
    const DataSet* ds = grid.dataSet();
    QList<int> fields;
    for (const GridColumn& c : grid.visibleColumns()) {
        const int column = grid.columnOfField(c.field);
        const int field = ds ? ds->fieldIndex(c.field) : -1;
        const FieldType type = field >= 0 ? ds->fields().at(field).type : FieldType::String;
        sheet.columns.push_back({c.title, c.width, c.align, type, c.format, grid.footerValue(column)});
        fields.push_back(field);
    }
    sheet.hasFooter = grid.hasFooter();
    const int rowCount = ds && ds->fieldCount() > 0 ? ds->rowCount() : 0;
    for (int row = 0; row < rowCount; ++row) {
        QList<QVariant> values;
        for (int field : fields)
            values.push_back(field >= 0 ? ds->value(row, field) : QVariant());
        sheet.rows.push_back(std::move(values));
    }
    return sheet;
}

} // namespace vs::client

#pragma once
// How grid cells and footer cells are written: plain functions, no widgets.

#include "common/dataset.h"
#include "shell/datagrid/gridcolumn.h"

#include <QString>
#include <QVariant>

namespace vs::client {

// Decimals of a display pattern: "0.00" gives 2, "0" and "#,##0" give 0, an empty pattern -1.
int formatDecimals(const QString& format);

// True for the field types written as numbers (integers, floats, money).
bool isNumberField(FieldType type);

// The text of one cell as the grid shows it. An empty pattern shows the value as it is, except
// money, which always shows two decimals. Nulls are empty.
QString cellText(const QVariant& value, FieldType type, const QString& format);

// The default alignment of a column of that type: numbers right, the rest left.
Qt::Alignment defaultAlignment(FieldType type);

// The footer cell of a column over all rows of the dataset. Money sums are exact.
// Throws DataSetError when the column's field is missing or a sum is asked of a binary field.
QString footerText(const DataSet& ds, const GridColumn& column);

} // namespace vs::client

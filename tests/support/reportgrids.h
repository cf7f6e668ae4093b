#pragma once
// What the report windows' tests read off a grid, an export sheet and a picker.

#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridsheet.h"

#include <QComboBox>
#include <QStringList>
#include <QTest>

namespace vs::test {

// The footer cell under the column of field.
inline QString footerOf(const client::DataGrid* grid, const char* field) {
    const int column = grid->columnOfField(QString::fromLatin1(field));
    return column < 0 ? QStringLiteral("<no column>") : grid->footerValue(column);
}

inline QStringList titles(const QList<client::GridColumn>& columns) {
    QStringList out;
    for (const client::GridColumn& c : columns)
        out << c.title;
    return out;
}

inline QStringList sheetTitles(const client::GridSheet& sheet) {
    QStringList out;
    for (const client::SheetColumn& c : sheet.columns)
        out << c.title;
    return out;
}

// Picks an item below the picker's "all" head.
inline void choose(QComboBox* picker, const QString& item) {
    const int index = picker->findText(item);
    QVERIFY2(index > 0, qPrintable(item));
    picker->setCurrentIndex(index);
}

} // namespace vs::test

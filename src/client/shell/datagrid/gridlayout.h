#pragma once
// The layout of a grid's columns as one line of Grid.ini, in display order:
//   dxDBGrid1.columns=M_id:90:1,M_Name:120:1,M_Tel:0:0
// each column as field:width:visible. Plain functions, no widgets.

#include <QList>
#include <QString>
#include <QStringList>

namespace vs::client {

struct ColumnLayout {
    QString field;
    int width = 0;
    bool visible = true;
    friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
};

// Throws std::invalid_argument for a field name that cannot be written (holding ':' or ',').
QString formatColumnLayouts(const QList<ColumnLayout>& columns);

// Reads what formatColumnLayouts wrote; items that do not read as field:width:visible, a
// width below 1 and repeated fields are left out (a hand-edited file must not break a window).
QList<ColumnLayout> parseColumnLayouts(const QString& text);

// The display order after restoring: the saved fields that still exist, in their saved order,
// then the grid's other fields in their current order. Field names match ignoring case.
QStringList restoredColumnOrder(const QStringList& current, const QList<ColumnLayout>& saved);

// Grid.ini keys of a grid (by its object name).
QString columnsKey(const QString& gridName);
QString rowHeightKey(const QString& gridName);

} // namespace vs::client

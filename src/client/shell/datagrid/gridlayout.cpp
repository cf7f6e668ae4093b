/*
 * Writes and reads the Grid.ini column layout line and works out the column order after restoring.
 * Writing is strict and throws on a field name that would break the line; reading is lenient and
 * drops whatever it cannot use, so a hand-edited line still gives a usable layout.
 */
#include "shell/datagrid/gridlayout.h"

#include <stdexcept>

namespace vs::client {

namespace {

bool containsField(const QStringList& fields, const QString& field) {
    return fields.contains(field, Qt::CaseInsensitive);
}

} // namespace

QString formatColumnLayouts(const QList<ColumnLayout>& columns) {
    QStringList items;
    for (const ColumnLayout& c : columns) {
        // ':' and ',' are the separators, so such a name would split into wrong items on reading.
        if (c.field.isEmpty() || c.field.contains(u':') || c.field.contains(u','))
            throw std::invalid_argument("表格列的字段名不能写入布局：" + c.field.toStdString());
        // Example: {"M_id", 90, true} becomes "M_id:90:1".
        items << QStringLiteral("%1:%2:%3").arg(c.field).arg(c.width).arg(c.visible ? 1 : 0);
    }
    return items.join(u',');
}

QList<ColumnLayout> parseColumnLayouts(const QString& text) {
    QList<ColumnLayout> out;
    QStringList seen;
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(u':');
        // Items with missing or extra parts are skipped rather than failing the whole line.
        if (parts.size() != 3) continue;
        bool widthOk = false, visibleOk = false;
        const QString field = parts[0].trimmed();
        const int width = parts[1].trimmed().toInt(&widthOk);
        const int visible = parts[2].trimmed().toInt(&visibleOk);
        // Duplicates are found ignoring case, so "m_id" after "M_id" is dropped and the first one
        // wins.
        if (field.isEmpty() || !widthOk || !visibleOk || width < 1 || containsField(seen, field)) continue;
        seen << field;
        out.push_back({field, width, visible != 0});
    }
    return out;
}

QStringList restoredColumnOrder(const QStringList& current, const QList<ColumnLayout>& saved) {
    QStringList order;
    for (const ColumnLayout& c : saved)
        for (const QString& field : current)
            if (field.compare(c.field, Qt::CaseInsensitive) == 0 && !order.contains(field)) order << field;
    for (const QString& field : current)
        if (!order.contains(field)) order << field;
    return order;
}

QString columnsKey(const QString& gridName) {
    // Example: a grid named dxDBGrid1 gives the key dxDBGrid1.columns.
    return gridName + QStringLiteral(".columns");
}

QString rowHeightKey(const QString& gridName) {
    return gridName + QStringLiteral(".rowHeight");
}

} // namespace vs::client

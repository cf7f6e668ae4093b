#pragma once
// One column of a data grid: which field it shows and how, and what its footer cell holds.

#include <QList>
#include <QString>
#include <Qt>

namespace vs::client {

enum class FooterKind {
    None,
    Count, // the number of rows
    Sum,   // the column's total (money exactly, with two decimals unless footerFormat says otherwise)
    Text,  // footerText as it is
};

struct GridColumn {
    QString field;
    QString title;  // empty: the field name
    int width = 80; // pixels
    bool visible = true;
    Qt::Alignment align = {}; // empty: numbers right, everything else left
    QString format;           // "0.00" money, "0" integers, empty: as it is
    FooterKind footer = FooterKind::None;
    QString footerText;   // FooterKind::Text
    QString footerFormat; // FooterKind::Sum; empty: the column's format
};

// A first column whose footer reads "记录数：" (the column beside it counts the rows).
inline GridColumn recordCountCaption(const QString& field, const QString& title, int width) {
    return {field, title, width, true, {}, {}, FooterKind::Text, QStringLiteral("记录数："), {}};
}

} // namespace vs::client

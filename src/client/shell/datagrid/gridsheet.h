#pragma once
// What a grid shows, taken out of the widget for the spreadsheet export and the printout:
// the visible columns in display order, every row in the grid's order, the footer line.

#include "common/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vs::client {

struct SheetColumn {
    QString title;
    int width = 80; // pixels on the screen
    Qt::Alignment align;
    FieldType type = FieldType::String;
    QString format; // "0.00" style, empty: as it is
    QString footer; // the footer cell, empty for none
};

struct GridSheet {
    QList<SheetColumn> columns;
    QList<QList<QVariant>> rows; // row × column, the dataset's values
    bool hasFooter = false;
    // Printed under the title: the period of a report, when it has one.
    QStringList heading;

    // A cell as the grid shows it.
    QString text(int row, int column) const;
};

} // namespace vs::client

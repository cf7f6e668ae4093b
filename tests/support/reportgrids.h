#pragma once
// What the report windows' tests read off a grid, an export sheet and a picker, and how they
// press a report button.

#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridsheet.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"

#include <QComboBox>
#include <QDialog>
#include <QStringList>
#include <QTest>

#include <functional>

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

// Presses button `button` of the reports panel with the report rights given. When `opens`, the
// window it opens is answered (closed) and its title returned if `counts` accepts it (or no
// `counts` is given); otherwise nothing is answered and the result is empty.
inline QString titleOpenedByReportButton(int button, const QString& rights, bool opens,
                                         const std::function<bool(QDialog&)>& counts = {}) {
    client::Qx[int(client::RightArea::Report)] = rights;
    QString shown;
    if (opens) {
        ui::Modal::setNextHandler([&shown, counts](QDialog& d) {
            if (!counts || counts(d)) shown = d.windowTitle();
            return int(QDialog::Rejected);
        });
    }
    client::runPanelButton(client::PanelId::Reports, button, nullptr);
    return shown;
}

} // namespace vs::test

/*
 * Screen commands that act on a DataGrid: a column chooser behind a Sys_Setup right check, an
 * Excel export and a print preview. The export and the print both take a GridSheet snapshot of the
 * grid with gridSheet and hand it to writeXlsx or printGridPages. Both do nothing when the grid
 * has no dataset or its dataset has no current row.
 */
#include "shell/datagrid/gridcommands.h"
#include "shell/printpreview.h"

#include "shell/datagrid/columnchooser.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridexcel.h"
#include "shell/datagrid/gridprint.h"
#include "shell/filedialog.h"
#include "shell/messagebox.h"
#include "shell/rightcheck.h"
#include "shell/rights.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vs::client {

namespace {

// A negative recNo() counts as no current row, as does a missing dataset; export and print use
// this as their test for an empty or unloaded grid.
bool hasCurrentRow(const DataGrid* grid) {
    return grid->dataSet() && grid->dataSet()->recNo() >= 0;
}

} // namespace

void SeTtitle(DataGrid* grid) {
    if (!checkRight(RightArea::Sys_Setup, 10, grid)) return;
    // The dialog's choices reach the grid only through applyTo after the operator accepts;
    // cancelling leaves the columns as they were.
    TF_SetTitle dialog(grid, grid);
    if (ui::Modal::exec(dialog) == QDialog::Accepted) dialog.applyTo(grid);
}

void SaveExcel(DataGrid* grid) {
    if (!hasCurrentRow(grid)) return;
    const QString chosen =
        ui::askSaveFileName(grid, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (chosen.isEmpty()) return;
    try {
        // xlsxFileName appends .xlsx when the chosen name lacks it, so the file written is the one
        // the operator sees.
        writeXlsx(gridSheet(*grid), xlsxFileName(chosen));
    } catch (const std::exception& e) {
        // On an error, the exception's reason is shown and the success notice is skipped.
        ui::MessageBox::appMessage(QString::fromUtf8(e.what()));
        return;
    }
    ui::MessageBox::notice(grid, QStringLiteral("导出完成！"));
}

void PrintGrid(DataGrid* grid, const QString& Title, const QStringList& heading) {
    if (!hasCurrentRow(grid)) return;
    GridSheet sheet = gridSheet(*grid);
    sheet.heading = heading;
    const QDateTime printedAt = QDateTime::currentDateTime();
    // printedAt is fixed once here, so every rendering of the pages carries the same print time.
    ui::showPrintPreview(grid, [&](QPrinter& target) { printGridPages(sheet, Title, target, printedAt); });
}

} // namespace vs::client

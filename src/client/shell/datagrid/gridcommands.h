#pragma once
// The grid commands that screens offer on their buttons and menus.

#include <QString>
#include <QStringList>

namespace vs::client {

class DataGrid;

// The column chooser "设置显示列" (right Sys_Setup 10). "保存" shows the checked columns and
// hides the others; the window keeps that layout in Grid.ini when it closes.
void SeTtitle(DataGrid* grid);

// Exports the grid's rows to an Excel workbook the operator names; nothing when the grid's
// dataset has no current row. A failure to write is shown as the program's error message.
void SaveExcel(DataGrid* grid);

// Print preview of the grid's rows with the title and the heading lines under it; nothing when
// there is no current row.
void PrintGrid(DataGrid* grid, const QString& Title, const QStringList& heading = {});

} // namespace vs::client

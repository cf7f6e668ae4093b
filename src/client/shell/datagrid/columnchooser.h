#pragma once
// "设置显示列": the check list of a grid's column titles, checked where the column is shown.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace vs::client {

class DataGrid;

class TF_SetTitle : public QDialog {
    Q_OBJECT
public:
    // Lists the grid's columns in display order.
    explicit TF_SetTitle(DataGrid* grid, QWidget* parent = nullptr);

    QListWidget* CheckListBox1; // one checkable item per column (item data: the field)
    QLabel* Label1;             // the note
    QPushButton* Button1;       // 保存
    QPushButton* Button2;       // 退出

    // The check marks onto the grid's columns.
    void applyTo(DataGrid* grid) const;
};

// The note beside the list, as the operator reads it.
extern const QString kSetTitleNote;

} // namespace vs::client

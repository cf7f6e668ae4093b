/*
 * Builds the column chooser dialog from a grid's current columns and writes the check marks back
 * onto that grid on request. The constructor makes one checkable item per column, in the order
 * DataGrid::columns() returns them (display order). Each item keeps its column's field in the item
 * data. applyTo finds each column by that field, not by its place in the list. Accepting the
 * dialog changes nothing by itself: the check marks reach the grid only when applyTo is called.
 */
#include "shell/datagrid/columnchooser.h"

#include "shell/datagrid/datagrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

const QString kSetTitleNote =
    QStringLiteral("把要显示的列选\r\n中，系统每次进\r\n入的时候会自动\r\n隐藏掉未选中的\r\n列。");

TF_SetTitle::TF_SetTitle(DataGrid* grid, QWidget* parent)
    : QDialog(parent), CheckListBox1(new QListWidget(this)), Label1(new QLabel(this)),
      Button1(new QPushButton(QStringLiteral("保存"), this)),
      Button2(new QPushButton(QStringLiteral("退出"), this)) {
    setWindowTitle(QStringLiteral("设置显示列"));
    for (const GridColumn& c : grid->columns()) {
        // columns() has already put the field in place of an empty title, so every item has a
        // visible text.
        auto* item = new QListWidgetItem(c.title, CheckListBox1);
        // The field, not the title, identifies the column later: titles may repeat, fields are
        // matched by the grid.
        item->setData(Qt::UserRole, c.field);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    // The note is kept with CR LF breaks; the label gets them as plain newlines.
    QString note = kSetTitleNote;
    Label1->setText(note.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* side = new QVBoxLayout;
    side->addWidget(Label1);
    side->addStretch();
    side->addWidget(Button1);
    side->addWidget(Button2);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(CheckListBox1, 1);
    layout->addLayout(side);
    resize(320, 360);

    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well
}

void TF_SetTitle::applyTo(DataGrid* grid) const {
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem* item = CheckListBox1->item(i);
        // setColumnVisible throws std::invalid_argument for a field the grid does not have. These
        // fields came from the same grid, so they match unless its columns were replaced while the
        // dialog was open.
        grid->setColumnVisible(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    }
}

} // namespace vs::client

/*
 * Lets the operator pick a member from a result set owned by the caller. The dialog keeps a
 * reference to members_, requeries it on every text change and shows it in the grid. Accepting
 * does not move the cursor, which stays where the grid or the arrow keys left it. Enter in the
 * text box takes the single match or moves focus to the grid, the arrow keys move the current
 * record from the text box, and every close saves the grid layout.
 */
#include "members/memberpicker.h"

#include "members/maintenancelogic.h"
#include "shell/datagrid/datagrid.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/systemparams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace vs::client {

TF_OpenMember::TF_OpenMember(DataSet& members, QWidget* parent) : QDialog(parent), members_(members) {
    setObjectName(QStringLiteral("F_OpenMember"));
    setWindowTitle(QStringLiteral("选择会员"));
    resize(kPickerSize);
    Edit1 = new QLineEdit(this);
    Grid = new DataGrid(this);
    Grid->setObjectName(QStringLiteral("DBGridEh1"));
    Grid->setColumns({
        recordCountCaption(QStringLiteral("M_id"), QStringLiteral("会员卡号"), 100),
        {QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 100},
        {QStringLiteral("M_Tel"), QStringLiteral("联系电话"), 110},
        {QStringLiteral("C_R_Name"), QStringLiteral("折扣卡"), 90},
        {QStringLiteral("C_B_Name"), QStringLiteral("储值卡"), 90},
        {QStringLiteral("C_D_Name"), QStringLiteral("计次卡"), 90},
        {QStringLiteral("M_Money"), QStringLiteral("卡内金额"), 90, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("M_Integral"), QStringLiteral("会员积分"), 70, true, {}, QStringLiteral("0")},
        {QStringLiteral("M_Consume"), QStringLiteral("累计消费"), 90, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("M_Bz"), QStringLiteral("备注"), 160},
    });
    btnChoose = ui::plainButton(QStringLiteral("选择"), this);
    btnExit = ui::plainButton(QStringLiteral("退出"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请输入会员卡号或姓名："), this));
    top->addWidget(Edit1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);
    layout->addLayout(ui::buttonRow({btnChoose, btnExit}));

    // The saved layout is restored only after the columns are defined, and the data set is
    // attached after that.
    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    Grid->setDataSet(&members_);
    Edit1->installEventFilter(this);
    Grid->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TF_OpenMember::requery);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TF_OpenMember::choose);
    connect(btnChoose, &QPushButton::clicked, this, &TF_OpenMember::choose);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

// Wide enough for every column (card, name, phone, level, balance, points and the rest): two
// members of one name are told apart at a glance. The checkout sizes the picker to this.
QSize TF_OpenMember::sizeHint() const {
    const QMargins margins = layout()->contentsMargins();
    // The width is the row header, the full length of all columns, both frame edges and a vertical
    // scroll bar, plus the layout margins. It is never narrower than kPickerSize, and the height
    // is always that of kPickerSize.
    const int gridWidth = Grid->verticalHeader()->sizeHint().width() + Grid->horizontalHeader()->length() +
                          2 * Grid->frameWidth() + Grid->verticalScrollBar()->sizeHint().width();
    return {std::max(kPickerSize.width(), gridWidth + margins.left() + margins.right()),
            kPickerSize.height()};
}

void TF_OpenMember::done(int result) {
    // Every close, whether by accept, reject or Esc, passes through done, so the layout is saved
    // on each of these paths.
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

void TF_OpenMember::requery() {
    // Each keystroke runs a new query with the whole text, so the grid always reflects what is
    // typed now.
    Select_SQL(openMemberSql(SQL_Member, Edit1->text()), members_);
    Grid->reload();
}

void TF_OpenMember::choose() {
    // With no rows there is nothing to choose, so Enter, a double click and 选择 do nothing.
    if (members_.isEmpty()) return;
    accept();
}

void TF_OpenMember::enterInText() {
    if (members_.isEmpty()) return;
    // A single match is taken at once; with several matches, focus moves to the grid, where Enter
    // chooses.
    if (members_.rowCount() == 1)
        choose();
    else
        Grid->setFocus();
}

bool TF_OpenMember::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == Edit1 && enter) {
            enterInText();
            return true;
        }
        if (watched == Edit1 && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            if (key == Qt::Key_Up)
                members_.prior();
            else
                members_.next();
            // Moving past either end clamps back to the last or first record, so the cursor always
            // stays on a row.
            if (members_.eof()) members_.last();
            if (members_.bof()) members_.first();
            Grid->selectCurrentRecord();
            return true;
        }
        if (watched == Grid && enter) {
            choose();
            return true;
        }
    }
    // Other keys and events take their normal path, so typing still reaches the text box.
    return QDialog::eventFilter(watched, event);
}

} // namespace vs::client

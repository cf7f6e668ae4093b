// TF_User: the shop's operators.

#include "settings/operators.h"

#include "settings/branches.h"
#include "settings/operatoredit.h"
#include "shell/datagrid/datagrid.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vs::client {

using namespace operators;

// The grid is bound to users_ and filled by reload() before SetDBGrid and restoreGridLayouts run,
// so the saved layout is applied to a grid that already has its column and rows; done() writes it
// back under the same object name.
TF_User::TF_User(QWidget* parent)
    : QDialog(parent), Grid_Users(new DataGrid(this)),
      Button_Add(ui::plainButton(QStringLiteral("增加"), this)),
      Button_Edit(ui::plainButton(QStringLiteral("修改"), this)),
      Button_Delete(ui::plainButton(QStringLiteral("删除"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_User"));
    setWindowTitle(QStringLiteral("操作员设置"));
    Grid_Users->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_Users->setColumns(
        {{QStringLiteral("U_Name"), QStringLiteral("操作员名称"), 200, true, {}, {}, FooterKind::Count}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid_Users, 1);
    layout->addLayout(ui::buttonRow({Button_Add, Button_Edit, Button_Delete, Button_Exit}));
    connect(Button_Add, &QPushButton::clicked, this, &TF_User::addOperator);
    connect(Button_Edit, &QPushButton::clicked, this, &TF_User::editOperator);
    // A double-click on a row opens the same editor as the 修改 button.
    connect(Grid_Users, &QAbstractItemView::doubleClicked, this, &TF_User::editOperator);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_User::deleteOperator);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_User::reject);
    Grid_Users->setDataSet(&users_);
    reload();
    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    resize(360, 400);
}

// QDialog's accept and reject both end in done, so the layout is saved however the window closes,
// including through 退出.
void TF_User::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

void TF_User::reload() {
    Select_SQL(QStringLiteral("select * from Users"), users_);
    Grid_Users->reload();
}

// A cancelled editor leaves the list as it was; after a save the list is read again and its last
// record is made current and selected.
void TF_User::addOperator() {
    TF_U_User editor(this);
    if (ui::Modal::exec(editor) != QDialog::Accepted) return;
    reload();
    users_.last();
    Grid_Users->selectCurrentRecord();
}

void TF_User::editOperator() {
    // A negative record number means there is no current row, so an empty list opens nothing.
    if (users_.recNo() < 0) return;
    TF_U_User editor(this);
    editor.editOperator(users_.field(u"id").asString(), users_.field(u"U_Name").asString(),
                        users_.field(u"C_Name").asString());
    if (ui::Modal::exec(editor) != QDialog::Accepted) return;
    reload();
    // The row is found again by the id the editor reports, so the edited operator stays selected
    // after the reload.
    users_.locate(u"id", editor.operatorId());
    Grid_Users->selectCurrentRecord();
}

void TF_User::deleteOperator() {
    if (users_.recNo() < 0) return;
    // This check comes before the confirmation, so no question is asked for the admin operator.
    if (users_.field(u"U_Name").asString() == kAdminOperator) {
        ui::MessageBox::notice(this, QString::fromUtf8(kAdminNotDeleted));
        return;
    }
    if (!ui::MessageBox::question(this, QString::fromUtf8(kDeleteQuestion))) return;
    const QString id = users_.field(u"id").asString();
    // A failed call returns at once; a negative iRet is shown as a refusal, and only a
    // non-negative answer reloads the list.
    if (!guardedCall([&](TServerMethods1Client& s) { return s.DeleteOperatorByID(id); })) return;
    if (iRet < 0) {
        showServerRefusal(refusalReason(iRet));
        return;
    }
    reload();
}

void openOperators(QWidget* parent) {
    TF_User screen(parent);
    ui::Modal::exec(screen);
}

} // namespace vs::client

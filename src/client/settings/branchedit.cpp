// TF_C_Chain: one branch of the shop.

#include "settings/branchedit.h"

#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace operators;

// The dialog starts in adding mode. Enter in each field moves focus to the next one, and Enter in
// the address field saves, as the button does.
TF_C_Chain::TF_C_Chain(QWidget* parent)
    : QDialog(parent), Edit_ID(new QLineEdit(this)), Edit_Name(new QLineEdit(this)),
      Edit_Tel(new QLineEdit(this)), Edit_Address(new QLineEdit(this)),
      Button_Save(ui::plainButton(QStringLiteral("保存"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_C_Chain"));
    setWindowTitle(QStringLiteral("添加分店"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("分店编号："), Edit_ID);
    form->addRow(QStringLiteral("分店名称："), Edit_Name);
    form->addRow(QStringLiteral("联系电话："), Edit_Tel);
    form->addRow(QStringLiteral("联系地址："), Edit_Address);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({Button_Save, Button_Exit}));
    connect(Edit_ID, &QLineEdit::returnPressed, Edit_Name, qOverload<>(&QWidget::setFocus));
    connect(Edit_Name, &QLineEdit::returnPressed, Edit_Tel, qOverload<>(&QWidget::setFocus));
    connect(Edit_Tel, &QLineEdit::returnPressed, Edit_Address, qOverload<>(&QWidget::setFocus));
    connect(Edit_Address, &QLineEdit::returnPressed, this, &TF_C_Chain::save);
    connect(Button_Save, &QPushButton::clicked, this, &TF_C_Chain::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_C_Chain::reject);
    setMinimumWidth(340);
}

// Editing mode is set before the fields are filled, so save updates instead of inserting. The id
// field is disabled, which keeps the key of the updated row the same.
void TF_C_Chain::editBranch(const Branch& b) {
    editing_ = true;
    setWindowTitle(QStringLiteral("修改分店"));
    Edit_ID->setText(b.id);
    Edit_ID->setEnabled(false);
    Edit_Name->setText(b.name);
    Edit_Tel->setText(b.tel);
    Edit_Address->setText(b.address);
}

// The texts are taken as typed, untrimmed; the statement builders trim them.
Branch TF_C_Chain::branch() const {
    return {Edit_ID->text(), Edit_Name->text(), Edit_Tel->text(), Edit_Address->text()};
}

void TF_C_Chain::save() {
    const Branch b = branch();
    // Only the first problem is shown. Focus goes to the id field for an id problem and to the
    // name field otherwise.
    if (const auto problem = branchProblem(b)) {
        ui::MessageBox::notice(this, problem->text);
        (problem->field == FormField::Id ? Edit_ID : Edit_Name)->setFocus();
        return;
    }
    // Only when adding is the id looked up. If that query fails, the dialog stays open without a
    // message here.
    if (!editing_) {
        DataSet existing;
        if (!Select_SQL(branchExistsSql(b), existing)) return;
        if (!existing.isEmpty()) {
            ui::MessageBox::notice(this, QStringLiteral("分店编号已经存在，请重新输入！"));
            Edit_ID->setFocus();
            return;
        }
    }
    // A failed statement also leaves the dialog open, so the operator can retry or exit.
    if (!Exec_SQL(editing_ ? updateBranchSql(b) : insertBranchSql(b))) return;
    accept();
}

} // namespace vs::client

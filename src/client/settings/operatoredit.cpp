// TF_U_User: one operator, his branch and his rights.

#include "settings/operatoredit.h"

#include "settings/branchedit.h"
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

namespace {

// Masks what is typed; used for both the password and its confirmation.
QLineEdit* passwordField(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void notice(QWidget* parent, const QString& text) {
    ui::MessageBox::notice(parent, text);
}

// The password the server shows for an operator: the mask when one is set, empty when none.
QString shownPassword(const QString& id) {
    QString shown;
    // When the call does not go through, shown stays empty, so both password fields come up blank.
    guardedCall([&](TServerMethods1Client& s) {
        shown = s.GetUserPwdByID(id);
        return 0;
    });
    return shown;
}

} // namespace

// The tree is a child of the rights group, so hiding the group hides it. Load_Chain gets chainIds_
// with the combo, and save reads the id at the combo's index, so the two must stay in step. The
// dialog opens adding, with the first branch chosen and the rights group hidden.
TF_U_User::TF_U_User(QWidget* parent)
    : QDialog(parent), Edit_Name(new QLineEdit(this)), Edit_Pass(passwordField(this)),
      Edit_Confirm(passwordField(this)), ComboBox_Chain(new QComboBox(this)),
      Button_Chain(ui::plainButton(QStringLiteral("添加分店"), this)),
      CheckBox_Rights(new QCheckBox(QStringLiteral("设置权限"), this)),
      GroupBox_Rights(new QGroupBox(QStringLiteral("操作员权限"), this)),
      Tree_Rights(new QTreeWidget(GroupBox_Rights)),
      Button_Save(ui::plainButton(QStringLiteral("保存"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_U_User"));
    setWindowTitle(QStringLiteral("增加操作员"));

    auto* info = new QGroupBox(QStringLiteral("操作员信息"), this);
    auto* form = new QFormLayout(info);
    form->addRow(QStringLiteral("操作员名称："), Edit_Name);
    form->addRow(QStringLiteral("操作员密码："), Edit_Pass);
    form->addRow(QStringLiteral("请确认密码："), Edit_Confirm);
    auto* chain = new QHBoxLayout;
    chain->addWidget(ComboBox_Chain, 1);
    chain->addWidget(Button_Chain);
    form->addRow(QStringLiteral("所属分店："), chain);
    form->addRow(QString(), CheckBox_Rights);

    auto* rightsLayout = new QVBoxLayout(GroupBox_Rights);
    rightsLayout->addWidget(Tree_Rights);
    buildTree();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(GroupBox_Rights, 1);
    layout->addLayout(ui::buttonRow({Button_Save, Button_Exit}));

    connect(Edit_Name, &QLineEdit::returnPressed, Edit_Pass, qOverload<>(&QWidget::setFocus));
    connect(Edit_Pass, &QLineEdit::returnPressed, Edit_Confirm, qOverload<>(&QWidget::setFocus));
    connect(Edit_Confirm, &QLineEdit::returnPressed, this, &TF_U_User::save);
    connect(CheckBox_Rights, &QCheckBox::toggled, this, &TF_U_User::showRightsGroup);
    connect(Button_Chain, &QPushButton::clicked, this, &TF_U_User::addBranch);
    connect(Button_Save, &QPushButton::clicked, this, &TF_U_User::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_U_User::reject);

    Load_Chain(ComboBox_Chain, chainIds_);
    if (ComboBox_Chain->count() > 0) ComboBox_Chain->setCurrentIndex(0);
    setMinimumWidth(360);
    showRightsGroup(false);
}

// Builds one checkable top-level node per area in kRightAreas order, with one checkable child per
// right. Auto-tristate lets an area node show its children as all, some or none checked.
void TF_U_User::buildTree() {
    Tree_Rights->setHeaderHidden(true);
    for (RightArea area : kRightAreas) {
        const RightAreaInfo& info = rightArea(area);
        auto* node = new QTreeWidgetItem(Tree_Rights, {QString::fromUtf8(info.caption)});
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (const char* caption : info.rights) {
            auto* child = new QTreeWidgetItem(node, {QString::fromUtf8(caption)});
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
    Tree_Rights->expandAll();
}

// Expects an area's value to be its position in kRightAreas plus one, matching buildTree's order;
// an area of value 1 is the first node.
QTreeWidgetItem* TF_U_User::areaNode(RightArea area) const {
    return Tree_Rights->topLevelItem(int(area) - 1);
}

void TF_U_User::showRightsGroup(bool shown) {
    GroupBox_Rights->setVisible(shown);
    // The height switches between 455 with the rights tree and 238 without; the width is kept.
    resize(width(), shown ? 455 : 238);
}

void TF_U_User::showRights(const RightsTexts& texts) {
    for (std::size_t a = 0; a < kRightAreas.size(); ++a) {
        QTreeWidgetItem* node = areaNode(kRightAreas[a]);
        // rightsChecks gives one entry per right, the same count of children buildTree made, so
        // indexing by child stays in range.
        const std::vector<bool> checks = rightsChecks(kRightAreas[a], texts[a]);
        for (int i = 0; i < node->childCount(); ++i)
            node->child(i)->setCheckState(0, checks[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
}

RightsTexts TF_U_User::rights() const {
    RightsTexts texts;
    for (std::size_t a = 0; a < kRightAreas.size(); ++a) {
        const QTreeWidgetItem* node = areaNode(kRightAreas[a]);
        std::vector<bool> checks;
        for (int i = 0; i < node->childCount(); ++i)
            checks.push_back(node->child(i)->checkState(0) == Qt::Checked);
        // Each text is written full length from the children: checked, unchecked, checked give
        // "101".
        texts[a] = rightsText(kRightAreas[a], checks);
    }
    return texts;
}

// Setting id_ switches save to updating. A branch name missing from the combo gives index -1,
// which save reports as no branch chosen.
void TF_U_User::editOperator(const QString& id, const QString& name, const QString& branchName) {
    id_ = id;
    setWindowTitle(QStringLiteral("修改操作员"));
    Edit_Name->setText(name);
    const QString password = shownPassword(id);
    Edit_Pass->setText(password);
    Edit_Confirm->setText(password);
    ComboBox_Chain->setCurrentIndex(ComboBox_Chain->findText(branchName));

    DataSet row;
    RightsTexts stored;
    // When the query fails or finds no row, every text stays empty and the whole tree stays
    // unchecked.
    if (Select_SQL(rightsRowSql(id), row) && !row.isEmpty()) {
        row.first();
        for (std::size_t a = 0; a < kRightAreas.size(); ++a)
            stored[a] = row.field(QString::fromLatin1(rightArea(kRightAreas[a]).column)).asString();
    }
    showRights(stored);

    // The built-in operator keeps his name and all his rights.
    const bool admin = name == kAdminOperator;
    Edit_Name->setEnabled(!admin);
    // With the checkbox hidden, the rights group, hidden since the constructor, stays closed for
    // the built-in operator.
    CheckBox_Rights->setVisible(!admin);
}

// FormField::Id has no field here, so it lands on the name field too.
void TF_U_User::focusField(FormField field) {
    switch (field) {
    case FormField::Password:
        Edit_Pass->setFocus();
        break;
    case FormField::Branch:
        ComboBox_Chain->setFocus();
        break;
    default:
        Edit_Name->setFocus();
        break;
    }
}

bool TF_U_User::nameFree(const OperatorForm& form) {
    DataSet count;
    if (!Select_SQL(nameCountSql(form), count)) return false;
    // A count above zero refuses; an empty result counts as free.
    if (!count.isEmpty() && count.field(0).asInteger() > 0) {
        notice(this, QString::fromUtf8(kNameTaken));
        Edit_Name->setFocus();
        return false;
    }
    return true;
}

// Runs the checks in order: form problems, then name uniqueness, then the server call. Name and
// password are sent trimmed, and a new operator gets its id from GetId.
void TF_U_User::save() {
    const OperatorForm form{id_, Edit_Name->text(), Edit_Pass->text(), Edit_Confirm->text(),
                            ComboBox_Chain->currentIndex() >= 0};
    if (const auto problem = operatorFormProblem(form)) {
        notice(this, problem->text);
        focusField(problem->field);
        return;
    }
    if (!nameFree(form)) return;
    const RightsTexts r = rights();
    const QString name = form.name.trimmed();
    const QString password = form.password.trimmed();
    const QString chainId = chainIds_.value(ComboBox_Chain->currentIndex());
    const QString chainName = ComboBox_Chain->currentText();
    const bool adding = id_.isEmpty();
    const QString id = adding ? GetId() : id_;
    const bool called = guardedCall([&](TServerMethods1Client& s) {
        return adding ? s.AddOperator(id, name, password, r[0], r[1], r[2], r[3], r[4], chainId, chainName)
                      : s.UpdateOperatorByID(id, name, password, r[0], r[1], r[2], r[3], r[4], chainId,
                                             chainName);
    });
    if (!called) return;
    // A call that went through can still be refused. A nonzero iRet is turned into a reason and
    // shown, and the dialog stays open.
    if (iRet != 0) {
        showServerRefusal(refusalReason(iRet));
        return;
    }
    // Keeping the id lets operatorId give a new operator's id after adding.
    id_ = id;
    accept();
}

// The new branch goes into both the combo and chainIds_, trimmed as the insert stored it, so the
// two lists stay in step.
void TF_U_User::addBranch() {
    TF_C_Chain editor(this);
    if (ui::Modal::exec(editor) != QDialog::Accepted) return;
    const Branch b = editor.branch();
    ComboBox_Chain->addItem(b.name.trimmed());
    chainIds_ << b.id.trimmed();
    ComboBox_Chain->setCurrentIndex(ComboBox_Chain->count() - 1);
}

} // namespace vs::client

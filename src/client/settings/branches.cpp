// TF_Chain: the branches of the shop.

#include "settings/branches.h"

#include "settings/branchedit.h"
#include "shell/datagrid/datagrid.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace operators;

// The grid is bound to branches_ before the first reload. The saved layout is restored only after
// the columns are set, so it applies to them.
TF_Chain::TF_Chain(QWidget* parent)
    : QDialog(parent), Grid_Chains(new DataGrid(this)),
      Button_Add(ui::plainButton(QStringLiteral("增加"), this)),
      Button_Edit(ui::plainButton(QStringLiteral("修改"), this)),
      Button_Delete(ui::plainButton(QStringLiteral("删除"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_Chain"));
    setWindowTitle(QStringLiteral("分店设置"));
    Grid_Chains->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_Chains->setColumns({
        recordCountCaption(QStringLiteral("id"), QStringLiteral("编号"), 80),
        {QStringLiteral("Chain_Name"), QStringLiteral("分店名称"), 140, true, {}, {}, FooterKind::Count},
        {QStringLiteral("Chain_TEL"), QStringLiteral("联系电话"), 120},
        {QStringLiteral("Chain_Address"), QStringLiteral("联系地址"), 220},
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid_Chains, 1);
    layout->addLayout(ui::buttonRow({Button_Add, Button_Edit, Button_Delete, Button_Exit}));
    connect(Button_Add, &QPushButton::clicked, this, &TF_Chain::addBranch);
    connect(Button_Edit, &QPushButton::clicked, this, &TF_Chain::editBranch);
    connect(Grid_Chains, &QAbstractItemView::doubleClicked, this, &TF_Chain::editBranch);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_Chain::deleteBranch);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_Chain::reject);
    Grid_Chains->setDataSet(&branches_);
    reload();
    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    resize(600, 400);
}

// Every way of closing ends here, since accept and reject both call done, so the layout is always
// saved before the dialog goes.
void TF_Chain::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

// The grid is reloaded whatever the query's result, so it shows branches_ as it now stands.
void TF_Chain::reload() {
    Select_SQL(QString::fromLatin1(kBranchListSql), branches_);
    Grid_Chains->reload();
}

void TF_Chain::addBranch() {
    TF_C_Chain editor(this);
    if (ui::Modal::exec(editor) != QDialog::Accepted) return;
    reload();
    // After an add, the cursor moves to the last row and the grid selects it.
    branches_.last();
    Grid_Chains->selectCurrentRecord();
}

// With no current row (recNo below zero), nothing happens. The row is read before the editor
// opens, and after saving the same id is located again; this works because the editor keeps the id
// unchanged.
void TF_Chain::editBranch() {
    if (branches_.recNo() < 0) return;
    const Branch b{branches_.field(u"id").asString(), branches_.field(u"Chain_Name").asString(),
                   branches_.field(u"Chain_TEL").asString(), branches_.field(u"Chain_Address").asString()};
    TF_C_Chain editor(this);
    editor.editBranch(b);
    if (ui::Modal::exec(editor) != QDialog::Accepted) return;
    reload();
    branches_.locate(u"id", b.id);
    Grid_Chains->selectCurrentRecord();
}

void TF_Chain::deleteBranch() {
    if (branches_.recNo() < 0) return;
    // The current row's id is deleted only after the operator agrees; a failed delete leaves the
    // list as it was.
    if (!ui::MessageBox::question(this, QStringLiteral("是否要删除该分店信息?"))) return;
    if (!Exec_SQL(deleteBranchSql(branches_.field(u"id").asString()))) return;
    reload();
}

// The screen is shown modally, and its grid layout is saved when it closes.
void openBranches(QWidget* parent) {
    TF_Chain screen(parent);
    ui::Modal::exec(screen);
}

} // namespace vs::client

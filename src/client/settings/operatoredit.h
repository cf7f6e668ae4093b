#pragma once
// TF_U_User "增加操作员" / "修改操作员": one operator, his branch and his rights tree.

#include "common/dataset.h"
#include "settings/operatorlogic.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vs::client {

class TF_U_User : public QDialog {
    Q_OBJECT
public:
    explicit TF_U_User(QWidget* parent = nullptr);

    // Editing: the operator's row (id, name, branch name); his password is shown as the server
    // answers it (the mask when one is set) and his rights are read from UserPopedom.
    void editOperator(const QString& id, const QString& name, const QString& branchName);

    // The tree's checks from the five texts (M_Consume, Member, Report, Goods, Sys_Setup) and back.
    void showRights(const operators::RightsTexts& texts);
    operators::RightsTexts rights() const;
    QTreeWidgetItem* areaNode(RightArea area) const;

    // "保存": the checks, then AddOperator or UpdateOperatorByID; closes with OK when saved.
    void save();
    // "添加分店": the branch editor adding; the new branch is chosen.
    void addBranch();

    const QString& operatorId() const { return id_; }

    QLineEdit* Edit_Name;       // 操作员名称
    QLineEdit* Edit_Pass;       // 操作员密码
    QLineEdit* Edit_Confirm;    // 请确认密码
    QComboBox* ComboBox_Chain;  // 所属分店
    QPushButton* Button_Chain;  // 添加分店
    QCheckBox* CheckBox_Rights; // 设置权限
    QGroupBox* GroupBox_Rights; // 操作员权限
    QTreeWidget* Tree_Rights;
    QPushButton* Button_Save; // 保存
    QPushButton* Button_Exit; // 退出

private:
    void buildTree();
    void showRightsGroup(bool shown);
    void focusField(operators::FormField field);
    // False when another operator has the name (said) or the question failed (the gateway said why).
    bool nameFree(const operators::OperatorForm& form);

    QString id_;
    QStringList chainIds_;
};

} // namespace vs::client

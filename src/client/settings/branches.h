#pragma once
// TF_Chain "分店设置": the shop's branches; TF_C_Chain "添加分店" / "修改分店": one branch.

#include "common/dataset.h"
#include "settings/operatorlogic.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

class TF_C_Chain : public QDialog {
    Q_OBJECT
public:
    explicit TF_C_Chain(QWidget* parent = nullptr);

    // Editing the branch: its id is kept.
    void editBranch(const operators::Branch& b);
    operators::Branch branch() const;
    // "保存": the checks, then the row inserted or updated; closes with OK when saved.
    void save();

    QLineEdit* Edit_ID;      // 分店编号
    QLineEdit* Edit_Name;    // 分店名称
    QLineEdit* Edit_Tel;     // 联系电话
    QLineEdit* Edit_Address; // 联系地址
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

private:
    bool editing_ = false;
};

class TF_Chain : public QDialog {
    Q_OBJECT
public:
    explicit TF_Chain(QWidget* parent = nullptr);

    // The grid's layout is kept in Grid.ini when the window closes.
    void done(int result) override;

    void reload();
    void addBranch();    // 增加
    void editBranch();   // 修改
    void deleteBranch(); // 删除

    DataSet& branches() { return branches_; }
    DataGrid* Grid_Chains;
    QPushButton* Button_Add;
    QPushButton* Button_Edit;
    QPushButton* Button_Delete;
    QPushButton* Button_Exit;

private:
    DataSet branches_;
};

void openBranches(QWidget* parent);

} // namespace vs::client

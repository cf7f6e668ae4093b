#pragma once
// TF_Chain "分店设置": the shop's branches.

#include "common/dataset.h"
#include "settings/operatorlogic.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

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

#pragma once
// TF_User "操作员设置": the shop's operators.

#include "common/dataset.h"

#include <QDialog>

class QPushButton;

namespace vs::client {

class DataGrid;

class TF_User : public QDialog {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);

    // The grid's layout is kept in Grid.ini when the window closes.
    void done(int result) override;

    void reload();
    void addOperator();    // 增加
    void editOperator();   // 修改 or a double-click
    void deleteOperator(); // 删除

    DataSet& users() { return users_; }
    DataGrid* Grid_Users;
    QPushButton* Button_Add;
    QPushButton* Button_Edit;
    QPushButton* Button_Delete;
    QPushButton* Button_Exit;

private:
    DataSet users_;
};

// Opens TF_User (the caller has checked the right).
void openOperators(QWidget* parent);

} // namespace vs::client

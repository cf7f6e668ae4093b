#pragma once
// TF_SET_UpdateDB "升级数据库": asks the server to bring its database structure up to date.

#include <QDialog>

class QPushButton;

namespace vs::client {

class TF_SET_UpdateDB : public QDialog {
    Q_OBJECT
public:
    explicit TF_SET_UpdateDB(QWidget* parent = nullptr);

    // "开始升级数据库": Update_Data, then its answer.
    void upgrade();

    QPushButton* Button_Upgrade;
};

void openUpdateDatabase(QWidget* parent);

} // namespace vs::client

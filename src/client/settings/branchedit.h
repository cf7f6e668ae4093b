#pragma once
// TF_C_Chain "添加分店" / "修改分店": one branch of the shop.

#include "common/dataset.h"
#include "settings/operatorlogic.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vs::client {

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

} // namespace vs::client

#pragma once
// TF_M_Query "高级查询": conditions on any member field, refilling the caller's member list.
// The caller hands over its dataset and its base statement (ending in "where 0=0 ").

#include "common/dataset.h"
#include "maintenancelogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vs::client {

class TF_M_Query : public QDialog {
    Q_OBJECT
public:
    TF_M_Query(DataSet& members, const QString& baseSql, QWidget* parent = nullptr);

    // The ticked boxes as conditions (the birthday pairs already checked by query()).
    MemberQueryInput input() const;
    void query(); // 查询

    QCheckBox *CK_Card, *CK_Name, *CK_Sex, *CK_Level, *CK_Stored, *CK_Count, *CK_Joined, *CK_Birthday,
        *CK_Consume, *CK_Points, *CK_Balance, *CK_Uses, *CK_Tel, *CK_Address, *CK_Credentials, *CK_State,
        *CK_Branch, *CK_Child;
    QLineEdit *Edit_Card, *Edit_Name, *Edit_Tel, *Edit_Address, *Edit_Credentials, *Edit_Child;
    QComboBox *Combo_Sex, *Combo_Level, *Combo_Stored, *Combo_Count, *Combo_State, *Combo_Branch;
    QDateEdit *Date_From, *Date_To;
    QSpinBox *Spin_Month1, *Spin_Day1, *Spin_Month2, *Spin_Day2;
    QComboBox *Op_Consume, *Op_Points, *Op_Balance, *Op_Uses;
    MoneyEdit *Edit_Consume, *Edit_Balance;
    WholeNumberEdit *Edit_Points, *Edit_Uses;
    QPushButton *btnQuery, *btnExit;

private:
    void bind(QCheckBox* box, const QList<QWidget*>& inputs);
    DataSet& members_;
    QString baseSql_;
    QStringList branchIds_;
};

// Opens the query on the caller's list; true when it was refilled.
bool execMemberQuery(QWidget* parent, DataSet& members, const QString& baseSql);

} // namespace vs::client

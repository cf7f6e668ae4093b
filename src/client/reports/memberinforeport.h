#pragma once
// TF_R_Member "会员信息统计": the active members, narrowed by card pickers and a typed text, with
// the totals of their consumption, points, balance and uses.

#include "common/dataset.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

class TF_R_Member : public QDialog {
    Q_OBJECT
public:
    explicit TF_R_Member(QWidget* parent = nullptr);
    QComboBox* ComboBox1; // 折扣卡 (levels)
    QComboBox* ComboBox2; // 储值卡 (stored-value types)
    QComboBox* ComboBox3; // 计次卡 (count types)
    QComboBox* ComboBox4; // 所属分店
    QLineEdit* Edit1;     // card number or name
    QPushButton* btnQuery;
    DataGrid* Grid;
    DataSet& data() { return data_; }
    void query();
    // 查询: the member query dialog narrowing this list.
    void openMemberQuery();

private:
    DataSet data_;
    QStringList branchIds_;
};

void openMemberReport(QWidget* parent);

} // namespace vs::client

#pragma once
// TF_R_ExchangeGoods "积分变动统计": every change of members' points in a period (earned and paid
// with bills, given with recharges, spent on gifts, changed by hand), narrowed by member and type.

#include "common/dataset.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

class TF_R_ExchangeGoods : public QDialog {
    Q_OBJECT
public:
    explicit TF_R_ExchangeGoods(QWidget* parent = nullptr);
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QLineEdit* Edit1;     // member text
    QComboBox* ComboBox1; // 变动类型: its index is the type (lxzt), 0 every type
    QPushButton* btnQuery;
    DataGrid* Grid;
    // The rows shown: those of the chosen type.
    DataSet& data() { return shown_; }
    void query();

private:
    void showChosenType();

    DataSet read_; // every change of the period
    DataSet shown_;
};

void openPointsChangesReport(QWidget* parent);

} // namespace vs::client

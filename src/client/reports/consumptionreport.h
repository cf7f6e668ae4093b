#pragma once
// TF_R_Consume "会员消费统计": the bills of a period. Its bill summary is here; the goods-line
// and ranking tabs come with the reports work.

#include "common/dataset.h"
#include "reports/consumptionreportlogic.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

class TF_R_Consume : public QDialog {
    Q_OBJECT
public:
    explicit TF_R_Consume(QWidget* parent = nullptr);
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QLineEdit* Edit1; // member text
    QPushButton* btnQuery;
    DataGrid* Grid;
    DataSet& data() { return data_; }
    void query();

private:
    DataSet data_;
};

void openConsumptionReport(QWidget* parent);

} // namespace vs::client

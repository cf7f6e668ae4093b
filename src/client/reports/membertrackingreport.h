#pragma once
// TF_R_Track "会员跟踪统计": members to follow up — not seen for a while, card ending soon, low
// balance or few uses left — chosen by a mode and its one value.

#include "common/dataset.h"
#include "common/reports/membertracking.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace vs::client {

class DataGrid;
class MoneyEdit;
class NumberEdit;
class WholeNumberEdit;

class TF_R_Track : public QDialog {
    Q_OBJECT
public:
    explicit TF_R_Track(QWidget* parent = nullptr);
    QComboBox* ComboBox1;   // 查询条件: the mode
    WholeNumberEdit* Edit1; // days without consumption
    WholeNumberEdit* Edit2; // days until the card ends
    MoneyEdit* Edit3;       // balance, two decimals
    WholeNumberEdit* Edit4; // uses left
    QPushButton* btnQuery;
    DataGrid* Grid;
    DataSet& data() { return data_; }

    // The value field of the mode chosen: the only one shown.
    NumberEdit* valueField() const;
    reports::TrackingQuery trackingQuery() const;
    // The lines printed under the title: the mode's sentence.
    QStringList printedHeading() const;
    void query();

private:
    void showModeField();
    void print();

    QLabel* valueLabel_;
    DataSet data_;
};

void openMemberTrackingReport(QWidget* parent);

} // namespace vs::client

#pragma once
// TFzhtj "综合统计": the shop's figures for any period and one operator or all of them, the
// current stock, charts of the sales by day and the payment kinds, the printed report and the
// owner's summary by text message.

#include "common/reports/dailysales.h"
#include "common/reports/shiftfigures.h"
#include "reports/figurewindow.h"
#include "reports/shiftreportlogic.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vs::client {

class FigurePanel;
class StatsCharts;

inline const QString kAllOperators = QStringLiteral("所有操作员");
inline const QString kNoOwnerPhone = QStringLiteral("没有设置老板手机号，请先设置手机号码！");

class TFzhtj : public QDialog {
    Q_OBJECT
public:
    explicit TFzhtj(QWidget* parent = nullptr);

    QComboBox* ComboBox1;   // the operator, "所有操作员" first
    PeriodEdits Period;     // one month back to now
    QToolButton* btnPeriod; // 今天, 本周, 本月, 本年
    QPushButton* btnQuery;
    QPushButton* btnPrint;
    QPushButton* btnSms;   // 给老板发短信
    QPushButton* btnPhone; // 设置电话
    QPushButton* btnClose; // 退出
    QTabWidget* Tabs;      // the figures, the charts
    FigurePanel* Figures;
    StatsCharts* Charts;
    QFrame* PhonePanel;
    QLineEdit* EditPhone;
    QPushButton* btnSavePhone;
    QPushButton* btnClosePhone;

    const reports::ShiftFigures& figures() const { return figures_; }
    const reports::FigureGroup& stock() const { return stock_; }

    void query();
    void quickPeriod(QuickPeriod period);
    void print();
    void textOwner();
    void savePhone();

private:
    QString chosenOperator() const; // empty for every operator
    reports::ShiftFigures figures_;
    reports::FigureGroup stock_;
    QString phone_; // the owner's, as saved
};

void openComprehensiveStats(QWidget* parent);

} // namespace vs::client

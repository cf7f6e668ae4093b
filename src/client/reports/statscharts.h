#pragma once
// The charts of the comprehensive statistics: sales by day over the period (net of returns) as bars,
// and the period's takings by payment kind (net of returns) as bars. Printed as pictures in the
// report template.

#include "common/reports/dailysales.h"
#include "common/reports/shiftfigures.h"

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

class QChart;
class QChartView;

namespace vs::client {

// The payment kinds as the chart shows them, with their net amounts (points as a number of points).
std::vector<std::pair<QString, double>> paymentKinds(const reports::ShiftFigures& figures);

class StatsCharts : public QWidget {
    Q_OBJECT
public:
    explicit StatsCharts(QWidget* parent = nullptr);

    void showSales(const std::vector<reports::DaySales>& days);
    void showPayments(const reports::ShiftFigures& figures);

    QChartView* salesView() const { return salesView_; }
    QChartView* paymentsView() const { return paymentsView_; }
    // A chart as a PNG picture in a data URL, for the printed report.
    static QString pictureUrl(QChartView* view);

private:
    QChartView* salesView_;
    QChartView* paymentsView_;
};

} // namespace vs::client

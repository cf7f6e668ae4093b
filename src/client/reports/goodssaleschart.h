#pragma once
// The top-goods chart of the goods sales report: a horizontal bar for each of the ten goods that
// sold best in the summary (by amount, or by quantity when the operator switches), the best at the
// top. The same chart is drawn off the screen as a picture for the printed report.

#include "common/dataset.h"
#include "common/reports/goodssales.h"

#include <QImage>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;

namespace vs::client {

class GoodsSalesChart : public QWidget {
    Q_OBJECT
public:
    explicit GoodsSalesChart(QWidget* parent = nullptr);

    // Draws the best sellers of a summary answer (rows per goods and branch).
    void setSummary(const DataSet& summary);
    // The goods shown, best first.
    const QList<GoodsSold>& bars() const { return bars_; }
    SalesMeasure measure() const;
    // The chart as it would be printed, at that size in pixels; a null image without goods.
    QImage picture(const QSize& size) const;

    QComboBox* ComboBox_Measure; // 按销售额 / 按数量
    QChartView* ChartView;

private:
    void redraw();

    DataSet summary_;
    QList<GoodsSold> bars_;
};

// A new chart of the goods, best first, measured by amount or quantity.
QChart* topGoodsChart(const QList<GoodsSold>& goods, SalesMeasure measure);

} // namespace vs::client

/*
 * Draws the best sellers of a sales summary as a horizontal bar chart, both in a view and as a
 * picture. topGoodsChart builds a new chart from goods already ordered best first. GoodsSalesChart
 * keeps the last summary, asks bestSellers for the top kTopGoods under the measure picked in its
 * combo box, and rebuilds the chart whenever the summary or the measure changes. picture draws the
 * goods last shown again in a scene of its own at a requested size.
 */
#include "reports/goodssaleschart.h"

#include <QComboBox>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace vs::client {

namespace {

constexpr int kTopGoods = 10;

double valueOf(const GoodsSold& goods, SalesMeasure measure) {
    // Amounts are converted to double for the bar values; quantities are used as they are.
    return measure == SalesMeasure::Amount ? goods.amount.toDouble() : goods.quantity;
}

QString measureCaption(SalesMeasure measure) {
    return measure == SalesMeasure::Amount ? QStringLiteral("销售总额") : QStringLiteral("数量");
}

} // namespace

QChart* topGoodsChart(const QList<GoodsSold>& goods, SalesMeasure measure) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("热销商品前十名（按%1）").arg(measureCaption(measure)));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    auto* bars = new QBarSet(measureCaption(measure));
    QStringList names;
    // A horizontal bar chart draws its first category at the bottom: the best seller goes last.
    for (auto it = goods.crbegin(); it != goods.crend(); ++it) {
        *bars << valueOf(*it, measure);
        // Each category reads "name（id）", so two goods with the same name still get separate bars.
        names << it->name + QStringLiteral("（") + it->id + QStringLiteral("）");
    }
    bars->setLabelColor(Qt::black);
    auto* series = new QHorizontalBarSeries;
    series->append(bars);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis;
    axisY->append(names);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    auto* axisX = new QValueAxis;
    // Amounts show two decimals on the axis; %g keeps whole quantities free of trailing zeros.
    axisX->setLabelFormat(measure == SalesMeasure::Amount ? QStringLiteral("%.2f") : QStringLiteral("%g"));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    // The largest value sets the axis end with 15% room for the labels drawn outside the bars: a
    // best seller of 200 gives 230 before applyNiceNumbers rounds the ends. With no goods, or all
    // values 0, the range is 0 to 1 so the axis never has an empty span.
    double most = 0;
    for (const GoodsSold& g : goods)
        most = std::max(most, valueOf(g, measure));
    axisX->setRange(0, most > 0 ? most * 1.15 : 1);
    axisX->applyNiceNumbers();
    return chart;
}

GoodsSalesChart::GoodsSalesChart(QWidget* parent)
    : QWidget(parent), ComboBox_Measure(new QComboBox(this)), ChartView(new QChartView(this)) {
    ComboBox_Measure->addItems({QStringLiteral("按销售额"), QStringLiteral("按数量")});
    ChartView->setRenderHint(QPainter::Antialiasing);
    // The view starts with an empty chart, so redraw always has an old chart to delete.
    ChartView->setChart(topGoodsChart({}, SalesMeasure::Amount));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("排行依据："), this));
    top->addWidget(ComboBox_Measure);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ChartView, 1);
    // Switching the measure redraws from the kept summary; no new query runs.
    connect(ComboBox_Measure, &QComboBox::currentIndexChanged, this, &GoodsSalesChart::redraw);
}

SalesMeasure GoodsSalesChart::measure() const {
    // Only index 1 means quantity; any other index, -1 included, gives amount.
    return ComboBox_Measure->currentIndex() == 1 ? SalesMeasure::Quantity : SalesMeasure::Amount;
}

void GoodsSalesChart::setSummary(const DataSet& summary) {
    summary_ = summary;
    redraw();
}

void GoodsSalesChart::redraw() {
    // A summary with no fields, such as the empty one before the first answer, gives no bars at
    // all.
    bars_ = summary_.fieldCount() > 0 ? bestSellers(summary_, measure(), kTopGoods) : QList<GoodsSold>();
    QChart* old = ChartView->chart();
    ChartView->setChart(topGoodsChart(bars_, measure()));
    delete old; // a chart replaced in the view is the caller's again
}

QImage GoodsSalesChart::picture(const QSize& size) const {
    // With no bars the printed report gets a null image rather than an empty chart.
    if (bars_.isEmpty()) return {};
    // Drawn in a scene of its own, so the picture does not depend on the window's size.
    QGraphicsScene scene;
    QChart* chart = topGoodsChart(bars_, measure());
    scene.addItem(chart); // the scene deletes it
    chart->resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The chart's own geometry is drawn into the whole image, scaled to fill it.
    scene.render(&painter, QRectF(QPointF(0, 0), size), chart->geometry());
    return image;
}

} // namespace vs::client

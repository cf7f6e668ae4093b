/*
 * Draws the comprehensive statistics' two bar charts. Each chart view is created once with an
 * empty chart; showSales and showPayments turn their data into category labels and values, and
 * showBars clears the chart's series and axes and rebuilds them, so either can be called again for
 * each query. pictureUrl renders a view at a fixed size into a PNG data URL for the printed
 * template.
 */
#include "reports/statscharts.h"

#include <QBuffer>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace vs::client {

namespace {

// Printed charts are drawn at this size whatever the window's.
const QSize kPrintedSize(900, 420);
// Up to this many days every day is labelled; beyond, the labels would run into each other.
constexpr int kLabelledDays = 31;

QChartView* chartView(const QString& title, QWidget* parent) {
    // Created without a parent; the QChartView built below takes ownership of it.
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// One bar a category; the value axis from 0 (or below, for a negative value) to the largest.
void showBars(QChartView* view, const QStringList& categories, const QList<qreal>& values) {
    QChart* chart = view->chart();
    // Clearing the old series and axes first keeps repeated calls from stacking series and axes on
    // one chart.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    // The set is named after the chart's title; with the legend hidden the name is not shown.
    auto* set = new QBarSet(chart->title());
    set->append(values);
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    // Up to 31 categories keep horizontal labels; 32 or more turn them by -90 degrees.
    x->setLabelsAngle(categories.size() > kLabelledDays ? -90 : 0);
    auto* y = new QValueAxis;
    // On an empty list both iterators are end(), which is why both bounds test isEmpty before
    // dereferencing them.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // With values {-50, 200} the axis runs from -50 to 200; with {0.2, 0.5} it runs from 0 to 1,
    // so it never collapses to zero height; an empty list also gives 0 to 1. applyNiceNumbers then
    // rounds these bounds outward.
    y->setRange(values.isEmpty() ? 0 : std::min<qreal>(0, *low),
                values.isEmpty() ? 1 : std::max<qreal>(1, *high));
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

qreal yuan(Currency amount) {
    return amount.toDouble();
}

} // namespace

std::vector<std::pair<QString, double>> paymentKinds(const reports::ShiftFigures& f) {
    return {{QStringLiteral("现金"), yuan(f.netCash())},
            {QStringLiteral("储值卡"), yuan(f.netStoredValue())},
            {QStringLiteral("信用卡"), yuan(f.netCreditCard())},
            {QStringLiteral("积分(分)"), double(f.sales.points - f.returns.points)},
            {QStringLiteral("代金券"), yuan(f.netVoucher())},
            {QStringLiteral("支付宝"), yuan(f.netAlipay())},
            {QStringLiteral("微信"), yuan(f.netWeChat())},
            {QStringLiteral("其它"), yuan(f.netOther())}};
}

StatsCharts::StatsCharts(QWidget* parent)
    : QWidget(parent), salesView_(chartView(QStringLiteral("每日销售（扣除退货，元）"), this)),
      paymentsView_(chartView(QStringLiteral("付款方式（扣除退货）"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(salesView_, 1);
    layout->addWidget(paymentsView_, 1);
}

void StatsCharts::showSales(const std::vector<reports::DaySales>& days) {
    QStringList categories;
    QList<qreal> values;
    for (const reports::DaySales& d : days) {
        // "M-d" has no year and no leading zeros, e.g. 3-7.
        categories << d.day.toString(QStringLiteral("M-d"));
        values << yuan(d.amount);
    }
    showBars(salesView_, categories, values);
}

void StatsCharts::showPayments(const reports::ShiftFigures& figures) {
    QStringList categories;
    QList<qreal> values;
    for (const auto& [kind, amount] : paymentKinds(figures)) {
        categories << kind;
        values << amount;
    }
    showBars(paymentsView_, categories, values);
}

QString StatsCharts::pictureUrl(QChartView* view) {
    // The view is grabbed at 900×420 and then resized back, so the print does not depend on the
    // window's size and the window is left as it was.
    const QSize shown = view->size();
    view->resize(kPrintedSize);
    const QPixmap picture = view->grab();
    view->resize(shown);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The base64 PNG behind the data URL scheme lets the template embed the picture as an image
    // source without a file.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace vs::client

#pragma once
// TF_R_GoodsConsume "商品销售统计": the goods sold in a period, net of sales returns. One 查询
// fills the summary per goods and branch, the sale and return lines, and the chart of the ten
// best sellers. Without the right to see costs the cost and profit columns are left out of both
// grids (so of the column chooser and the export too) and printed as 0.

#include "common/dataset.h"
#include "common/reports/goodssales.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vs::client {

class DataGrid;
class GoodsSalesChart;
struct GridSheet;

class TF_R_GoodsConsume : public QDialog {
    Q_OBJECT
public:
    explicit TF_R_GoodsConsume(QWidget* parent = nullptr);

    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QToolButton* Btn_Dates; // quick date menu
    QLineEdit* Edit1;       // 商品编号或名称
    QComboBox* ComboBox1;   // 商品类别
    QComboBox* ComboBox2;   // 所属分店
    QPushButton* btnQuery;
    QTabWidget* PageControl1; // 商品销售汇总, 商品销售明细, 热销商品
    DataGrid* GridSummary;
    DataGrid* GridDetail;
    GoodsSalesChart* Chart;

    DataSet& summary() { return summary_; }
    DataSet& detail() { return detail_; }
    GoodsSalesFilter filter() const;
    // "查询": both tabs and the chart.
    void query();
    // The printed report of the active tab: its template's title and columns (cost and profit 0
    // without the right), the period, and under the summary the chart, drawn as a picture.
    // Nothing is printed without rows.
    GridSheet printedSheet() const;
    QString printedTitle() const;
    QImage printedChart() const; // null under the lines
    void print();

private:
    QWidget* gridPage(DataGrid* grid);
    bool summaryActive() const;

    DataSet summary_;
    DataSet detail_;
    QStringList branchIds_;
};

void openGoodsSalesReport(QWidget* parent);

} // namespace vs::client

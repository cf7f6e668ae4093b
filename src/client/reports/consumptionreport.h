#pragma once
// TF_R_Consume "会员消费统计", in three tabs over a period each:
//   消费汇总  the bills, with the advanced query and the goods lines of the current bill below;
//   消费明细  the goods lines net of returns, with their cost and profit for those who may see them;
//   消费排行  the members, highest spender first.
// Nothing is listed until the operator asks. Without the right to see costs the cost and profit
// columns are left out of the lines grid, so of its column chooser, print and export too.

#include "common/dataset.h"
#include "shell/datagrid/gridsheet.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vs::client {

class ConsumeAdvancedQuery;
class DataGrid;
class ListCommands;

class TF_R_Consume : public QDialog {
    Q_OBJECT
public:
    enum Tab { Bills = 0, Lines = 1, Ranking = 2 };

    // showCosts: the opener's right to see costs and profits.
    explicit TF_R_Consume(QWidget* parent = nullptr, bool showCosts = false);

    QTabWidget* PageControl1;
    // 消费汇总
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QLineEdit* Edit1; // member text
    QPushButton* btnQuery;
    QPushButton* btnAdvanced; // 高级查询
    DataGrid* Grid;
    ConsumeAdvancedQuery* Advanced;
    QAction* actBillLines; // 查看详细消费 (ticked while the lines show)
    QWidget* PanelLines;   // 消费商品明细
    DataGrid* GridLines;
    // 消费明细
    QDateEdit* DateEdit3;
    QDateEdit* DateEdit4;
    QLineEdit* Edit2;     // member text
    QLineEdit* Edit3;     // goods text
    QComboBox* ComboBox1; // 所属分店
    QPushButton* btnQuery2;
    DataGrid* Grid2;
    // 消费排行
    QDateEdit* DateEdit5;
    QDateEdit* DateEdit6;
    QLineEdit* Edit4;     // member text
    QComboBox* ComboBox2; // 所属分店
    QPushButton* btnQuery3;
    DataGrid* Grid3;

    DataSet& data(Tab tab) { return data_[tab]; }
    DataSet& billLines() { return lines_; }

    void queryBills();
    void queryAdvanced(); // runs only while the bills tab is active
    void queryLines();
    void queryRanking();
    // The quick date preset zt (0 今天 … 7 所有) on the active tab's period, which it then runs.
    void quickDate(int zt);
    void showBillLines(bool shown);

    // What the tab's print shows: its printed columns as the grid shows them, under the period.
    GridSheet printedSheet(Tab tab) const;

private:
    QWidget* billsTab();
    QWidget* linesTab(bool showCosts);
    QWidget* rankingTab();
    ListCommands* addCommands(Tab tab, QBoxLayout* row, const QList<QAction*>& own = {});
    void print(Tab tab);
    void loadBillLines();
    void billsLoaded();
    QDateEdit* periodFrom(Tab tab) const;
    QDateEdit* periodTo(Tab tab) const;
    QPushButton* queryButton(Tab tab) const;
    DataGrid* grid(Tab tab) const;

    DataSet data_[3];
    DataSet lines_;
    QStringList branchIds_;
    ListCommands* billCommands_ = nullptr;
};

// From the report page (Report right 8 shows costs) and from the members page (Member right 13).
void openConsumptionReport(QWidget* parent);
void openMemberConsumptionReport(QWidget* parent);

} // namespace vs::client

#pragma once
// TFspChange "商品变动查询": the stock movements of a period (purchases, returns to supplier,
// sales and sales returns) by goods, sort and kind, with its printed list "商品变动情况".

#include "common/dataset.h"
#include "goods/stockmovementslogic.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vs::client {

class DataGrid;
class ListCommands;

namespace movements {

// "商品进货", "商品退货", "商品销售", "销售退货": the text of State 0..3.
extern const QStringList kKindNames;
// "所有类型" followed by the four kinds: the check list of "高级查询".
QStringList kindChoices();
QString kindName(int state); // empty for an unknown state

// The kinds ticked in the check list (index 0 "所有类型", then the four kinds): empty when
// "所有类型" is ticked or nothing is.
QList<int> tickedKinds(const QList<bool>& ticked);

// The printed list as text, before it is laid out on paper.
struct PrintedList {
    QString title;       // 商品变动情况
    QStringList heading; // 查询日期：'from'至'to', 商品类别：'sort', 打印时间：…
    QStringList columns;
    QList<QStringList> lines;
    QStringList totals; // one cell per column: the count first, then the sums
    friend bool operator==(const PrintedList&, const PrintedList&) = default;
};
// rq1, rq2, lb as the report variables RQ1, RQ2, LB (already in single quotes).
PrintedList printedList(const DataSet& rows, const QString& rq1, const QString& rq2, const QString& lb,
                        const QDateTime& printedAt);
int printPrintedList(const PrintedList& list, QPagedPaintDevice& device);
// A text in single quotes, as the report's variables hold it.
QString reportVariable(const QString& text);

} // namespace movements

class TFspChange : public QDialog {
    Q_OBJECT
public:
    explicit TFspChange(QWidget* parent = nullptr);

    movements::MovementFilter filter() const;
    // "查询": the plain query (no kind filter).
    void query();
    // "高级查询" confirmed: the plain query narrowed to the ticked kinds.
    void queryByKinds(const QList<bool>& ticked);
    // The "高级查询" panel: shown under the link; "确定" runs queryByKinds and closes it.
    void showKindPanel();
    void confirmKindPanel();
    void printList();
    movements::PrintedList currentPrintedList() const;
    DataSet& data() { return data_; }

    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QToolButton* Btn_Dates;
    QComboBox* ComboBox_Sort; // 商品类别
    QLineEdit* Edit_Goods;
    QPushButton* Button_Query;
    QLabel* Link_Kinds; // 高级查询
    QFrame* Panel_Kinds;
    QListWidget* List_Kinds;
    QPushButton* Button_KindsOK;
    QPushButton* Button_KindsCancel;
    DataGrid* Grid;

private:
    ListCommands* commands_;

public:
    QPushButton* Button_Print;
    QPushButton* Button_Export;
    QPushButton* Button_Columns;
    QPushButton* Button_Close;

private:
    void buildFilters(QVBoxLayout* layout);
    void buildKindPanel();
    void buildGrid(QVBoxLayout* layout);
    void run(const QList<int>& states);

    DataSet data_;
};

void openStockMovements(QWidget* parent);

} // namespace vs::client

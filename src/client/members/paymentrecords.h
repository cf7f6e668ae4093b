#pragma once
// TF_M_MoneyRecord "会员交费记录": the list of member payments by date, kind, branch and member,
// with its printed list.

#include "common/currency.h"
#include "common/dataset.h"
#include "common/reports/paymentrecords.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vs::client {

class DataGrid;
class ListCommands;

namespace payments {

// "所有交费", "储值卡交费", "计次卡交费".
extern const QStringList kKinds;
inline const QString kAllBranches = QStringLiteral("所有分店");

// The printed payment list, as text, before it is laid out on paper.
struct PrintedList {
    QString title;       // 会员交费记录
    QStringList heading; // 查询日期：…至…, 交费类型：…, 打印时间：…
    QStringList columns; // the column headers
    QList<QStringList> lines;
    QString countLine;  // 记录数：n
    QStringList totals; // one cell per column: the sums under 交费金额, 优惠金额, 可用次数
    friend bool operator==(const PrintedList&, const PrintedList&) = default;
};

// The list over the loaded rows in their order; rq1/rq2 the dates as short date texts, lx the
// kind's text.
PrintedList printedList(const DataSet& rows, const QString& rq1, const QString& rq2, const QString& lx,
                        const QDateTime& printedAt);
// Lays the list out on the device's pages. Returns the number of pages.
int printPrintedList(const PrintedList& list, QPagedPaintDevice& device);

} // namespace payments

class TF_M_MoneyRecord : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_MoneyRecord(QWidget* parent = nullptr);

    reports::PaymentRecordFilter filter() const;
    // "查询".
    void query();
    // "交费": a payment for a member found on the recharge screen; on OK the list again, last row.
    void pay();
    // "打印": print preview of the list (nothing without rows).
    void printList();
    payments::PrintedList currentPrintedList() const;
    DataSet& data() { return data_; }

    QLineEdit* Edit1;          // 会员卡号或姓名
    QDateEdit* DateEdit1;      // 查询日期 from
    QDateEdit* DateEdit2;      // to
    QToolButton* Btn_Dates;    // the quick ranges
    QComboBox* ComboBox1;      // 交费类别
    QComboBox* ComboBox2;      // 所属分店
    QPushButton* Button_Query; // 查询
    QPushButton* Button_Pay;   // 交费
    DataGrid* Grid;

private:
    ListCommands* commands_;

public:
    QPushButton* Button_Print;   // 打印
    QPushButton* Button_Export;  // 导出
    QPushButton* Button_Columns; // 设置显示列
    QPushButton* Button_Close;   // 退出

private:
    void buildFilters(QVBoxLayout* layout);
    void buildGrid(QVBoxLayout* layout);

    DataSet data_;
    QStringList branchIds_;
};

// Opens the payment record list.
void openPaymentRecords(QWidget* parent);

} // namespace vs::client

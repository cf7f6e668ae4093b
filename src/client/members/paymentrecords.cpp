/*
 * Lists member payment records with their filters, records a new payment through recharge, and
 * prints the list. Every filter change runs filter(), then paymentRecordsSql, then Select_SQL into
 * data_, then showPaymentKinds, then a grid reload; the constructor runs the same query once. For
 * printing, printedList turns the rows into plain strings (heading, column titles, totals, lines
 * and count), and printPrintedList lays them out by column weight and paints them.
 */
#include "paymentrecords.h"
#include "shell/printpreview.h"

#include "shell/printedlist.h"

#include "common/datetext.h"
#include "members/recharge.h"
#include "members/rechargelogic.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/quickdates.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vs::client {

namespace payments {

// filter() passes the selected index as the kind, so the order of these entries must match what
// paymentRecordsSql expects.
const QStringList kKinds{QStringLiteral("所有交费"), QStringLiteral("储值卡交费"),
                         QStringLiteral("计次卡交费")};

namespace {

// The sum type sets the cell formatting, the total, and whether the column is treated as numeric
// in the layout.
struct PrintedColumn {
    const char16_t* title;
    const char16_t* field;
    FieldType sum; // String: no total
    double weight; // share of the page width
};

// The printed columns, in printed order. The weights add up to 9.2, and the two text-heavy columns
// (date and remark) get the largest shares.
const PrintedColumn kPrintedColumns[] = {
    {u"会员卡号", u"M_id", FieldType::String, 1.0},
    {u"会员姓名", u"M_name", FieldType::String, 1.0},
    {u"交费日期", u"Money_DateTime", FieldType::String, 1.7},
    {u"交费金额", u"M_Money", FieldType::Currency, 1.0},
    {u"优惠金额", u"Preferential_Money", FieldType::Currency, 1.0},
    {u"可用次数", u"M_Degree", FieldType::Integer, 0.8},
    {u"操作员", u"U_Name", FieldType::String, 0.9},
    {u"备注", u"Money_Bz", FieldType::String, 1.8},
};

// A null value prints as empty text. Currency values are coerced and formatted with toString(2),
// the same way as the totals; any other value prints as its plain string.
QString cellText(const QVariant& v, FieldType type) {
    if (v.isNull()) return {};
    if (type == FieldType::Currency)
        return DataSet::coerce(v, FieldType::Currency).value<Currency>().toString(2);
    return v.toString();
}

// Only the Currency and Integer columns get totals: the paid amount, the discount and the uses.
// Every other total cell stays empty.
QString totalText(const DataSet& rows, const PrintedColumn& c) {
    switch (c.sum) {
    case FieldType::Currency:
        return rows.sumCurrency(c.field).toString(2);
    case FieldType::Integer:
        return QString::number(rows.sumInteger(c.field));
    default:
        return {};
    }
}

bool rightAligned(int column) {
    return kPrintedColumns[column].sum != FieldType::String;
}

} // namespace

// Builds one line per data row, with a cell for every printed column, and a totals list that runs
// parallel to the column titles.
PrintedList printedList(const DataSet& rows, const QString& rq1, const QString& rq2, const QString& lx,
                        const QDateTime& printedAt) {
    PrintedList list;
    list.title = QStringLiteral("会员交费记录");
    list.heading = {printedPeriod(rq1, rq2), QStringLiteral("交费类型：") + lx,
                    QStringLiteral("打印时间：") + dateTimeText(printedAt)};
    for (const PrintedColumn& c : kPrintedColumns) {
        list.columns << QString::fromUtf16(c.title);
        list.totals << totalText(rows, c);
    }
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList line;
        for (const PrintedColumn& c : kPrintedColumns)
            line << cellText(rows.value(row, c.field),
                             c.sum == FieldType::String ? FieldType::String : c.sum);
        list.lines << line;
    }
    list.countLine = QStringLiteral("记录数：") + QString::number(rows.rowCount());
    return list;
}

// Builds the closing row from the totals, with the count line put into the first cell. That count
// spans three cells (card number, name and date), whose totals are always empty, so nothing is
// hidden; the paid amount's total stays in the fourth cell.
int printPrintedList(const PrintedList& list, QPagedPaintDevice& device) {
    PrintedListLayout layout;
    layout.columns = list.columns;
    for (int c = 0; c < int(std::size(kPrintedColumns)); ++c) {
        layout.weights << kPrintedColumns[c].weight;
        layout.numeric << rightAligned(c);
    }
    // The count runs into the empty cells beside it, between two dashed rules.
    layout.closingSpan = 3;
    layout.dashedRules = true;
    layout.ruleBelowClosing = true;
    QStringList closing = list.totals;
    closing[0] = list.countLine;
    return paintPrintedList(layout, list.title, list.heading, list.lines, closing, device);
}

} // namespace payments

using namespace payments;

// The list commands supply Print, Export, Columns and Close for this grid, and Print calls back
// into printList.
TF_M_MoneyRecord::TF_M_MoneyRecord(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), DateEdit1(new QDateEdit(this)),
      DateEdit2(new QDateEdit(this)), Btn_Dates(new QToolButton(this)), ComboBox1(new QComboBox(this)),
      ComboBox2(new QComboBox(this)), Button_Query(new QPushButton(QStringLiteral("查询"), this)),
      Button_Pay(new QPushButton(QStringLiteral("交费"), this)), Grid(new DataGrid(this)),
      commands_(new ListCommands(this, Grid, [this] { printList(); })),
      Button_Print(commands_->button(ListCommands::Print)),
      Button_Export(commands_->button(ListCommands::Export)),
      Button_Columns(commands_->button(ListCommands::Columns)),
      Button_Close(commands_->button(ListCommands::Close)) {
    setObjectName(QStringLiteral("F_M_MoneyRecord"));
    setWindowTitle(QStringLiteral("会员交费记录"));
    resize(1120, 600);
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    Button_Pay->setAutoDefault(false);
    toolbar->addWidget(Button_Pay);
    commands_->addButtons(toolbar);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    buildFilters(layout);
    buildGrid(layout);

    connect(Button_Pay, &QPushButton::clicked, this, &TF_M_MoneyRecord::pay);

    // The same commands on the grid's context menu.
    auto* payAction = new QAction(Button_Pay->text(), this);
    connect(payAction, &QAction::triggered, this, &TF_M_MoneyRecord::pay);
    // The grid's context menu gets the pay action along with the shared commands.
    commands_->fillGridMenu({payAction});
    commands_->keepGridLayouts();
    // The first query runs here, so the list is filled as soon as the dialog opens.
    query();
}

void TF_M_MoneyRecord::buildFilters(QVBoxLayout* layout) {
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {DateEdit1, DateEdit2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    DateEdit1->setDate(today.addMonths(-1));
    DateEdit2->setDate(today);

    setQuickDateMenu(Btn_Dates, DateEdit1, DateEdit2, Button_Query);

    ComboBox1->addItems(kKinds);
    // The "all branches" entry goes in at index 0 of both the combo and branchIds_, which keeps
    // their indices in step; filter() treats index 0 as no branch filter.
    Load_Chain(ComboBox2, branchIds_);
    ComboBox2->insertItem(0, kAllBranches);
    branchIds_.insert(0, QString());
    // These indices are set before the signals below are connected, so they start no extra
    // queries.
    ComboBox2->setCurrentIndex(0);
    ComboBox1->setCurrentIndex(0);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("会员卡号或姓名："), this));
    row->addWidget(Edit1, 1);
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    row->addWidget(DateEdit1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(DateEdit2);
    row->addWidget(Btn_Dates);
    row->addWidget(new QLabel(QStringLiteral("交费类别："), this));
    row->addWidget(ComboBox1);
    row->addWidget(new QLabel(QStringLiteral("所属分店："), this));
    row->addWidget(ComboBox2);
    row->addWidget(Button_Query);
    Button_Query->setAutoDefault(false);
    layout->addLayout(row);

    connect(Button_Query, &QPushButton::clicked, this, &TF_M_MoneyRecord::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_M_MoneyRecord::query);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_M_MoneyRecord::query);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TF_M_MoneyRecord::query);
}

void TF_M_MoneyRecord::buildGrid(QVBoxLayout* layout) {
    Grid->setObjectName(QStringLiteral("DBGridEh1"));
    const QString money = QStringLiteral("0.00");
    Grid->setColumns({
        recordCountCaption(QStringLiteral("M_id"), QStringLiteral("会员卡号"), 90),
        {QStringLiteral("M_name"), QStringLiteral("会员姓名"), 90, true, {}, {}, FooterKind::Count},
        {QStringLiteral("Money_DateTime"), QStringLiteral("交费日期"), 140},
        {QStringLiteral("M_Money"), QStringLiteral("交费金额"), 90, true, {}, money, FooterKind::Sum},
        {QStringLiteral("Preferential_Money"),
         QStringLiteral("优惠金额"),
         90,
         true,
         {},
         money,
         FooterKind::Sum},
        {QStringLiteral("M_Degree"),
         QStringLiteral("可用次数"),
         70,
         true,
         {},
         QStringLiteral("0"),
         FooterKind::Sum},
        {QStringLiteral("Money_State"), QStringLiteral("交费类别"), 90},
        {QStringLiteral("U_Name"), QStringLiteral("操作员"), 80},
        {QStringLiteral("C_Name"), QStringLiteral("所属分店"), 100},
        {QStringLiteral("Money_Bz"), QStringLiteral("备注"), 160},
    });
    Grid->setTag(0);
    layout->addWidget(Grid, 1);
}

// max(0, …) turns an empty selection (-1) into the first kind. The branch is set only for a real
// branch entry, sent by its name.
reports::PaymentRecordFilter TF_M_MoneyRecord::filter() const {
    reports::PaymentRecordFilter f;
    f.text = Edit1->text();
    f.from = DateEdit1->date();
    f.to = DateEdit2->date();
    f.kind = std::max(0, ComboBox1->currentIndex());
    if (ComboBox2->currentIndex() > 0) f.branch = ComboBox2->currentText();
    return f;
}

// When Select_SQL fails, the grid keeps showing the earlier rows. showPaymentKinds works on data_
// before the grid is bound to it and reloaded.
void TF_M_MoneyRecord::query() {
    if (!Select_SQL(reports::paymentRecordsSql(filter()), data_)) return;
    rechargelogic::showPaymentKinds(data_);
    Grid->setDataSet(&data_);
    Grid->reload();
}

// After a successful recharge the list is queried again and the last row is selected; a cancelled
// recharge leaves the list as it was.
void TF_M_MoneyRecord::pay() {
    if (!recharge(this, QString())) return;
    query();
    data_.last();
    Grid->selectCurrentRecord();
}

PrintedList TF_M_MoneyRecord::currentPrintedList() const {
    // The shop's short date form is "yyyy-mm-dd".
    return printedList(data_, dateText(DateEdit1->date()), dateText(DateEdit2->date()),
                       ComboBox1->currentText(), QDateTime::currentDateTime());
}

// An empty list prints nothing. The preview paints the same PrintedList that currentPrintedList
// built from the current rows and filters.
void TF_M_MoneyRecord::printList() {
    if (data_.isEmpty()) return;
    const PrintedList list = currentPrintedList();
    ui::showPrintPreview(
        this, [&list](QPrinter& target) { printPrintedList(list, target); }, QPageLayout::Portrait, 12);
}

// Runs the record list modally; it does its first query while being built.
void openPaymentRecords(QWidget* parent) {
    TF_M_MoneyRecord list(parent);
    ui::Modal::exec(list);
}

} // namespace vs::client

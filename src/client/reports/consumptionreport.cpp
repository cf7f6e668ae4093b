#include "consumptionreport.h"

#include "reports/reportfilters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

QList<GridColumn> summaryColumns() {
    return {
        recordCountCaption(QStringLiteral("Date_Time"), QStringLiteral("消费日期"), 140),
        {QStringLiteral("M_id"), QStringLiteral("会员卡号"), 90, true, {}, {}, FooterKind::Count},
        {QStringLiteral("M_name"), QStringLiteral("会员姓名"), 90},
        moneyTotal("Consume_Money", "消费金额"),
        wholeTotal("Consume_Degree", "消费次数(计次卡)", 110),
        wholeTotal("R_Integral", "本次积分"),
        moneyTotal("Cash", "现金结帐"),
        moneyTotal("Reserve", "储值卡结帐"),
        moneyTotal("Credit_Card", "信用卡结账"),
        wholeTotal("Integral", "积分结帐"),
        moneyTotal("FK_Djq", "代金券结账"),
        moneyTotal("FK_Zfb", "支付宝结账"),
        moneyTotal("FK_Wx", "微信结账"),
        moneyTotal("FK_Qt", "其它结账"),
        moneyTotal("Debt", "欠款"),
        {QStringLiteral("U_Name"), QStringLiteral("操作员"), 80},
        {QStringLiteral("C_Name"), QStringLiteral("所属分店"), 90},
        {QStringLiteral("Consume_BZ"), QStringLiteral("备注"), 160},
    };
}

} // namespace

TF_R_Consume::TF_R_Consume(QWidget* parent)
    : QDialog(parent), DateEdit1(new QDateEdit(this)), DateEdit2(new QDateEdit(this)),
      Edit1(new QLineEdit(this)), btnQuery(new QPushButton(QStringLiteral("查询"), this)),
      Grid(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_R_Consume"));
    setWindowTitle(QStringLiteral("会员消费统计"));
    resize(1200, 640);
    for (QDateEdit* d : {DateEdit1, DateEdit2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today.addMonths(-1));
    DateEdit2->setDate(today);
    Edit1->setPlaceholderText(QStringLiteral("可以输入会员卡号、姓名或姓名简拼"));
    btnQuery->setAutoDefault(false);

    // Quick date presets beside the range.
    auto* quick = new QToolButton(this);
    quick->setArrowType(Qt::DownArrow);
    quick->setToolTip(QStringLiteral("快速选择日期"));
    quick->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(quick);
    const char* presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    for (int zt = 0; zt < 8; ++zt)
        menu->addAction(QString::fromUtf8(presets[zt]), this,
                        [this, zt] { Set_Select_Date(DateEdit1, DateEdit2, btnQuery, zt); });
    quick->setMenu(menu);

    Grid->setObjectName(QStringLiteral("dxDBGrid1"));
    Grid->setColumns(summaryColumns());
    auto* commands = new ListCommands(
        this, Grid, ListCommands::gridPrint(Grid, QStringLiteral("会员消费汇总"), DateEdit1, DateEdit2));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("消费日期："), this));
    top->addWidget(DateEdit1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(DateEdit2);
    top->addWidget(quick);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("会员："), this));
    top->addWidget(Edit1, 1);
    top->addWidget(btnQuery);
    commands->addButtons(top, {ListCommands::Print, ListCommands::Export, ListCommands::Close});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TF_R_Consume::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_R_Consume::query);

    commands->keepGridLayouts();
    Grid->setDataSet(&data_);
    query();
}

void TF_R_Consume::query() {
    if (Select_SQL(consumptionSummarySql(DateEdit1->date(), DateEdit2->date(), Edit1->text()), data_))
        Grid->reload();
}

void openConsumptionReport(QWidget* parent) {
    TF_R_Consume report(parent);
    ui::Modal::exec(report);
}

} // namespace vs::client

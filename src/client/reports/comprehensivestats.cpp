/*
 * Shows the comprehensive statistics dialog. The operator filter and the period drive query, which
 * reads the figures together with stock and daily sales and then fills the figures tab and the
 * charts tab. print and textOwner reuse what the last query stored in figures_ and stock_. The
 * owner's phone number lives under Tel in the setup ini. A hidden panel edits it, and textOwner
 * opens that panel when no number is saved.
 */
#include "reports/comprehensivestats.h"

#include "common/datetext.h"
#include "reports/figurepanel.h"
#include "reports/smsdialog.h"
#include "reports/statscharts.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "shell/workstation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

// Section and key share one name; the constructor and savePhone use this same pair, so the number
// saved is the one read on the next open.
const QString kTelSection = QStringLiteral("Tel");
const QString kTelKey = QStringLiteral("Tel");

// Report right 8: costs may be shown.
bool showsCosts() {
    return hasRight(RightArea::Report, 8);
}

QString ownerPhone() {
    return sysSetupIni().readString(kTelSection, kTelKey).trimmed();
}

// The menu and its actions belong to the button; each action calls quickPeriod on the window,
// which resets the period and runs the query at once.
QToolButton* periodButton(TFzhtj* window) {
    auto* button = new QToolButton(window);
    button->setText(QStringLiteral("…"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    const std::pair<const char*, QuickPeriod> periods[] = {{"今天", QuickPeriod::Today},
                                                           {"本周", QuickPeriod::ThisWeek},
                                                           {"本月", QuickPeriod::ThisMonth},
                                                           {"本年", QuickPeriod::ThisYear}};
    for (const auto& [caption, period] : periods)
        menu->addAction(QString::fromUtf8(caption), window,
                        [window, period = period] { window->quickPeriod(period); });
    button->setMenu(menu);
    return button;
}

} // namespace

TFzhtj::TFzhtj(QWidget* parent)
    : QDialog(parent), ComboBox1(new QComboBox(this)), Period(this), btnPeriod(periodButton(this)),
      btnQuery(ui::plainButton(QStringLiteral("查询"), this)),
      btnPrint(ui::plainButton(QStringLiteral("打印"), this)),
      btnSms(ui::plainButton(QStringLiteral("给老板发短信"), this)),
      btnPhone(ui::plainButton(QStringLiteral("设置电话"), this)),
      btnClose(ui::plainButton(QStringLiteral("退出"), this)), Tabs(new QTabWidget(this)),
      Figures(new FigurePanel(reports::FigureVariant::Comprehensive, true, this)),
      Charts(new StatsCharts(this)), PhonePanel(new QFrame(this)), EditPhone(new QLineEdit(PhonePanel)),
      btnSavePhone(ui::plainButton(QStringLiteral("保存"), PhonePanel)),
      btnClosePhone(ui::plainButton(QStringLiteral("关闭"), PhonePanel)), stock_(stockGroup({}, false)) {
    setObjectName(QStringLiteral("Fzhtj"));
    setWindowTitle(QStringLiteral("综合统计"));
    resize(1000, 680);
    // Index 0 is the all-operators entry; chosenOperator turns it into an empty filter.
    ComboBox1->addItem(kAllOperators);
    Load_U_Name(ComboBox1);
    ComboBox1->setCurrentIndex(0);
    const QDateTime now = QDateTime::currentDateTime();
    // The default period runs from one month before now up to now.
    Period.set(now.addMonths(-1), now);
    btnPhone->setToolTip(QStringLiteral("设置手机号码"));
    btnSavePhone->setToolTip(QStringLiteral("保存手机号码"));
    btnClosePhone->setToolTip(QStringLiteral("取消关闭"));
    phone_ = ownerPhone();
    EditPhone->setText(phone_);

    PhonePanel->setFrameShape(QFrame::StyledPanel);
    auto* phoneRow = new QHBoxLayout(PhonePanel);
    phoneRow->addWidget(new QLabel(QStringLiteral("手机号码："), PhonePanel));
    phoneRow->addWidget(EditPhone, 1);
    phoneRow->addWidget(btnSavePhone);
    phoneRow->addWidget(btnClosePhone);
    PhonePanel->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("操作员："), this));
    top->addWidget(ComboBox1);
    top->addLayout(Period.row(this));
    top->addWidget(btnPeriod);
    top->addStretch(1);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    for (QPushButton* b : {btnQuery, btnPrint, btnSms, btnPhone, btnClose})
        commands->addWidget(b);
    Tabs->addTab(Figures, QStringLiteral("统计数据"));
    Tabs->addTab(Charts, QStringLiteral("图表"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(commands);
    layout->addWidget(PhonePanel);
    layout->addWidget(Tabs, 1);
    layout->addWidget(new QLabel(QStringLiteral("营业合计＝现金+信用卡+代金券+微信+支付宝+其它"), this));

    connect(btnQuery, &QPushButton::clicked, this, &TFzhtj::query);
    connect(btnPrint, &QPushButton::clicked, this, &TFzhtj::print);
    connect(btnSms, &QPushButton::clicked, this, &TFzhtj::textOwner);
    // Only this button shows the panel; the panel's own buttons hide it again.
    connect(btnPhone, &QPushButton::clicked, PhonePanel, &QWidget::show);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSavePhone, &QPushButton::clicked, this, &TFzhtj::savePhone);
    connect(EditPhone, &QLineEdit::returnPressed, this, &TFzhtj::savePhone);
    connect(btnClosePhone, &QPushButton::clicked, PhonePanel, &QWidget::hide);
}

QString TFzhtj::chosenOperator() const {
    // Index 0 (all operators) or no selection (-1) gives an empty name, which means no operator
    // filter.
    return ComboBox1->currentIndex() <= 0 ? QString() : ComboBox1->currentText();
}

void TFzhtj::query() {
    const QString from = dateTimeText(Period.from());
    const QString to = dateTimeText(Period.to());
    const reports::FigureOptions options{from, to, chosenOperator(), reports::FigureVariant::Comprehensive};
    DataSet stockAnswer, salesAnswer;
    // Stock and daily sales ride along as extra queries, each filling its own DataSet; the daily
    // sales use the same from, to and operator as the figures.
    const std::vector<Query> extra{{reports::stockRead(), &stockAnswer},
                                   {reports::dailySalesSql({from, to, chosenOperator()}), &salesAnswer}};
    // On failure the method returns without touching stock_ or either tab.
    if (!readFigures(options, extra, figures_)) return;
    // Costs appear in the stock group only for users with report right 8.
    stock_ = stockGroup(reports::stockFigures(stockAnswer), showsCosts());
    Figures->showFigures(figures_);
    Figures->showStock(stock_);
    // Sales are charted per day between the period's start and end dates; the time of day is
    // dropped.
    Charts->showSales(reports::dailySales(salesAnswer, Period.from().date(), Period.to().date()));
    Charts->showPayments(figures_);
}

void TFzhtj::quickPeriod(QuickPeriod period) {
    // The qualified name calls the free function that computes the bounds from today, not this
    // member, which would recurse.
    const auto [from, to] = client::quickPeriod(QDate::currentDate(), period);
    Period.set(from, to);
    query();
}

void TFzhtj::print() {
    // The combo's text is passed as the caption, so the all-operators entry prints as its own
    // label rather than as an empty name.
    TemplateValues values = figureTemplateValues(figures_, reports::FigureVariant::Comprehensive,
                                                 Period.from(), Period.to(), ComboBox1->currentText());
    values.insert(stockTemplateValues(stock_));
    // TBXS and TBFK carry the two chart pictures as URLs for the Zhtj template.
    values.insert(QStringLiteral("TBXS"), StatsCharts::pictureUrl(Charts->salesView()));
    values.insert(QStringLiteral("TBFK"), StatsCharts::pictureUrl(Charts->paymentsView()));
    previewReportTemplate(QStringLiteral("Zhtj"), values);
}

void TFzhtj::textOwner() {
    // With no saved number, the user is sent to the phone panel instead of the SMS dialog.
    if (phone_.isEmpty()) {
        ui::MessageBox::notice(this, kNoOwnerPhone);
        PhonePanel->show();
        EditPhone->setFocus();
        return;
    }
    // The message uses figures_ from the last query, but its days come from the current period
    // fields, which may have changed since that query.
    TF_yybb_sms sms(ownerMessage(Period.from().date(), Period.to().date(), figures_), phone_, this);
    ui::Modal::exec(sms);
}

void TFzhtj::savePhone() {
    // The trimmed number is written both to the ini and back to the field, so surrounding blanks
    // are never stored; an empty entry clears the saved number.
    phone_ = EditPhone->text().trimmed();
    sysSetupIni().writeString(kTelSection, kTelKey, phone_);
    EditPhone->setText(phone_);
    PhonePanel->hide();
}

void openComprehensiveStats(QWidget* parent) {
    // The dialog is a local object run modally, so each open starts from fresh defaults and reads
    // the phone number again.
    TFzhtj window(parent);
    ui::Modal::exec(window);
}

} // namespace vs::client

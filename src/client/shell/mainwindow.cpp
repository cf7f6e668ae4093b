/*
 * Builds the main window and runs the counter session. The constructor does its steps in order: it
 * runs the splash and sign-in modally, registers all screens, stacks the checkout and four panel
 * views, then builds the status bar, header, navigation and menu. Navigation buttons, menu items
 * and function keys all end in showView or in clicks on a checkout or panel button. zt_ records
 * whether the checkout is in front and gates both the function keys and the caller-ID popup.
 * Single-shot timers start the birthday SMS job, the holiday greeting, the daily reminders and
 * caller-ID polling, and an application-wide event filter previews keys.
 */
#include "mainwindow.h"

#include "application.h"
#include "artwork.h"
#include "calleridlogic.h"
#include "callerpopup.h"
#include "checkout/checkoutscreens.h"
#include "checkout/consumeview.h"
#include "checkout/displaysetup.h"
#include "common/walkin.h"
#include "datagrid/datagrid.h"
#include "everyday.h"
#include "goods/goodsscreens.h"
#include "goods/stockscreens.h"
#include "greeting.h"
#include "manualviewer.h"
#include "members/memberscreens.h"
#include "messagebox.h"
#include "panels.h"
#include "points/pointsscreens.h"
#include "publicroutines.h"
#include "reports/reportscreens.h"
#include "rights.h"
#include "screenopeners.h"
#include "serverlink.h"
#include "settings/settingsscreens.h"
#include "settings/updatedb.h"
#include "signin.h"
#include "sms/birthdays.h"
#include "sms/smsaccount.h"
#include "sms/smsscreens.h"
#include "sms/smsworker.h"
#include "systemparams.h"
#include "welcome.h"
#include "workstation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vs::client {

// Points to the live main window; it is set in the constructor and cleared by the destructor only
// while it still points there.
TForm1* Form1 = nullptr;

namespace {

const QString kCheckoutHint = QStringLiteral("Home键打开钱箱；End键打开普通客户信息");
// Grid.ini section for the checkout's layouts, restored by the constructor and saved by
// closeEvent.
const QString kGridSection = QStringLiteral("Form1");

// Shared by header and navigation buttons. NoFocus keeps keyboard focus in the checkout's fields
// when a button is clicked.
QToolButton* navButton(QWidget* parent, int number, art::Icon icon, const QString& text, int iconSize) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("AdvShapeButton%1").arg(number));
    b->setText(text);
    b->setIcon(art::icon(icon));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), F_Consume1(nullptr), Fmember1(nullptr), Fspgl1(nullptr), F_Report1(nullptr),
      Fxtsz1(nullptr), Timer1(new QTimer(this)), Timer_jrtx(new QTimer(this)), Timer4(new QTimer(this)),
      Timer5(new QTimer(this)), views_(new QStackedWidget(this)) {
    // Set before the splash and sign-in run, so Form1 is already valid during them.
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("会员管理系统"));
    setMinimumSize(1024, 640);
    // Built before the splash, so panes_ exist when setOperatorPaneLabel and the sign-ins write to
    // them.
    buildStatusBar();

    // Start-up: splash (link and parameters), then the operator.
    {
        // The enclosing block destroys the splash before sign-in starts.
        TF_Welcome splash(SMS_dl);
        ui::Modal::exec(splash);
    }
    U_Login(0);
    setWindowTitle(QString::fromUtf8(kMainCaption));

    registerMemberScreens();
    registerGoodsListScreens();
    registerStockScreens();
    registerPointsScreens();
    registerReportScreens();
    registerSettingsScreens();
    registerCheckoutScreens();
    registerSmsScreens();
    // The views are added in navigation order, so index 0 is the checkout and 1 to 4 are the
    // panels. showView and navigation buttons 4 to 8 rely on that order.
    F_Consume1 = new TF_Consume(views_);
    Fmember1 = new PanelView(PanelId::Members, views_);
    Fspgl1 = new PanelView(PanelId::Goods, views_);
    F_Report1 = new PanelView(PanelId::Reports, views_);
    Fxtsz1 = new PanelView(PanelId::Settings, views_);
    for (QWidget* v :
         {static_cast<QWidget*>(F_Consume1), static_cast<QWidget*>(Fmember1), static_cast<QWidget*>(Fspgl1),
          static_cast<QWidget*>(F_Report1), static_cast<QWidget*>(Fxtsz1)})
        views_->addWidget(v);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    // buildHeader and buildNavigation append to this layout, so they must run after
    // setCentralWidget, and in this order, for the header to sit on top.
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    setCentralWidget(central);
    buildHeader();
    buildNavigation();
    buildMenu();
    // The rules select by the object names header and navigation, which are set in the build
    // functions.
    setStyleSheet(QStringLiteral(
        "QWidget#header { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #1d4e89, stop:1 #163d6b); }"
        "QWidget#header QLabel { color: white; }"
        "QWidget#header QToolButton { color: white; border: none; padding: 4px 10px; font-size: 12px; }"
        "QWidget#header QToolButton:hover { background: rgba(255,255,255,0.15); border-radius: 6px; }"
        "QWidget#navigation { background: #eef3f9; border-right: 1px solid #d5dfeb; }"
        "QWidget#navigation QToolButton { border: none; padding: 10px 4px; color: #1d3557; font-size: 13px; }"
        "QWidget#navigation QToolButton:hover { background: #dde8f5; }"
        "QWidget#navigation QToolButton:checked { background: white; color: #1d4e89; font-weight: bold;"
        " border-left: 4px solid #e8a33d; }"
        "QStackedWidget > QWidget { background: white; }"));

    // Birthday messages: armed by every SMS sign-in (the splash's one came before this window);
    // the first tick hands the sender to the SMS worker.
    Timer5->setSingleShot(true);
    Timer5->setInterval(7000);
    // Single-shot, so each arming posts the birthday job once.
    connect(Timer5, &QTimer::timeout, this, [] { postSmsJob(Send_Hysr); });
    // Through these callbacks the SMS sign-in writes its status to pane 4 and arms or stops
    // Timer5. They capture this, so the destructor clears them first.
    setSmsSignInView({[this](const QString& text) { panes_[4]->setText(text); },
                      [this](bool on) { on ? Timer5->start() : Timer5->stop(); }});
    // Applies the state left by a sign-in that ran before these callbacks were set.
    const SmsSignInState signedIn = lastSmsSignIn();
    if (!signedIn.status.isEmpty()) panes_[4]->setText(signedIn.status);
    if (signedIn.birthdayTimer) Timer5->start();

    Timer_jrtx->setSingleShot(true);
    Timer_jrtx->setInterval(5000);
    // The returned window is not kept, because it deletes itself on close.
    connect(Timer_jrtx, &QTimer::timeout, this, [] { showHolidayGreeting(QDate::currentDate()); });
    Timer_jrtx->start();
    // Always connects Timer4 to polling, but the timer is started only when the caller-ID device
    // opens.
    Set_Telephone();

    // Starts on the checkout, which also sets the key hint and puts focus in Edit1.
    showView(0);
    SetDBGrid(F_Consume1);
    F_Consume1->ClearMember();

    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::openDailyReminders);
    // Daily reminders open once, 3 seconds after construction, and only when Everyday is set.
    if (Everyday) Timer1->start();

    restoreGridLayouts(F_Consume1, kGridSection);
    // Every key press in the application reaches eventFilter first; the destructor removes the
    // filter again.
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    setSmsSignInView({});
    stopSmsWorker(); // a job still running would carry its steps over to a window that is going
    qApp->removeEventFilter(this);
    // Cleared only while it still points here, so another window's pointer is kept.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::buildStatusBar() {
    // Six panes; the last gets width 0 and stretch 1, so it fills the rest. Pane 2 is the clock, 3
    // the key hint and 4 the SMS status.
    const int widths[] = {120, 180, 150, 320, 200, 0};
    for (int i = 0; i < 6; ++i) {
        panes_[i] = new QLabel(this);
        panes_[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(panes_[i], i == 5 ? 1 : 0);
    }
    panes_[0]->setText(QStringLiteral("会员管理软件"));
    setOperatorPaneLabel(panes_[1]);
    auto* clock = new QTimer(this);
    // Called once right away, so the time shows before the first 1-second tick.
    auto tick = [this] {
        panes_[2]->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    tick();
    clock->start(1000);
}

void TForm1::buildHeader() {
    auto* header = new QWidget(centralWidget());
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(68);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 4, 12, 4);
    auto* title = new QLabel(QStringLiteral("澄嵘会员管理系统"), header);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    row->addWidget(title);
    row->addStretch();
    struct Top {
        int number;
        art::Icon icon;
        const char* text;
        const char* tip;
    } tops[] = {{1, art::Icon::DailyReminders, "每日提醒", ""},
                {2, art::Icon::ShiftHandover, "交班", "快捷键是F7\n更换其它的操作员。"},
                {9, art::Icon::SmsGroup, "短信群发", ""},
                {3, art::Icon::Website, "官方网站", ""},
                {16, art::Icon::Exit, "退出", "快捷键是Esc\n退出本系统。"}};
    // The numbers are the keys of buttons_ used by the connections below and by handleFunctionKey,
    // with F7 pressing button 2; that is why they are not in order.
    for (const Top& t : tops) {
        QToolButton* b = navButton(header, t.number, t.icon, QString::fromUtf8(t.text), 28);
        buttons_.insert(t.number, b);
        // An empty tip string means no tooltip.
        if (*t.tip) b->setToolTip(QString::fromUtf8(t.tip));
        row->addWidget(b);
    }
    connect(AdvShapeButton(1), &QToolButton::clicked, this, &TForm1::openDailyReminders);
    connect(AdvShapeButton(2), &QToolButton::clicked, this,
            [this] { openScreen(reportActions().shiftHandover, this, QStringLiteral("交班管理")); });
    connect(AdvShapeButton(9), &QToolButton::clicked, this,
            [this] { openScreen(smsActions().smsWindow, this, QStringLiteral("短信群发")); });
    connect(AdvShapeButton(3), &QToolButton::clicked, this, [this] {
        // Read on each click, so a website changed in the settings applies without a restart.
        const QString site = sysSetupIni().readString(keys::userSection, QStringLiteral("website"));
        if (site.isEmpty())
            ui::MessageBox::notice(this, QString::fromUtf8(kNoWebsiteText));
        else
            QDesktopServices::openUrl(QUrl::fromUserInput(site));
    });
    connect(AdvShapeButton(16), &QToolButton::clicked, this, &QWidget::close);
    // The cast relies on the constructor having given the central widget a QVBoxLayout.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(header);
}

void TForm1::buildNavigation() {
    auto* body = new QWidget(centralWidget());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* nav = new QWidget(body);
    nav->setObjectName(QStringLiteral("navigation"));
    nav->setFixedWidth(112);
    auto* column = new QVBoxLayout(nav);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(4);
    struct Left {
        int number;
        art::Icon icon;
        const char* text;
    } lefts[] = {{4, art::Icon::Checkout, "收银"},
                 {5, art::Icon::Members, "会员管理"},
                 {6, art::Icon::Goods, "商品管理"},
                 {7, art::Icon::Reports, "统计报表"},
                 {8, art::Icon::Settings, "系统设置"}};
    // Counts the buttons, so button n (4 to 8) shows view n-4; each lambda captures its own value.
    int view = 0;
    for (const Left& l : lefts) {
        QToolButton* b = navButton(nav, l.number, l.icon, QString::fromUtf8(l.text), 36);
        buttons_.insert(l.number, b);
        b->setCheckable(true);
        // Checkable auto-exclusive buttons act as one radio group, so checking one in showView
        // unchecks the others.
        b->setAutoExclusive(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, [this, view] { showView(view); });
        column->addWidget(b);
        ++view;
    }
    column->addStretch();
    row->addWidget(nav);
    // Stretch 1 gives the views all the width beside the fixed 112-pixel column.
    row->addWidget(views_, 1);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(body, 1);
}

void TForm1::buildMenu() {
    struct Item {
        const char* caption;
        PanelView* panel;
        int button;
    };
    // Each item clicks the panel's button of that number, so a menu entry does exactly what the
    // panel button does. The numbers are the panel's own, not the menu's order; for example 会员交费统计
    // clicks 5.
    auto addPanelMenu = [this](const char* title, PanelView* panel,
                               std::initializer_list<std::pair<const char*, int>> items) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(title));
        for (const auto& [caption, button] : items)
            m->addAction(QString::fromUtf8(caption), this,
                         [panel, button = button] { panel->click(button); });
        return m;
    };
    addPanelMenu("会员管理", Fmember1,
                 {{"会员信息", 1}, {"会员交费", 2}, {"事件提醒", 3}, {"会员消费统计", 4}});
    addPanelMenu("商品管理", Fspgl1,
                 {{"商品信息", 1}, {"商品进货", 2}, {"商品退货", 3}, {"商品变动查询", 4}});
    addPanelMenu("统计报表", F_Report1,
                 {{"会员信息统计", 1},
                  {"会员消费统计", 2},
                  {"会员交费统计", 5},
                  {"会员跟踪统计", 6},
                  {"商品销售统计", 7},
                  {"兑换商品统计", 3},
                  {"库存统计", 4},
                  {"综合统计", 8}});
    QMenu* settings = addPanelMenu("系统设置", Fxtsz1,
                                   {{"会员卡设置", 1},
                                    {"操作员设置", 2},
                                    {"查看日志", 3},
                                    {"其它设置", 4},
                                    {"分店设置", 5},
                                    {"修改密码", 7},
                                    {"小票设置", 9},
                                    {"积分设置", 8}});
    settings->addSeparator();
    settings->addAction(QStringLiteral("升级数据库"), this, [this] { openUpdateDatabase(this); });
    settings->addAction(QStringLiteral("客显设置"), this, [this] { openDisplaySetup(this); });
    settings->addAction(QStringLiteral("软件帮助"), this, &TForm1::openHelp);
    settings->addAction(QStringLiteral("在线支付设置"), this, &TForm1::onlinePaymentSettings);
}

// value() returns null for a number with no button.
QToolButton* TForm1::AdvShapeButton(int number) const {
    return buttons_.value(number);
}

void TForm1::showView(int view) {
    views_->setCurrentIndex(view);
    // 0 only for the checkout and 1 for any panel, which is all that handleFunctionKey and the
    // caller-ID actions test.
    zt_ = view == 0 ? 0 : 1;
    // Keeps the navigation in step when the view is changed from code; for example, showView(2)
    // checks button 6.
    if (QToolButton* b = AdvShapeButton(4 + view)) b->setChecked(true);
    if (view == 0) {
        panes_[3]->setText(kCheckoutHint);
        F_Consume1->refreshPrompt();
        F_Consume1->Edit1->setFocus();
    } else {
        // Off the checkout, the hint depends on the IC setting, which is read each time, and the
        // SMS status pane is cleared.
        panes_[3]->setText(sysSetupIni2().readBool(QStringLiteral("IC"), QStringLiteral("ICzt"), false)
                               ? QStringLiteral("按F12读IC卡")
                               : QString());
        panes_[4]->clear();
    }
}

void TForm1::Set_Telephone() {
    Timer4->setInterval(1000);
    // Connected even when Telephone is off; in that case pollTelephone returns at once because
    // callerId_ stays null.
    connect(Timer4, &QTimer::timeout, this, &TForm1::pollTelephone);
    if (!Telephone) return; // the modems are not touched
    try {
        // A failure while opening the device is reported and leaves callerId_ null and Timer4
        // stopped.
        callerId_ = std::make_unique<devices::SerialCallerId>(devices::readCallerIdSettings(sysSetupIni2()));
    } catch (const std::exception& e) {
        reportUnhandledError(QString::fromUtf8(e.what()));
        return;
    }
    callerId_->SW_Init();
    callerId_->SW_SetType(1);
    callerId_->SW_GetCount();
    Timer4->start();
}

void TForm1::pollTelephone() {
    Timer4->stop(); // ticks never overlap, even when a call opens a dialog
    if (!callerId_) return;
    CallerIdActions actions;
    actions.popup = [](const QString& text) { CallerPopup::popUp(text); };
    // A dialog over the checkout (a sale being entered) is not the checkout in front.
    actions.checkoutInFront = [this] { return zt_ == 0 && !QApplication::activeModalWidget(); };
    actions.openMember = [this](const QString& memberId) {
        F_Consume1->Edit1->setText(memberId);
        F_Consume1->Button1->click();
    };
    try {
        if (!pollCallerId(*callerId_, actions)) return; // the database failed: polling stops here
    } catch (const std::exception& e) {
        // An exception is reported and polling stops; only a normal successful poll restarts
        // Timer4.
        reportUnhandledError(QString::fromUtf8(e.what()));
        return;
    }
    Timer4->start();
}

void TForm1::openDailyReminders() {
    TF_Everyday list(this);
    ui::Modal::exec(list);
}

void TForm1::openHelp() {
    showManual(this, QDir(workstationDir()).filePath(QString::fromUtf8(kHelpDocument)));
}

void TForm1::onlinePaymentSettings() {
    if (Czy != kAdminOperator) {
        ui::MessageBox::notice(this, QStringLiteral("只能“admin”用户才有权限设置该功能！"));
        return;
    }
    openScreen(checkoutActions().paymentSetup, this, QStringLiteral("支付设置"));
}

bool TForm1::handleFunctionKey(int key) {
    // Escape closes from any view, and closeEvent still asks before quitting.
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (zt_ != 0) return false; // the checkout's keys act only while it is in front
    TF_Consume* c = F_Consume1;
    switch (key) {
    case Qt::Key_F12: {
        c->Edit1->setFocus();
        // The member lookup runs only when Read_IC reports a card was read.
        if (Read_IC(this, c->Edit1)) c->Button1->click();
        return true;
    }
    case Qt::Key_F8:
        c->Button2->click();
        return true;
    case Qt::Key_F9:
        c->Button3->click();
        return true;
    case Qt::Key_F10:
        c->Button4->click();
        return true;
    case Qt::Key_F4:
        c->Button5->click();
        return true;
    case Qt::Key_F3:
        c->Button15->click();
        return true;
    case Qt::Key_F5:
        c->Button8->click();
        return true;
    case Qt::Key_F6:
        c->Button7->click();
        return true;
    case Qt::Key_F2:
        c->Button16->click();
        return true;
    case Qt::Key_F7:
        // Like the other keys, F7 works only while the checkout is in front; it opens the shift
        // handover through header button 2.
        AdvShapeButton(2)->click();
        return true;
    case Qt::Key_Home:
        c->openCashDrawer();
        return true;
    case Qt::Key_End:
        // Loads the walk-in card into Edit1 and looks it up as if it had been typed.
        c->Edit1->setText(kWalkInCard);
        c->Button1->click();
        return true;
    default:
        return false;
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The window sees keys before its controls do (keyboard preview), but not those of dialogs.
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Handles only unmodified keys on visible widgets of this window; a dialog is another
        // window, so its keys pass through. A handled key is consumed, so the focused control
        // never sees it.
        if (w && w->window() == this && key->modifiers() == Qt::NoModifier && w->isVisible() &&
            handleFunctionKey(key->key()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs only on the first show; this restore reads section F_Consume1, after the constructor's
    // restore from section Form1.
    if (shownOnce_) return;
    shownOnce_ = true;
    restoreGridLayouts(F_Consume1, QStringLiteral("F_Consume1"));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Declining cancels the close, and nothing is saved.
    if (!ui::MessageBox::question(this, QStringLiteral("是否要退出该系统?"))) {
        event->ignore();
        return;
    }
    saveGridLayouts(F_Consume1, kGridSection);
    event->accept();
    // Ends the event loop explicitly, so app.exec returns even if other top-level windows are
    // still open.
    QCoreApplication::exit(0);
}

} // namespace vs::client

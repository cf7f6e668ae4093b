/*
 * Builds the SMS window's four tabs — account settings and notice templates, member search, custom
 * group send, send history — and the progress dialog of a group send. Settings are read from the
 * database once at construction; later edits write back through Exec_SQL and update the matching
 * global only when the write succeeds. The member and history tabs fill members_ and records_,
 * which the grids show by reference, and the member actions copy phone numbers into the send tab.
 * sendGroup runs the batches on a worker thread while a local event loop keeps the window
 * responsive, and sending_ blocks a second send and any closing until it ends.
 */
#include "sms/smswindow.h"

#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridcommands.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/quickdates.h"
#include "shell/screenopeners.h"
#include "shell/workstation.h"
#include "sms/groupsendlogic.h"
#include "sms/notices.h"
#include "sms/smsaccount.h"
#include "sms/smsdialogs.h"
#include "sms/smslibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vs::client {

namespace {

// Message texts in this file are UTF-8 literals, hence the conversion.
void notice(QWidget* parent, const char* text) {
    ui::MessageBox::notice(parent, QString::fromUtf8(text));
}

// The four notice arrays share one index: 0 birthday, 1 recharge, 2 consumption, 3 points
// exchange, matching the order loadSettings reads them in.
const char* const kSwitchColumns[4] = {"hysr", "hyjf", "hyxf", "dhjf"};
const char* const kTemplateColumns[4] = {"hysr_nr", "hyjf_nr", "hyxf_nr", "dhjf_nr"};
const char* const kSwitchCaptions[4] = {"会员生日提醒发送短信", "会员交费时发送短信", "会员消费时发送短信",
                                        "会员兑换积分时发送短信"};
const char* const kTemplateTitles[4] = {"会员生日短信", "会员交费短信", "会员消费短信", "会员兑换积分短信"};

// which must be 0 to 3; the global is the live switch that the notices consult.
bool* switchGlobal(int which) {
    bool* globals[4] = {&hysr_SMS, &hyjf_SMS, &hyxf_SMS, &dhjf_SMS};
    return globals[which];
}
QString* templateGlobal(int which) {
    QString* globals[4] = {&hysr_nr, &hyjf_nr, &hyxf_nr, &dhjf_nr};
    return globals[which];
}

// Selects length characters from position at in a memo.
void selectIn(QPlainTextEdit* memo, qsizetype at, qsizetype length) {
    // The anchor stays at at and the cursor moves to at + length, so exactly that range is
    // selected; focus makes the selection visible.
    QTextCursor c = memo->textCursor();
    c.setPosition(int(at));
    c.setPosition(int(at + length), QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    memo->setFocus();
}

// A message memo with its "您还可以输入…" counter.
QPlainTextEdit* messageMemo(QWidget* parent, QLabel*& counter) {
    // The counter starts from kRemainingCharsInitial and is recomputed from the whole text on
    // every change.
    auto* memo = new QPlainTextEdit(parent);
    counter = new QLabel(kRemainingCharsInitial, parent);
    QObject::connect(memo, &QPlainTextEdit::textChanged, counter,
                     [memo, counter] { counter->setText(remainingCharsText(memo->toPlainText())); });
    return memo;
}

// The member grid's columns; the two money columns use a "0.00" format and the name column's
// footer counts rows.
QList<GridColumn> memberColumns() {
    return {
        recordCountCaption(QStringLiteral("M_id"), QStringLiteral("会员卡号"), 90),
        {QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 80, true, {}, {}, FooterKind::Count},
        {QStringLiteral("M_Sex"), QStringLiteral("性别"), 40},
        {QStringLiteral("Add_Data"), QStringLiteral("加入日期"), 90},
        {QStringLiteral("M_Birthday"), QStringLiteral("出生日期"), 80},
        {QStringLiteral("M_Consume"), QStringLiteral("累计消费"), 80, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("M_Integral"), QStringLiteral("会员积分"), 70},
        {QStringLiteral("M_Money"), QStringLiteral("卡内余额"), 80, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("M_Degree"), QStringLiteral("剩余次数"), 70},
        {QStringLiteral("M_Tel"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("M_Address"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("M_Credentials"), QStringLiteral("证件号码"), 130},
        {QStringLiteral("M_Bz"), QStringLiteral("备注信息"), 150},
    };
}

// Columns of the send history grid, read from records_.
QList<GridColumn> recordColumns() {
    return {
        recordCountCaption(QStringLiteral("Date_Time"), QStringLiteral("日期"), 140),
        {QStringLiteral("Tel"), QStringLiteral("电话号码"), 110, true, {}, {}, FooterKind::Count},
        {QStringLiteral("nr"), QStringLiteral("发送内容"), 300},
        {QStringLiteral("zt"), QStringLiteral("发送状态"), 160},
        {QStringLiteral("U_Name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("bz"), QStringLiteral("短信类型"), 90},
    };
}

} // namespace

// ---- GroupSendProgress ----

GroupSendProgress::GroupSendProgress(int total, QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this)), Bar(new QProgressBar(this)),
      btnCancel(ui::plainButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("F_SMS_Progress"));
    setWindowTitle(QStringLiteral("正在发送短信"));
    setWindowModality(Qt::ApplicationModal);
    // A floor of 1 keeps the range from being 0–0, which QProgressBar would draw as a busy
    // indicator when there are no numbers.
    Bar->setRange(0, std::max(1, total));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Bar);
    layout->addLayout(ui::buttonRow({btnCancel}));
    setDone(0, total);
    // Cancel goes to the overridden reject, which marks the dialog cancelled instead of closing
    // it.
    connect(btnCancel, &QPushButton::clicked, this, &GroupSendProgress::reject);
}

void GroupSendProgress::setDone(int done, int total) {
    Bar->setValue(done);
    // After cancelling, the same counts stay visible, with a note that sending stops after the
    // current batch.
    Label1->setText(cancel_ ? QStringLiteral("正在取消，本批发送完后停止……  %1 / %2").arg(done).arg(total)
                            : QStringLiteral("已发送 %1 / %2").arg(done).arg(total));
}

void GroupSendProgress::reject() {
    // The batch under way is at the gateway already: stop after it, and keep showing until then.
    cancel_ = true;
    btnCancel->setEnabled(false);
    // Redraws at once so the cancelling text appears without waiting for the next progress report.
    setDone(Bar->value(), Bar->maximum());
}

// ---- TF_SMS ----

TF_SMS::TF_SMS(QWidget* parent) : QDialog(parent), PageControl1(new QTabWidget(this)) {
    // The object name is also the key under which the grids' layouts are restored here and saved
    // in done.
    setObjectName(QStringLiteral("F_SMS"));
    setWindowTitle(QStringLiteral("短信群发"));
    resize(900, 620);
    auto* settings = new QWidget;
    auto* membersPage = new QWidget;
    auto* sendPage = new QWidget;
    auto* history = new QWidget;
    buildSettingsPage(settings);
    buildMembersPage(membersPage);
    buildSendPage(sendPage);
    buildHistoryPage(history);
    // Tab order matters: the member actions switch to index 2 (the custom send tab) by number.
    PageControl1->addTab(settings, QStringLiteral("短信设置"));
    PageControl1->addTab(membersPage, QStringLiteral("会员短信群发"));
    PageControl1->addTab(sendPage, QStringLiteral("自定义短信群发"));
    PageControl1->addTab(history, QStringLiteral("短信发送查询"));
    PageControl1->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // The grids must be set up and their saved layouts restored before they are bound to the data
    // sets.
    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    // The grids keep pointers to members_ and records_, so a query that refills those sets only
    // needs reload().
    GridMembers->setDataSet(&members_);
    GridRecords->setDataSet(&records_);

    loadSettings();
    // Only now: filling the boxes above must not write anything back.
    for (int i = 0; i < 4; ++i) {
        const QString column = QString::fromLatin1(kSwitchColumns[i]);
        bool* global = switchGlobal(i);
        // Each checkbox writes its own column and updates the global with the same index.
        connect(templates[i].enabled, &QCheckBox::clicked, this,
                [this, column, global](bool on) { writeSwitch(column, on, global); });
    }
    connect(CheckBoxAuto, &QCheckBox::clicked, this,
            [this](bool on) { writeSwitch(QStringLiteral("Auto_dl"), on, nullptr); });
}

TF_SMS::~TF_SMS() = default;

void TF_SMS::done(int result) {
    // While a group send runs, every close path — the exit button, Esc, the title bar — is
    // ignored.
    if (sending_) return; // the group send ends first
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

void TF_SMS::buildSettingsPage(QWidget* page) {
    AdvEdit1 = new QLineEdit(page);
    AdvEdit2 = new QLineEdit(page);
    AdvEdit2->setEchoMode(QLineEdit::Password);
    ComboBox1 = new QComboBox(page);
    // The selected index is the network number saved with the account; loadSettings clamps it to 0
    // or 1.
    ComboBox1->addItems({QStringLiteral("网通用户"), QStringLiteral("电信用户")});
    btnLogin = ui::plainButton(QStringLiteral("登录"), page);
    btnBalance = ui::plainButton(QStringLiteral("显示余额"), page);
    Label18 = new QLabel(QStringLiteral("0条"), page);
    btnChangePass = ui::plainButton(QStringLiteral("修改密码"), page);
    CheckBoxAuto = new QCheckBox(QStringLiteral("软件启动时自动登录"), page);

    auto* account = new QGroupBox(QStringLiteral("短信账号"), page);
    auto* accountForm = new QGridLayout(account);
    accountForm->addWidget(new QLabel(QStringLiteral("用户名称："), account), 0, 0);
    accountForm->addWidget(AdvEdit1, 0, 1);
    accountForm->addWidget(new QLabel(QStringLiteral("用户密码："), account), 1, 0);
    accountForm->addWidget(AdvEdit2, 1, 1);
    accountForm->addWidget(ComboBox1, 2, 1);
    auto* accountButtons = new QHBoxLayout;
    accountButtons->addWidget(btnLogin);
    accountButtons->addWidget(btnBalance);
    accountButtons->addWidget(Label18);
    accountButtons->addWidget(btnChangePass);
    accountForm->addLayout(accountButtons, 3, 0, 1, 2);
    accountForm->addWidget(CheckBoxAuto, 4, 0, 1, 2);

    EditTestPhone = new QLineEdit(page);
    QLabel* testCounter = nullptr;
    MemoTest = messageMemo(page, testCounter);
    btnTestSend = ui::plainButton(QStringLiteral("发送"), page);
    auto* test = new QGroupBox(QStringLiteral("短信测试"), page);
    auto* testForm = new QFormLayout(test);
    testForm->addRow(QStringLiteral("手机号码："), EditTestPhone);
    testForm->addRow(QStringLiteral("发送内容："), MemoTest);
    auto* testButtons = new QHBoxLayout;
    testButtons->addWidget(testCounter, 1);
    testButtons->addWidget(btnTestSend);
    testForm->addRow(testButtons);

    auto* left = new QVBoxLayout;
    left->addWidget(account);
    left->addWidget(test, 1);

    auto* right = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        TemplateGroup& t = templates[i];
        auto* box = new QGroupBox(QString::fromUtf8(kTemplateTitles[i]), page);
        t.memo = messageMemo(box, t.counter);
        t.save = ui::plainButton(QStringLiteral("保存"), box);
        t.clear = ui::plainButton(QStringLiteral("清空"), box);
        t.enabled = new QCheckBox(QString::fromUtf8(kSwitchCaptions[i]), box);
        // Each template box holds its memo, a switch, the remaining-characters counter and its own
        // save and clear buttons.
        auto* v = new QVBoxLayout(box);
        v->addWidget(t.memo, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(t.enabled);
        row->addWidget(t.counter, 1);
        row->addWidget(t.save);
        row->addWidget(t.clear);
        v->addLayout(row);
        right->addWidget(box, i / 2, i % 2);
        // The index is captured by value so each save button saves its own template.
        connect(t.save, &QPushButton::clicked, this, [this, i] { saveTemplate(i); });
        // Clearing only empties the memo; nothing is written until 保存 is pressed.
        connect(t.clear, &QPushButton::clicked, t.memo, &QPlainTextEdit::clear);
    }
    auto* help = new QLabel(QStringLiteral("可用的替换内容：<会员卡号>、<会员姓名>、<交费金额>、<消费金额>、"
                                           "<累计消费>、<本次积分>、<当前积分>、<卡内余额>、<当前日期>、"
                                           "<当前时间>、<生日日期>、<兑换积分> 、<消费次数>、<剩余次数>"),
                            page);
    help->setWordWrap(true);
    right->addWidget(help, 2, 0, 1, 2);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 2);
    layout->addLayout(right, 5);

    connect(btnLogin, &QPushButton::clicked, this, &TF_SMS::login);
    connect(btnBalance, &QPushButton::clicked, this, &TF_SMS::showBalance);
    connect(btnChangePass, &QPushButton::clicked, this, &TF_SMS::changePassword);
    connect(btnTestSend, &QPushButton::clicked, this, &TF_SMS::testSend);
}

void TF_SMS::buildMembersPage(QWidget* page) {
    EditSearch = new QLineEdit(page);
    btnSearch = ui::plainButton(QStringLiteral("查询"), page);
    btnAdvanced = ui::plainButton(QStringLiteral("高级查询"), page);
    btnGroup = ui::plainButton(QStringLiteral("群发短信"), page);
    GridMembers = new DataGrid(page);
    GridMembers->setObjectName(QStringLiteral("DBGridEh1"));
    GridMembers->setColumns(memberColumns());
    actSelected = new QAction(QStringLiteral("给当前选中的会员发短信"), this);
    actAll = new QAction(QStringLiteral("给当前查到的所有会员发短信"), this);
    GridMembers->addActions({actSelected, actAll});
    GridMembers->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("会员卡号/姓名/电话："), page));
    top->addWidget(EditSearch, 1);
    top->addWidget(btnSearch);
    top->addWidget(btnAdvanced);
    top->addWidget(btnGroup);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(GridMembers, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TF_SMS::searchMembers);
    connect(EditSearch, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    connect(btnAdvanced, &QPushButton::clicked, this, &TF_SMS::advancedQuery);
    connect(btnGroup, &QPushButton::clicked, this, &TF_SMS::sendToAllListed);
    connect(actAll, &QAction::triggered, this, &TF_SMS::sendToAllListed);
    connect(actSelected, &QAction::triggered, this, &TF_SMS::sendToSelected);
    connect(GridMembers, &QAbstractItemView::doubleClicked, this, &TF_SMS::sendToSelected);
}

void TF_SMS::buildSendPage(QWidget* page) {
    // Page 0 composes the send, page 1 shows the gateway's answers; sendGroup switches to 1 and 返回
    // back to 0.
    SendPages = new QStackedWidget(page);
    auto* compose = new QWidget;
    MemoNumbers = new QPlainTextEdit(compose);
    LabelCount = new QLabel(phoneCountText({}), compose);
    btnImportTxt = ui::plainButton(QStringLiteral("导入文本文件"), compose);
    btnImportExcel = ui::plainButton(QStringLiteral("导入EXCEL文件"), compose);
    btnCheckPhones = ui::plainButton(QStringLiteral("检查手机号"), compose);
    MemoMessage = messageMemo(compose, LabelRemaining);
    btnSend = ui::plainButton(QStringLiteral("发送"), compose);
    btnExit = ui::plainButton(QStringLiteral("退出"), compose);
    btnCheckContent = ui::plainButton(QStringLiteral("内容检查"), compose);

    auto* numbers = new QGroupBox(QStringLiteral("手机号码（每行一个）"), compose);
    auto* nv = new QVBoxLayout(numbers);
    nv->addWidget(MemoNumbers, 1);
    nv->addWidget(LabelCount);
    auto* nb = new QHBoxLayout;
    nb->addWidget(btnImportTxt);
    nb->addWidget(btnImportExcel);
    nb->addWidget(btnCheckPhones);
    nv->addLayout(nb);
    auto* message = new QGroupBox(QStringLiteral("短信内容"), compose);
    auto* mv = new QVBoxLayout(message);
    mv->addWidget(MemoMessage, 1);
    mv->addWidget(LabelRemaining);
    mv->addLayout(ui::buttonRow({btnCheckContent, btnSend, btnExit}));
    auto* ch = new QHBoxLayout(compose);
    ch->addWidget(numbers, 1);
    ch->addWidget(message, 2);

    auto* resultPage = new QWidget;
    MemoResult = new QPlainTextEdit(resultPage);
    MemoResult->setReadOnly(true);
    btnBack = ui::plainButton(QStringLiteral("返回"), resultPage);
    auto* rv = new QVBoxLayout(resultPage);
    rv->addWidget(new QLabel(QStringLiteral("返回信息："), resultPage));
    rv->addWidget(MemoResult, 1);
    rv->addLayout(ui::buttonRow({btnBack}));

    SendPages->addWidget(compose);
    SendPages->addWidget(resultPage);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(SendPages);

    // The count under the numbers is recomputed from the whole memo on every edit.
    connect(MemoNumbers, &QPlainTextEdit::textChanged, this,
            [this] { LabelCount->setText(phoneCountText(MemoNumbers->toPlainText())); });
    connect(btnImportTxt, &QPushButton::clicked, this, &TF_SMS::importText);
    connect(btnImportExcel, &QPushButton::clicked, this, &TF_SMS::importExcel);
    connect(btnCheckPhones, &QPushButton::clicked, this, &TF_SMS::checkPhones);
    connect(btnCheckContent, &QPushButton::clicked, this, [this] {
        // Only success is announced here; checkContent shows its own notice on every failure.
        if (checkContent()) notice(this, "检查完成，输入内容全部合法！");
    });
    connect(btnSend, &QPushButton::clicked, this, &TF_SMS::sendGroup);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBack, &QPushButton::clicked, this, [this] { SendPages->setCurrentIndex(0); });
}

void TF_SMS::buildHistoryPage(QWidget* page) {
    DateFrom = new QDateEdit(page);
    DateTo = new QDateEdit(page);
    // DateFrom is then set to today, replacing the start date startMonthAgo gave it.
    startMonthAgo(DateFrom, DateTo);
    DateFrom->setDate(QDate::currentDate());
    EditFilter = new QLineEdit(page);
    btnQuery = ui::plainButton(QStringLiteral("查询"), page);
    btnExport = ui::plainButton(QStringLiteral("导出"), page);
    btnClear = ui::plainButton(QStringLiteral("清除"), page);
    GridRecords = new DataGrid(page);
    GridRecords->setObjectName(QStringLiteral("DBGridEh2"));
    GridRecords->setColumns(recordColumns());

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("发送日期："), page));
    top->addWidget(DateFrom);
    top->addWidget(new QLabel(QStringLiteral("至"), page));
    top->addWidget(DateTo);
    top->addWidget(quickDateButton(page, DateFrom, DateTo, btnQuery));
    top->addWidget(new QLabel(QStringLiteral("电话号码/内容："), page));
    top->addWidget(EditFilter, 1);
    top->addWidget(btnQuery);
    top->addWidget(btnExport);
    top->addWidget(btnClear);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(GridRecords, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TF_SMS::queryRecords);
    connect(EditFilter, &QLineEdit::returnPressed, btnQuery, &QPushButton::click);
    // Exports whatever the history grid shows at the moment.
    connect(btnExport, &QPushButton::clicked, this, [this] { SaveExcel(GridRecords); });
    connect(btnClear, &QPushButton::clicked, this, &TF_SMS::clearRecords);
}

void TF_SMS::loadSettings() {
    DataSet sys;
    // A failed query or an empty settings row leaves every box empty and every switch off.
    if (!Select_SQL(kSmsSettingsSql, sys) || sys.isEmpty()) return;
    const SmsSettings s = readSmsSettings(sys);
    AdvEdit1->setText(s.name);
    AdvEdit2->setText(s.password);
    ComboBox1->setCurrentIndex(std::clamp(s.net, 0, 1));
    CheckBoxAuto->setChecked(s.autoSignIn);
    // In the order of the template groups (kSwitchColumns).
    const SmsNoticeSetting notices[4] = {s.birthday, s.recharge, s.consumption, s.exchange};
    for (int i = 0; i < 4; ++i) {
        templates[i].enabled->setChecked(notices[i].on);
        templates[i].memo->setPlainText(notices[i].text);
    }
}

void TF_SMS::writeSwitch(const QString& column, bool on, bool* global) {
    // The global follows only when the database update succeeds, so screen and database never
    // disagree silently.
    if (Exec_SQL(smsSwitchUpdate(column, on)) && global) *global = on;
}

void TF_SMS::login() {
    const QString name = AdvEdit1->text().trimmed();
    const QString password = AdvEdit2->text();
    // Each check shows its notice and returns; a blank name is caught before the password is
    // looked at.
    if (name.isEmpty()) return notice(this, "用户名称不能为空,请重新输入！");
    if (password.isEmpty()) return notice(this, "用户密码不能为空,请重新输入！");
    const int net = ComboBox1->currentIndex();
    // The gateway address list is chosen by the network index in the combo box.
    const QString addresses = smsNetworkAddresses(net);
    const int result = sms::SMS_dl(name, password, addresses);
    // The two refusals the user can correct focus the box at fault; every other non-zero result is
    // shown as a network problem.
    if (result == sms::kUnknownAccount) {
        notice(this, "用户名不存在或错误，请重新输入！");
        AdvEdit1->setFocus();
        return;
    }
    if (result == sms::kWrongPassword) {
        notice(this, "密码错误，请重新输入！");
        AdvEdit2->setFocus();
        return;
    }
    if (result != sms::kOk) return notice(this, "登录出错,请检查网络！");
    notice(this, "登录成功！");
    // After a successful sign-in, the database gets the sealed password while the globals hold it
    // in plain text, and the address list is also written to the setup file.
    Exec_SQL(smsAccountUpdate(name, sealSmsPassword(password), net));
    SMS_Name = name;
    SMS_Pass = password;
    SMS_Net = net;
    Net_Str = addresses;
    IniFile ini = sysSetupIni();
    ini.writeString(keys::smsSection, keys::smsNet, addresses);
    // Clicking the balance button refreshes the message count for the new account.
    btnBalance->click();
}

void TF_SMS::showBalance() {
    int balance = 0;
    const int result = sms::SMS_Cxye(balance);
    // The balance arrives in tenths of a message and integer division drops the remainder: 1234
    // shows as "123条". Results other than success and not signed in are not shown.
    if (result == sms::kOk)
        Label18->setText(QString::number(balance / 10) + QStringLiteral("条"));
    else if (result == sms::kNotSignedIn)
        notice(this, "用户未登录，请先登录！");
}

void TF_SMS::changePassword() {
    TF_SMS_Pass dialog(this);
    // The password box is refreshed from SMS_Pass only when the dialog is accepted.
    if (ui::Modal::exec(dialog) == QDialog::Accepted) AdvEdit2->setText(SMS_Pass);
}

void TF_SMS::saveTemplate(int which) {
    QPlainTextEdit* memo = templates[which].memo;
    const QString text = memo->toPlainText();
    // refusal.at is the position of the offending character, or negative when the refusal is not
    // about one character.
    SmsRefusal refusal = checkSmsContent(text);
    // Points exchange notices may carry any character: only an empty text is refused.
    if (which == 3 && refusal.at >= 0) refusal = {};
    if (!refusal.ok()) {
        ui::MessageBox::notice(this, refusal.text);
        // Highlights the one refused character so it can be corrected in place.
        if (refusal.at >= 0) selectIn(memo, refusal.at, 1);
        return;
    }
    // The global template is replaced only after the database update succeeds.
    if (!Exec_SQL(smsTemplateUpdate(QString::fromLatin1(kTemplateColumns[which]), text))) return;
    *templateGlobal(which) = text;
    notice(this, "保存成功！");
}

void TF_SMS::testSend() {
    if (EditTestPhone->text().trimmed().isEmpty()) return notice(this, "手机号码不能为空,请重新输入！");
    if (MemoTest->toPlainText().trimmed().isEmpty()) return notice(this, "发送内容不能为空,请重新输入！");
}

void TF_SMS::searchMembers() {
    // The grid reloads only on a successful query; otherwise it keeps the earlier list.
    if (Select_SQL(smsMemberQuery(EditSearch->text()), members_)) GridMembers->reload();
}

void TF_SMS::advancedQuery() {
    // The advanced query screen refills members_ starting from kSmsMemberBaseSql; the grid reloads
    // only when that screen reports success.
    if (openScreen(memberActions().queryMembersInto, this, QStringLiteral("高级查询"), members_,
                   kSmsMemberBaseSql))
        GridMembers->reload();
}

void TF_SMS::sendToAllListed() {
    // With no members listed, nothing changes and the tab stays put.
    if (members_.isEmpty()) return;
    // Replaces whatever numbers were in the send memo, one per line.
    MemoNumbers->setPlainText(groupNumbersOf(members_).join(u'\n'));
    PageControl1->setCurrentIndex(2);
    SendPages->setCurrentIndex(0);
}

void TF_SMS::sendToSelected() {
    // Cleared first, so a member without a phone number leaves the memo empty rather than keeping
    // old numbers.
    MemoNumbers->clear();
    if (!members_.isEmpty()) {
        // Takes the data set's current record, the row selected in the grid.
        const QString tel = members_.field(u"M_Tel").asString().trimmed();
        if (!tel.isEmpty()) MemoNumbers->setPlainText(tel);
    }
    PageControl1->setCurrentIndex(2);
    SendPages->setCurrentIndex(0);
}

void TF_SMS::importText() {
    TF_SMS_Txt dialog(this);
    // An accepted import replaces the memo's numbers instead of appending to them.
    if (ui::Modal::exec(dialog) == QDialog::Accepted) MemoNumbers->setPlainText(dialog.numbers());
}

void TF_SMS::importExcel() {
    TF_SMS_Excel dialog(this);
    if (ui::Modal::exec(dialog) == QDialog::Accepted) MemoNumbers->setPlainText(dialog.numbers());
}

void TF_SMS::checkPhones() {
    const QString text = MemoNumbers->toPlainText();
    if (text.trimmed().isEmpty()) return notice(this, "请输入发送短信手机号码！");
    const QStringList lines = memoLines(text);
    // A negative index means every line passed the check.
    const qsizetype bad = firstRejectedPhoneLine(lines);
    if (bad < 0) return notice(this, "检查完成，所有手机号全部合法！");
    ui::MessageBox::notice(this, QStringLiteral("有非法的手机号[") + lines[bad] +
                                     QStringLiteral("]，请修改后再发送短信！"));
    // The line index is used as the memo's block number; block.length() counts the block's
    // separator, hence the minus one.
    const QTextBlock block = MemoNumbers->document()->findBlockByNumber(int(bad));
    selectIn(MemoNumbers, block.position(), block.length() - 1);
}

bool TF_SMS::checkContent() {
    const QString message = MemoMessage->toPlainText();
    if (message.trimmed().isEmpty()) {
        notice(this, "请输入短信内容！");
        return false;
    }
    QString reason;
    // Also repeats the client's SMS sign-in before the gateway check.
    const int result = sms::SMS_CheckContent(message, reason);
    if (result == sms::kOk) return true;
    // Any other failure shows the gateway's reason, which may be empty on a network error.
    if (result == sms::kNotSignedIn) {
        notice(this, "用户未登录，请先登录！");
        return false;
    }
    ui::MessageBox::notice(this, reason);
    // Only the first occurrence of the quoted part in the message is selected.
    const QString part = contentCheckHighlight(reason);
    const qsizetype at = part.isEmpty() ? -1 : message.indexOf(part);
    if (at >= 0) selectIn(MemoMessage, at, part.size());
    return false;
}

void TF_SMS::sendGroup() {
    // Guards against a second click while a send is running.
    if (sending_) return;
    const QString numbersText = MemoNumbers->toPlainText();
    const QString message = MemoMessage->toPlainText();
    if (numbersText.trimmed().isEmpty()) return notice(this, "发送手机号不能为空,请重新输入！");
    if (message.trimmed().isEmpty()) return ui::MessageBox::notice(this, kEmptySmsMessage);
    // Over 120 trimmed characters needs the user's confirmation; declining stops here.
    if (message.trimmed().size() > 120 &&
        !ui::MessageBox::question(this, QStringLiteral("短信内容过长，可能会导致内容接收不全，是否继续?")))
        return;
    // The gateway content check runs last, after the cheap local checks.
    if (!checkContent()) return;

    const QStringList numbers = numbersToSend(numbersText);
    // Set before the dialog and event loop start, so done() and a second click are refused from
    // now until the send ends.
    sending_ = true;
    // The dialog lives on this stack frame; the worker holds references to it, so the thread is
    // joined before the function returns.
    GroupSendProgress dialog(int(numbers.size()), this);
    progress_ = &dialog;
    dialog.show();
    GroupSendOutcome outcome;
    QEventLoop loop;
    // The gateway calls run here, off the application's thread; what they report comes back
    // queued, and the loop ends after the last report.
    std::thread worker([&] {
        GroupSendHooks hooks;
        // Progress reports are queued to the dialog's thread because widgets may only be touched
        // from the application's thread.
        hooks.progress = [&](int done, int total) {
            QMetaObject::invokeMethod(
                &dialog,
                [this, &dialog, done, total] {
                    dialog.setDone(done, total);
                    Q_EMIT groupSendProgress(done, total);
                },
                Qt::QueuedConnection);
        };
        // Waits in 50 ms steps so a cancel is noticed within about 50 ms; returns false once
        // cancelled so no further batch starts.
        hooks.pause = [&](int ms) {
            for (int waited = 0; waited < ms && !dialog.cancelled(); waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return !dialog.cancelled();
        };
        // Each batch goes through sendWithText, so every batch result carries a text even for
        // codes SMS_Send leaves untexted.
        const BatchSender send = [](const QString& batch, const QString& text, QString& failed,
                                    QString& result) {
            return sms::sendWithText(batch, text, failed, result);
        };
        outcome = sendInBatches(numbers, message, kGroupSendBatch, send, dialog.cancelled(), hooks);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Runs the event loop until the worker's queued quit arrives, so progress, repainting and the
    // cancel button keep working.
    loop.exec();
    worker.join();
    progress_ = nullptr;
    dialog.hide();
    // Cleared only after the worker has finished, so the window cannot close while the thread
    // still uses the dialog.
    sending_ = false;

    // The answers are shown even if nothing was handed to the gateway.
    const QString memo = groupSendMemo(outcome);
    MemoResult->setPlainText(memo);
    SendPages->setCurrentIndex(1);
    // Only numbers actually handed to the gateway are recorded; with none, nothing is logged.
    if (outcome.handed.isEmpty()) return;
    // One history row for the whole send: the numbers joined by CR LF, a state taken from the
    // result memo, and the type 自定义发送.
    TUpdate_SMS record;
    record.Tel = outcome.handed.join(QStringLiteral("\r\n"));
    record.nr = message;
    record.zt = recordedState(memo);
    record.sl = 1;
    record.bz = QStringLiteral("自定义发送");
    Update_SMS(record);
}

void TF_SMS::queryRecords() {
    const QString from = DateFrom->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = DateTo->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Dates go to the query as yyyy-MM-dd strings; the grid reloads only on success.
    if (Select_SQL(smsRecordQuery(from, to, EditFilter->text()), records_)) GridRecords->reload();
}

void TF_SMS::clearRecords() {
    if (!ui::MessageBox::question(this, QStringLiteral("是否要清除所有的短信记录?"))) return;
    if (!Exec_SQL(kClearSmsRecordsSql)) return;
    // After a successful delete the set is emptied locally, so the grid clears without another
    // query.
    records_ = DataSet();
    GridRecords->reload();
}

// The window lives only for the modal run; its grid layouts are saved when it closes.
void openSmsWindow(QWidget* parent) {
    TF_SMS window(parent);
    ui::Modal::exec(window);
}

} // namespace vs::client

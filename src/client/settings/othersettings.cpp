// TFqtsz: the shop's other settings and the clearing of the database.

#include "settings/othersettings.h"

#include "devices/callerid.h"
#include "settings/operatorlogic.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vs::client {

using namespace othersettings;
using ui::between;

namespace {

// Captions come as UTF-8 byte strings; the page is the parent, so Qt deletes the box along with
// the page.
QCheckBox* box(const char* caption, QWidget* parent) {
    return new QCheckBox(QString::fromUtf8(caption), parent);
}

// A number edit capped at the given count of digits and 60 pixels wide; whole(page, 3) allows at
// most three digits.
WholeNumberEdit* whole(QWidget* parent, int digits) {
    auto* edit = new WholeNumberEdit(parent);
    edit->setMaxDigits(digits);
    edit->setMaximumWidth(60);
    return edit;
}

// The display format matches the one clearDatabase uses to turn the chosen days into text for the
// server.
QDateEdit* dayPicker(QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// A page of the dialog: its widgets from the top, its own "保存" (or other) button at the foot.
QVBoxLayout* pageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

void finishPage(QVBoxLayout* layout, QPushButton* button) {
    // The stretch takes the free height, so the button row sits at the bottom of the page however
    // many widgets are above it.
    layout->addStretch();
    layout->addLayout(ui::buttonRow({button}));
}

// "保存成功！" of the reminders and the consumption groups: caption 系统提示.
void savedPrompt(QWidget* parent) {
    ui::MessageBox::show(parent, QStringLiteral("系统提示"), QString::fromUtf8(kSaved),
                         QMessageBox::Information, QMessageBox::Ok);
}

// Captions of the lookup checkboxes in position order; position i is character i of the 0/1 string
// kept as SelectTJ, and the last one is the field tied to the ID reader in the constructor.
const char* const kLookupCaptions[kLookupFields] = {"会员卡号", "会员姓名", "姓名简码", "联系电话",
                                                    "证件号码", "联系地址", "备注信息", "ID卡内号"};

} // namespace

// Every page is built before the connects below, because the switches they link come from
// different builders: CheckBox_IcRead from the consumption page, CheckBox_IC from the IC page and
// the lookup fields from the lookup page. The widgets are left unfilled here; openOtherSettings
// calls load() afterwards.
TFqtsz::TFqtsz(QWidget* parent)
    : QDialog(parent), Pages(new QTabWidget(this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("Fqtsz"));
    setWindowTitle(QStringLiteral("其它设置"));
    Pages->addTab(buildReminders(), QStringLiteral("提醒设置"));
    Pages->addTab(buildConsume(), QStringLiteral("消费设置"));
    Pages->addTab(buildLookup(), QStringLiteral("消费查询设置"));
    Pages->addTab(buildIcCard(), QStringLiteral("IC卡设置"));
    // The page is kept so load() can enable or disable it as a whole.
    Page_AutoCode = buildAutoCode();
    Pages->addTab(Page_AutoCode, QStringLiteral("会员自动编号"));
    Pages->addTab(buildClearing(), QStringLiteral("清除数据库"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(ui::buttonRow({Button_Exit}));
    // One switch shown on two pages; the ID reader carries its lookup field along.
    connect(CheckBox_IC, &QCheckBox::toggled, CheckBox_IcRead, &QCheckBox::setChecked);
    // QCheckBox emits toggled only when its state changes, so the mirrored pair settles after one
    // round instead of looping.
    connect(CheckBox_IcRead, &QCheckBox::toggled, CheckBox_IC, &QCheckBox::setChecked);
    // One way only: switching the ID reader sets the last lookup field to match, but that field
    // can still be changed on its own.
    connect(CheckBox_UseId, &QCheckBox::toggled, CheckBox_Fields[kLookupFields - 1], &QCheckBox::setChecked);
    connect(Button_Exit, &QPushButton::clicked, this, &TFqtsz::reject);
    setMinimumSize(560, 420);
}

QWidget* TFqtsz::buildReminders() {
    auto* page = new QWidget(this);
    CheckBox_Birthday = box("启用会员生日提醒", page);
    Edit_UpDay = whole(page, 3);
    CheckBox_Everyday = box("系统运行时显示每日提醒", page);
    CheckBox_Telephone = box("启用来电显示提示", page);
    CheckBox_SmsPrompt = box("发送短信时显示提示窗口", page);
    Edit_TelephonePorts = new QLineEdit(page);
    Edit_TelephonePorts->setPlaceholderText(QStringLiteral("/dev/ttyACM0"));
    Edit_TelephonePorts->setMinimumWidth(220);
    Edit_TelephonePorts->setToolTip(QStringLiteral("来电显示调制解调器的串口，多条线路用逗号分隔"));
    Button_SaveReminders = ui::plainButton(QStringLiteral("保存"), page);
    auto* layout = pageLayout(page);
    // The row holds the checkbox first; inserting at 1, 2 and 3 puts the leading label, the day
    // count and the trailing label after it in that order.
    auto* birthday = between(QString(), CheckBox_Birthday, {}, page);
    birthday->insertWidget(1, new QLabel(QStringLiteral("生日前"), page));
    birthday->insertWidget(2, Edit_UpDay);
    birthday->insertWidget(3, new QLabel(QStringLiteral("天提醒"), page));
    layout->addLayout(birthday);
    for (QCheckBox* b : {CheckBox_Everyday, CheckBox_Telephone, CheckBox_SmsPrompt})
        layout->addWidget(b);
    // The port row is placed just before the SMS prompt box, which puts it directly under the
    // caller-ID switch.
    layout->insertLayout(layout->indexOf(CheckBox_SmsPrompt),
                         between(QStringLiteral("来电显示串口："), Edit_TelephonePorts, {}, page));
    finishPage(layout, Button_SaveReminders);
    // clicked, unlike toggled, is not sent by setChecked, so load() does not move the focus; only
    // a user's tick does.
    connect(CheckBox_Birthday, &QCheckBox::clicked, this, [this](bool on) {
        if (on) Edit_UpDay->setFocus();
    });
    connect(Button_SaveReminders, &QPushButton::clicked, this, &TFqtsz::saveReminders);
    return page;
}

QWidget* TFqtsz::buildConsume() {
    auto* page = new QWidget(this);
    Edit_Digits = whole(page, 1);
    // Two decimals are shown until load() puts in the stored count.
    Edit_Digits->setValue(2);
    Edit_Integral = whole(page, 6);
    Edit_CountLimit = whole(page, 3);
    CheckBox_ModMoney = box("会员消费时允许修改消费金额", page);
    CheckBox_MinusStock = box("库存为0时允许销售", page);
    CheckBox_AddConsume = box("本次积分剩余金额累计到下次消费", page);
    CheckBox_ClearMember = box("会员消费完后自动清除会员信息", page);
    CheckBox_OnlyBrush = box("会员只能刷卡消费", page);
    CheckBox_UseId = box("启用ID读卡器", page);
    CheckBox_IcRead = box("读卡时使用IC卡", page);
    CheckBox_ShowDate = box("登录时显示系统时间", page);
    CheckBox_IntConsume = box("会员消费时可以使用积分", page);
    Button_SaveConsume = ui::plainButton(QStringLiteral("保存"), page);

    auto* layout = pageLayout(page);
    layout->addLayout(
        between(QStringLiteral("会员结帐时金额保留"), Edit_Digits, QStringLiteral("位小数"), page));
    auto* points = between(QString(), CheckBox_IntConsume, {}, page);
    points->insertWidget(1, Edit_Integral);
    points->insertWidget(2, new QLabel(QStringLiteral("积分等价于1元"), page));
    layout->addLayout(points);
    layout->addLayout(
        between(QStringLiteral("计次卡会员每天限制刷卡"), Edit_CountLimit, QStringLiteral("次"), page));
    auto* flags = new QGridLayout;
    const QList<QCheckBox*> boxes = {CheckBox_ModMoney,    CheckBox_MinusStock, CheckBox_AddConsume,
                                     CheckBox_ClearMember, CheckBox_OnlyBrush,  CheckBox_UseId,
                                     CheckBox_IcRead,      CheckBox_ShowDate};
    // Two columns filled row by row: box i goes to row i / 2, column i % 2, so CheckBox_UseId at
    // index 5 lands in row 2, column 1.
    for (int i = 0; i < boxes.size(); ++i)
        flags->addWidget(boxes[i], i / 2, i % 2);
    layout->addLayout(flags);
    finishPage(layout, Button_SaveConsume);

    // toggled also fires from load()'s setChecked, so the edit is enabled or cleared there too;
    // switching off sets the amount back to 0.
    connect(CheckBox_IntConsume, &QCheckBox::toggled, this, [this](bool on) {
        Edit_Integral->setEnabled(on);
        if (on) {
            Edit_Integral->setFocus();
        } else {
            Edit_Integral->setValue(0);
        }
    });
    // The box starts unchecked and toggled fires only on a change, so the edit has to be disabled
    // here by hand.
    Edit_Integral->setEnabled(false);
    connect(Button_SaveConsume, &QPushButton::clicked, this, &TFqtsz::saveConsume);
    return page;
}

QWidget* TFqtsz::buildLookup() {
    auto* page = new QWidget(this);
    auto* group = new QGroupBox(QStringLiteral("消费查询设置"), page);
    auto* note = new QLabel(
        QStringLiteral("选择会员消费时查询会员的条件，选择的条件越多查询越慢，请根据自己的需要来选择"),
        group);
    note->setWordWrap(true);
    auto* grid = new QGridLayout(group);
    grid->addWidget(note, 0, 0, 1, 4);
    for (int i = 0; i < kLookupFields; ++i) {
        // Below the note row, four per row: field i goes to row 1 + i / 4, column i % 4, so field
        // 5 sits in row 2, column 1.
        CheckBox_Fields[std::size_t(i)] = box(kLookupCaptions[i], group);
        grid->addWidget(CheckBox_Fields[std::size_t(i)], 1 + i / 4, i % 4);
    }
    CheckBox_Blur = box("会员刷卡时使用模糊查询(不启用模糊查询时只查询会员卡号)", page);
    Button_SaveLookup = ui::plainButton(QStringLiteral("保存"), page);
    auto* layout = pageLayout(page);
    layout->addWidget(group);
    layout->addWidget(CheckBox_Blur);
    finishPage(layout, Button_SaveLookup);
    connect(Button_SaveLookup, &QPushButton::clicked, this, &TFqtsz::saveLookup);
    return page;
}

QWidget* TFqtsz::buildIcCard() {
    auto* page = new QWidget(this);
    CheckBox_IC = box("启用IC卡", page);
    ComboBox_IcKind = new QComboBox(page);
    // The item index is the kind value that is saved and compared with CardKind::M1 by the hint
    // and password-length code, so the items must stay in this order.
    ComboBox_IcKind->addItems({QStringLiteral("4442卡"), QStringLiteral("M1卡")});
    ComboBox_IcPort = new QComboBox(page);
    // The port is likewise stored as the item index.
    ComboBox_IcPort->addItems(
        {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("USB")});
    Edit_IcPassword = new QLineEdit(page);
    Edit_IcPassword->setEchoMode(QLineEdit::Password);
    Label_ReaderHint = new QLabel(readerHintAtOpen(), page);
    // The hints start for kind 0; activated is emitted only by a user's choice, not by load()'s
    // setCurrentIndex, so they change only when the user picks a kind.
    Label_PasswordHint = new QLabel(passwordHint(0), page);
    for (QLabel* hint : {Label_ReaderHint, Label_PasswordHint}) {
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color:#b00000;"));
    }
    Button_SaveIc = ui::plainButton(QStringLiteral("保存"), page);
    auto* layout = pageLayout(page);
    layout->addWidget(CheckBox_IC);
    layout->addLayout(between(QStringLiteral("选择IC卡类型："), ComboBox_IcKind, {}, page));
    layout->addLayout(between(QStringLiteral("读卡器端口："), ComboBox_IcPort, {}, page));
    layout->addLayout(between(QStringLiteral("IC卡密码："), Edit_IcPassword, {}, page));
    layout->addWidget(Label_ReaderHint);
    layout->addWidget(Label_PasswordHint);
    finishPage(layout, Button_SaveIc);
    connect(ComboBox_IcKind, &QComboBox::activated, this, &TFqtsz::showIcKind);
    connect(Button_SaveIc, &QPushButton::clicked, this, &TFqtsz::saveIcCard);
    return page;
}

QWidget* TFqtsz::buildAutoCode() {
    auto* page = new QWidget(this);
    CheckBox_AutoCode = box("新增会员时自动生成会员卡号", page);
    Edit_AutoCodeLen = whole(page, 1);
    Button_SaveAutoCode = ui::plainButton(QStringLiteral("保存"), page);
    auto* layout = pageLayout(page);
    layout->addWidget(CheckBox_AutoCode);
    layout->addLayout(
        between(QStringLiteral("会员卡号长度"), Edit_AutoCodeLen,
                QStringLiteral("位（%1至%2位）").arg(kAutoCodeMinLength).arg(kAutoCodeMaxLength), page));
    finishPage(layout, Button_SaveAutoCode);
    connect(CheckBox_AutoCode, &QCheckBox::toggled, Edit_AutoCodeLen, &QWidget::setEnabled);
    connect(Button_SaveAutoCode, &QPushButton::clicked, this, &TFqtsz::saveAutoCode);
    return page;
}

QWidget* TFqtsz::buildClearing() {
    auto* page = new QWidget(this);
    RadioButton_Init = new QRadioButton(QStringLiteral("初始化数据库"), page);
    RadioButton_Points = new QRadioButton(QStringLiteral("清除会员积分和累计消费"), page);
    RadioButton_Records = new QRadioButton(QStringLiteral("清除营业记录"), page);
    Date_From = dayPicker(page);
    Date_To = dayPicker(page);
    Button_Clear = ui::plainButton(QStringLiteral("开始清除"), page);
    auto* layout = pageLayout(page);
    for (const char* warning :
         {"初始化数据库会把所有的数据清除掉，删除后数据将无法恢复", "清除后积分和累计消费为0",
          "该功能只有admin用户才有权使用，清除数据库之前请先备份数据库。"}) {
        auto* label = new QLabel(QString::fromUtf8(warning), page);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color:#b00000;"));
        layout->addWidget(label);
    }
    for (QRadioButton* r : {RadioButton_Init, RadioButton_Points, RadioButton_Records})
        layout->addWidget(r);
    auto* range = new QHBoxLayout;
    // Indented so the date range reads as belonging to the radio buttons above it.
    range->setContentsMargins(20, 0, 0, 0);
    range->addWidget(new QLabel(QStringLiteral("从"), page));
    range->addWidget(Date_From);
    range->addWidget(new QLabel(QStringLiteral("至"), page));
    range->addWidget(Date_To);
    range->addStretch();
    layout->addLayout(range);
    finishPage(layout, Button_Clear);
    // Checking 初始化数据库 below does not toggle the records button, which is already off, so the
    // pickers are disabled by hand after it.
    connect(RadioButton_Records, &QRadioButton::toggled, Date_From, &QWidget::setEnabled);
    connect(RadioButton_Records, &QRadioButton::toggled, Date_To, &QWidget::setEnabled);
    RadioButton_Init->setChecked(true);
    Date_From->setEnabled(false);
    Date_To->setEnabled(false);
    connect(Button_Clear, &QPushButton::clicked, this, &TFqtsz::clearDatabase);
    return page;
}

void TFqtsz::showIcKind(int kind) {
    Label_ReaderHint->setText(readerHint(kind));
    Label_PasswordHint->setText(passwordHint(kind));
}

void TFqtsz::load() {
    DataSet row;
    // One settings row from the server; groupsFromRow falls back to defaults when the result is
    // empty.
    Select_SQL(QString::fromLatin1(kSettingsSql), row);
    const Groups g = groupsFromRow(row);

    CheckBox_Birthday->setChecked(g.reminders.birthday);
    Edit_UpDay->setValue(g.reminders.daysAhead);
    CheckBox_Everyday->setChecked(g.reminders.everyday);
    CheckBox_Telephone->setChecked(g.reminders.telephone);
    // The SMS prompt and the caller-ID ports come from this workstation's files, not from the
    // server row.
    CheckBox_SmsPrompt->setChecked(smsPromptFromIni());
    Edit_TelephonePorts->setText(devices::callerIdPortsText(sysSetupIni2()));

    const Consume& c = g.consume;
    CheckBox_ModMoney->setChecked(c.modMoney);
    CheckBox_MinusStock->setChecked(c.minusStock);
    CheckBox_AddConsume->setChecked(c.addConsume);
    Edit_Digits->setValue(c.decimalDigits);
    CheckBox_ClearMember->setChecked(c.clearMember);
    CheckBox_OnlyBrush->setChecked(c.onlyBrush);
    CheckBox_ShowDate->setChecked(c.showDate);
    CheckBox_IntConsume->setChecked(c.intConsume);
    Edit_Integral->setEnabled(c.intConsume);
    // Set after setChecked, whose toggled handler may have just zeroed the edit.
    Edit_Integral->setValue(c.integral);
    Edit_CountLimit->setValue(c.countLimit);

    // The boxes' current states are passed so that an empty SelectTJ leaves them as they are,
    // which on the first load means all unchecked.
    std::array<bool, kLookupFields> current{};
    for (std::size_t i = 0; i < current.size(); ++i)
        current[i] = CheckBox_Fields[i]->isChecked();
    const auto fields = lookupFields(SelectTJ, current);
    for (std::size_t i = 0; i < fields.size(); ++i)
        CheckBox_Fields[i]->setChecked(fields[i]);
    CheckBox_Blur->setChecked(g.lookup.blurQuery);
    // After the lookup fields: the ID reader carries its own field along when it is switched.
    CheckBox_UseId->blockSignals(true);
    // With signals blocked, the mirror to the last lookup field does not fire, so that field keeps
    // the value just taken from SelectTJ.
    CheckBox_UseId->setChecked(c.useId);
    CheckBox_UseId->blockSignals(false);

    // The IC page is filled from the workstation's file rather than from the row's IC columns.
    showIcFromFile();

    CheckBox_AutoCode->setChecked(g.autoCode.on);
    Edit_AutoCodeLen->setValue(g.autoCode.length);
    Edit_AutoCodeLen->setEnabled(g.autoCode.on);
    Page_AutoCode->setEnabled(g.autoCode.known);

    // Default clearing range: from one month before today up to today.
    const auto [from, to] = clearRangeAtOpen(QDate::currentDate());
    Date_From->setDate(from);
    Date_To->setDate(to);
}

void TFqtsz::showIcFromFile() {
    IcCard ic;
    // If icFromIni throws, ic is never assigned, so every field keeps its default, not only the
    // password; the notice adds the exception text after the prompt.
    try {
        ic = icFromIni();
    } catch (const std::exception& e) {
        // A password that does not unscramble is shown empty: the operator types it again.
        ui::MessageBox::notice(this, QStringLiteral("IC卡密码无法读出，请重新输入！\n") +
                                         QString::fromUtf8(e.what()));
        ic.password.clear();
    }
    CheckBox_IC->setChecked(ic.enabled);
    ComboBox_IcKind->setCurrentIndex(ic.kind);
    ComboBox_IcPort->setCurrentIndex(ic.port);
    Edit_IcPassword->setText(ic.password);
}

Reminders TFqtsz::reminders() const {
    Reminders r;
    r.birthday = CheckBox_Birthday->isChecked();
    // The day count is sent as 0 while the reminder is off, the same rule groupsFromRow applies
    // when reading.
    r.daysAhead = r.birthday ? Edit_UpDay->value() : 0;
    r.everyday = CheckBox_Everyday->isChecked();
    r.telephone = CheckBox_Telephone->isChecked();
    r.smsPrompt = CheckBox_SmsPrompt->isChecked();
    return r;
}

Consume TFqtsz::consume() const {
    Consume c;
    c.modMoney = CheckBox_ModMoney->isChecked();
    c.minusStock = CheckBox_MinusStock->isChecked();
    c.addConsume = CheckBox_AddConsume->isChecked();
    c.decimalDigits = Edit_Digits->value();
    c.clearMember = CheckBox_ClearMember->isChecked();
    c.onlyBrush = CheckBox_OnlyBrush->isChecked();
    c.useId = CheckBox_UseId->isChecked();
    // The blur switch is read from the lookup page, so saving consumption also sends that page's
    // current blur setting.
    c.blurQuery = CheckBox_Blur->isChecked();
    c.showDate = CheckBox_ShowDate->isChecked();
    c.intConsume = CheckBox_IntConsume->isChecked();
    // As with daysAhead, the points rate is 0 whenever points may not be used.
    c.integral = c.intConsume ? Edit_Integral->value() : 0;
    c.countLimit = Edit_CountLimit->value();
    return c;
}

Lookup TFqtsz::lookup() const {
    Lookup l;
    for (std::size_t i = 0; i < l.fields.size(); ++i)
        l.fields[i] = CheckBox_Fields[i]->isChecked();
    l.blurQuery = CheckBox_Blur->isChecked();
    return l;
}

IcCard TFqtsz::icCard() const {
    return {CheckBox_IC->isChecked(), ComboBox_IcKind->currentIndex(), ComboBox_IcPort->currentIndex(),
            Edit_IcPassword->text()};
}

AutoCode TFqtsz::autoCode() const {
    AutoCode a;
    // Always true here, because load() disables the page when the setting is not known.
    a.known = true;
    a.on = CheckBox_AutoCode->isChecked();
    a.length = Edit_AutoCodeLen->value();
    return a;
}

bool TFqtsz::accepted(int result, const QString& resultText) {
    // Any non-zero answer is a refusal; resultText, when given, goes along to build the reason.
    if (result == 0) return true;
    showServerRefusal(operators::refusalReason(result, resultText));
    return false;
}

void TFqtsz::saveReminders() {
    const Reminders r = reminders();
    Result_Str.clear();
    // The server is asked first; the running client's values and the workstation files change only
    // after it accepts.
    if (!guardedCall([&](TServerMethods1Client& s) {
            return s.SaveSetting1(r.birthday, r.daysAhead, r.everyday, r.telephone, r.smsPrompt);
        }) ||
        !accepted(iRet))
        return;
    applyReminders(r);
    writeSmsPromptToIni(r.smsPrompt);
    // The caller-ID ports belong to this workstation, so they are written to its file and not sent
    // to the server.
    IniFile station = sysSetupIni2();
    devices::writeCallerIdPortsText(station, Edit_TelephonePorts->text());
    savedPrompt(this);
}

void TFqtsz::saveConsume() {
    const Consume c = consume();
    if (!guardedCall([&](TServerMethods1Client& s) {
            // Result_Str is handed to the call and then to accepted, so a refusal can show the
            // text it holds.
            return s.SaveConsumeSettings(Result_Str, c.modMoney, c.minusStock, c.addConsume, c.decimalDigits,
                                         c.clearMember, c.onlyBrush, c.useId, c.blurQuery, c.showDate,
                                         c.intConsume, c.integral, c.countLimit);
        }) ||
        !accepted(iRet, Result_Str))
        return;
    applyConsume(c);
    savedPrompt(this);
}

void TFqtsz::saveLookup() {
    const Lookup l = lookup();
    // Checked before any call; a refused group sends nothing to the server.
    if (const auto problem = lookupProblem(l)) {
        ui::MessageBox::notice(this, *problem);
        return;
    }
    // The fields go to the server as one '1' or '0' per box.
    const QString text = lookupText(l);
    if (!guardedCall([&](TServerMethods1Client& s) { return s.SaveSetting3(text, l.blurQuery); }) ||
        !accepted(iRet))
        return;
    applyLookup(l);
    ui::MessageBox::notice(this, QString::fromUtf8(kSaveDone));
}

void TFqtsz::saveIcCard() {
    const IcCard ic = icCard();
    if (const auto problem = icProblem(ic)) {
        ui::MessageBox::notice(this, *problem);
        Edit_IcPassword->setFocus();
        return;
    }
    // Scrambled once; the same text goes to the server and to the workstation file.
    const QString scrambled = scrambledIcPassword(ic.password);
    if (!guardedCall([&](TServerMethods1Client& s) {
            return s.SaveSetting4(ic.enabled, ic.kind, ic.port, scrambled);
        }) ||
        !accepted(iRet))
        return;
    writeIcToIni(ic, scrambled);
    ui::MessageBox::notice(this, QString::fromUtf8(kSaveDone));
}

void TFqtsz::saveAutoCode() {
    const AutoCode a = autoCode();
    if (const auto problem = autoCodeProblem(a)) {
        ui::MessageBox::notice(this, *problem);
        Edit_AutoCodeLen->setFocus();
        return;
    }
    if (!guardedCall(
            [&](TServerMethods1Client& s) { return s.SaveMemberAutoCodeSet(a.on ? 1 : 0, a.length); }) ||
        !accepted(iRet))
        return;
    ui::MessageBox::notice(this, QString::fromUtf8(kSaved));
}

// Initialise is the fallback when neither of the other two buttons is checked.
ClearMode TFqtsz::clearMode() const {
    if (RadioButton_Points->isChecked()) return ClearMode::PointsAndTotals;
    if (RadioButton_Records->isChecked()) return ClearMode::BusinessRecords;
    return ClearMode::Initialise;
}

void TFqtsz::clearDatabase() {
    // The rights check comes before the confirmation, so an operator other than kAdminOperator is
    // never asked.
    if (!mayClearDatabase(Czy)) {
        ui::MessageBox::show(this, QStringLiteral("提示"), QString::fromUtf8(kAdminOnly),
                             QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    if (!ui::MessageBox::question(this, QString::fromUtf8(kClearQuestion))) return;
    const int mode = int(clearMode());
    // Both dates are formatted and sent whatever mode is chosen.
    const QString from = Date_From->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = Date_To->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!guardedCall([&](TServerMethods1Client& s) { return s.ClearDatabase(mode, from, to, Czy); })) return;
    // Here only a negative iRet is a refusal, unlike accepted(), where any non-zero value is.
    if (iRet < 0) {
        showServerRefusal(operators::refusalReason(iRet));
        return;
    }
    ui::MessageBox::notice(this, QStringLiteral("删除完成！"));
}

void openOtherSettings(QWidget* parent) {
    TFqtsz screen(parent);
    // load() comes after construction because the constructor only builds the widgets.
    screen.load();
    ui::Modal::exec(screen);
}

} // namespace vs::client

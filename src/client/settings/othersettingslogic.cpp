/*
 * Converts the other-settings groups between where they are kept: a server settings row read into
 * Groups, the running client's globals set by the apply functions, each of which ends by
 * announcing the change, and the workstation ini files that hold the SMS prompt and the IC card.
 * The check functions return a message when the input must be refused and nothing when it passes.
 * The dialog runs them before calling the server and writes globals or ini files only after the
 * server accepts. The lookup fields travel as a string of '1' and '0' characters, written and read
 * by the same position rule.
 */
#include "othersettingslogic.h"

#include "common/operatorrights.h"
#include "shell/cardsettings.h"
#include "shell/workstation.h"

#include <algorithm>

namespace vs::client::othersettings {

namespace {

const QString kIcSection = QStringLiteral("IC");
const QString kSmsSection = QStringLiteral("SMS");

// The factory code of a card kind: three bytes 0xFF for the SLE 4442, six for an M1 card.
int factoryCodeBytes(int kind) {
    return kind == int(CardKind::M1) ? 6 : 3;
}

} // namespace

// One character per lookup field in order: fields on, off, on with the rest off give "101"
// followed by a '0' for each remaining field.
QString lookupText(const Lookup& l) {
    QString text;
    for (bool on : l.fields)
        text += on ? u'1' : u'0';
    return text;
}

std::array<bool, kLookupFields> lookupFields(const QString& selectTJ,
                                             const std::array<bool, kLookupFields>& current) {
    // An empty stored string keeps the boxes as they are; otherwise field i is on only when
    // character i is '1', and fields past the string's end stay off, so "1010" turns on fields 0
    // and 2.
    if (selectTJ.isEmpty()) return current;
    std::array<bool, kLookupFields> out{};
    for (int i = 0; i < kLookupFields && i < selectTJ.size(); ++i)
        out[std::size_t(i)] = selectTJ[i] == u'1';
    return out;
}

std::optional<QString> lookupProblem(const Lookup& l) {
    // Blur search needs at least one field; with blur off, choosing no field is allowed.
    const bool any = std::find(l.fields.begin(), l.fields.end(), true) != l.fields.end();
    if (l.blurQuery && !any) return QStringLiteral("请选择查询条件！");
    return std::nullopt;
}

std::optional<QString> icProblem(const IcCard& ic) {
    // Nothing is checked while the card is off, so an empty password can then be saved.
    if (!ic.enabled) return std::nullopt;
    if (ic.password.isEmpty()) return QStringLiteral("IC卡密码不能为空，请重新输入！");
    // Two hex characters per factory-code byte: 12 for an M1 card, 6 for any other kind.
    const int length = factoryCodeBytes(ic.kind) * 2;
    if (ic.password.size() != length) return QStringLiteral("IC卡密码必须是%1位，请重新输入！").arg(length);
    return std::nullopt;
}

QString readerHintAtOpen() {
    return QStringLiteral("4442读卡器的型号是：明华RD-EB；M1读卡器的型号是KRF-35。读卡快捷键为：F12");
}

QString readerHint(int kind) {
    return kind == int(CardKind::M1)
               ? QStringLiteral("M1读卡器的型号是KRF-35或RF-EYE-U010。读卡快捷键为：F12")
               : QStringLiteral("4442读卡器的型号是：明华RD-EB。读卡快捷键为：F12");
}

QString passwordHint(int kind) {
    const int bytes = factoryCodeBytes(kind);
    // For a kind other than M1 the hint shows six 'f' characters and the length 6.
    return QStringLiteral("原始密码为：") + QString(bytes * 2, u'f') +
           QStringLiteral("，长度必须是%1位。").arg(bytes * 2);
}

std::optional<QString> autoCodeProblem(const AutoCode& a) {
    if (a.length < kAutoCodeMinLength || a.length > kAutoCodeMaxLength)
        return QStringLiteral("会员卡号长度必须在%1到%2位之间！")
            .arg(kAutoCodeMinLength)
            .arg(kAutoCodeMaxLength);
    return std::nullopt;
}

namespace {

// A missing row or column reads as false here and as the given fallback in number(), so an empty
// query result yields defaults.
bool flag(DataSet& row, const char16_t* f) {
    return !row.isEmpty() && row.hasField(QStringView(f)) && row.field(QStringView(f)).asBoolean();
}
int number(DataSet& row, const char16_t* f, int absent = 0) {
    return !row.isEmpty() && row.hasField(QStringView(f)) ? row.field(QStringView(f)).asInteger() : absent;
}

} // namespace

Groups groupsFromRow(DataSet& row) {
    if (!row.isEmpty()) row.first();
    Groups g;
    g.reminders.birthday = flag(row, u"Birthday");
    g.reminders.daysAhead = g.reminders.birthday ? number(row, u"UpDay") : 0;
    g.reminders.everyday = flag(row, u"Everyday");
    g.reminders.telephone = flag(row, u"Telephone");
    g.reminders.smsPrompt = flag(row, u"SMS_TX");

    Consume& c = g.consume;
    c.modMoney = flag(row, u"ModMoney");
    c.minusStock = flag(row, u"MinusStock");
    c.addConsume = flag(row, u"AddConsume");
    c.decimalDigits = number(row, u"Decimal_Digits", c.decimalDigits);
    c.clearMember = flag(row, u"Clear_Member");
    c.onlyBrush = flag(row, u"Only_Brush");
    c.useId = flag(row, u"Use_ID");
    c.blurQuery = flag(row, u"BlurQuery");
    c.showDate = flag(row, u"Show_Date");
    c.intConsume = flag(row, u"Int_Consume");
    c.integral = c.intConsume ? number(row, u"Integral") : 0;
    c.countLimit = number(row, u"jckxz");

    // The lookup group's blur flag comes from the same column as the consumption group's; the
    // lookup fields are not set here.
    g.lookup.blurQuery = c.blurQuery;
    g.icFlags.enabled = flag(row, u"IC");
    g.icFlags.kind = number(row, u"IC_LX");
    g.icFlags.port = number(row, u"IC_DK");
    g.autoCode = memberAutoCode(row);
    return g;
}

void applyReminders(const Reminders& r) {
    // One global holds both: the day count while the reminder is on, 0 while it is off.
    Birthday = r.birthday ? r.daysAhead : 0;
    Everyday = r.everyday;
    Telephone = r.telephone;
    SMS_TX = r.smsPrompt;
    announceParametersChanged();
}

void applyConsume(const Consume& c) {
    Use_ID = c.useId;
    BlurQuery = c.blurQuery;
    jckxz = c.countLimit;
    ModMoney = c.modMoney;
    Decimal_Digits = c.decimalDigits;
    AddConsume = c.addConsume;
    Only_Brush = c.onlyBrush;
    Int_Consume = c.intConsume;
    Integral = c.integral;
    MinusStock = c.minusStock;
    Clear_Member = c.clearMember;
    // MemberPrompt is rebuilt after Use_ID and Only_Brush take their new values, and
    // announceParametersChanged runs last, once everything is in place.
    MemberPrompt = memberPromptText(Use_ID, BlurQuery, Only_Brush);
    announceParametersChanged();
}

void applyLookup(const Lookup& l) {
    SelectTJ = lookupText(l);
    BlurQuery = l.blurQuery;
    MemberPrompt = memberPromptText(Use_ID, BlurQuery, Only_Brush);
    announceParametersChanged();
}

bool smsPromptFromIni() {
    // The stored key is the inverse of the prompt: SMS_Send true means no prompt, and a missing
    // key means the prompt is shown.
    return !sysSetupIni().readBool(kSmsSection, QStringLiteral("SMS_Send"), false);
}

void writeSmsPromptToIni(bool prompt) {
    IniFile ini = sysSetupIni();
    ini.writeBool(kSmsSection, QStringLiteral("SMS_Send"), !prompt);
}

IcCard icFromIni() {
    const IniFile ini = sysSetupIni2();
    IcCard ic;
    ic.enabled = ini.readBool(kIcSection, QStringLiteral("ICzt"), false);
    ic.kind = ini.readInteger(kIcSection, QStringLiteral("IClx"), 0);
    ic.port = ini.readInteger(kIcSection, QStringLiteral("ICdk"), 0);
    ic.password = plainIcPassword(ini.readString(kIcSection, QStringLiteral("ICPWD")));
    return ic;
}

void writeIcToIni(const IcCard& ic, const QString& scrambledPassword) {
    IniFile ini = sysSetupIni2();
    ini.writeBool(kIcSection, QStringLiteral("ICzt"), ic.enabled);
    ini.writeInteger(kIcSection, QStringLiteral("IClx"), ic.kind);
    ini.writeInteger(kIcSection, QStringLiteral("ICdk"), ic.port);
    ini.writeString(kIcSection, QStringLiteral("ICPWD"), scrambledPassword);
}

bool mayClearDatabase(const QString& signedIn) {
    // QString comparison is case-sensitive, so the name must match kAdminOperator exactly.
    return signedIn == kAdminOperator;
}

std::pair<QDate, QDate> clearRangeAtOpen(const QDate& today) {
    // QDate moves a day that the earlier month lacks to that month's last day.
    return {today.addMonths(-1), today};
}

} // namespace vs::client::othersettings

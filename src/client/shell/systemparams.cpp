/*
 * Holds the shop-wide parameters as globals and fills them from the database. Load_Xtcs first
 * switches off special prices and double points whose end date has passed. It then calls the
 * server, and only if that succeeds reads Sys_Setup and Integral into the globals. It copies the
 * card-reader settings into the workstation's ini file and announces the change through the shared
 * ParameterEvents object. The header's other helpers compute the member prompt and automatic
 * member numbers.
 */
#include "systemparams.h"

#include "common/datetext.h"
#include "common/sqlquote.h"
#include "gateway.h"
#include "serverlink.h"
#include "workstation.h"

namespace vs::client {

// These defaults hold until Load_Xtcs succeeds. They also remain after an early return.
bool Use_ID = false;
int Birthday = 0;
bool Everyday = false;
bool BlurQuery = false;
bool Telephone = false;
bool SMS_TX = false;
bool ModMoney = false;
int Decimal_Digits = 0;
bool AddConsume = false;
bool Clear_Member = false;
bool Only_Brush = false;
bool Int_Consume = false;
int Integral = 0;
bool MinusStock = false;
QString SelectTJ;
int jckxz = 0;
int M_Integral = 0;
Currency IntegralMoney;
bool Diploid = false;
int Integral_Mod = 0;
bool Djq_jf = false;
QString SQL_Member;
QString MemberPrompt;

namespace {

// The text starts and ends with a blank, so callers can append a WHERE clause directly.
const QString kSqlMemberText = QStringLiteral(
    " select "
    "M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,"
    "M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,"
    "Remain_Money,OpenID,NickName from Member ");

// Copies the Sys_Setup row into the globals and the IC section of Sys_Setup.ini.
void applySysSetup(DataSet& ds) {
    // An empty result gives false, 0 and "", so a missing Sys_Setup row resets every parameter
    // instead of keeping old values.
    auto flag = [&](const char16_t* f) { return !ds.isEmpty() && ds.field(QStringView(f)).asBoolean(); };
    auto number = [&](const char16_t* f) { return ds.isEmpty() ? 0 : ds.field(QStringView(f)).asInteger(); };
    auto text = [&](const char16_t* f) {
        return ds.isEmpty() ? QString() : ds.field(QStringView(f)).asString();
    };
    Use_ID = flag(u"Use_ID");
    // The number of days ahead (UpDay) is used only when the birthday flag is on; otherwise the
    // value is 0.
    Birthday = flag(u"Birthday") ? number(u"UpDay") : 0;
    Everyday = flag(u"Everyday");
    BlurQuery = flag(u"BlurQuery");
    Telephone = flag(u"Telephone");
    SMS_TX = flag(u"SMS_TX");
    ModMoney = flag(u"ModMoney");
    Decimal_Digits = number(u"Decimal_Digits");
    AddConsume = flag(u"AddConsume");
    Clear_Member = flag(u"Clear_Member");
    Only_Brush = flag(u"Only_Brush");
    // This must come after Use_ID, BlurQuery and Only_Brush are assigned, because the prompt is
    // built from them.
    MemberPrompt = memberPromptText(Use_ID, BlurQuery, Only_Brush);
    Int_Consume = flag(u"Int_Consume");
    Integral = number(u"Integral");
    MinusStock = flag(u"MinusStock");
    SelectTJ = text(u"SelectTJ");
    jckxz = number(u"jckxz");

    // Every start mirrors the shop's card-reader settings into this workstation.
    IniFile ini = sysSetupIni2();
    const QString ic = QStringLiteral("IC");
    ini.writeBool(ic, QStringLiteral("ICzt"), flag(u"IC"));
    ini.writeInteger(ic, QStringLiteral("IClx"), number(u"IC_LX"));
    ini.writeInteger(ic, QStringLiteral("ICdk"), number(u"IC_DK"));
    ini.writeString(ic, QStringLiteral("ICPWD"), text(u"IC_MM"));
}

// Without an Integral row, every points setting is reset to off or zero.
void applyIntegral(DataSet& ds, const QString& today) {
    if (ds.isEmpty()) {
        M_Integral = 0;
        IntegralMoney = {};
        Diploid = false;
        Integral_Mod = 0;
        Djq_jf = false;
        return;
    }
    M_Integral = ds.field(u"Formula").asInteger();
    IntegralMoney = ds.field(u"UseIntegral").asBoolean() ? ds.field(u"Integral").asCurrency() : Currency();
    // Double points that start after today are not on yet.
    Diploid = ds.field(u"Diploid").asBoolean() && !(ds.field(u"DateTime1").asString() > today);
    Integral_Mod = ds.field(u"Integral_Mod").asInteger();
    Djq_jf = ds.field(u"Djq_jf").asBoolean();
}

} // namespace

const QString& sqlMemberText() {
    return kSqlMemberText;
}

QString memberPromptText(bool useId, bool blurQuery, bool onlyBrush) {
    // Only_Brush wins over Use_ID, and Use_ID wins over BlurQuery. With useId and blurQuery both
    // true, the prompt asks for the card number only.
    if (onlyBrush) return QStringLiteral("请刷卡(F12)：");
    if (useId) return QStringLiteral("请输入会员卡号(F12)：");
    return blurQuery ? QStringLiteral("请输入会员卡号或姓名(F12)：")
                     : QStringLiteral("请输入会员卡号(F12)：");
}

void Load_Xtcs() {
    const QString today = todayText();
    // Special prices and double points whose last day has passed are switched off.
    Exec_SQL(QStringLiteral("update Goods set Price_State=") + sqlBool(false) +
             QStringLiteral(",Special_offer=0 where Date_Time2<") + sqlQuote(today) +
             QStringLiteral(" and Price_State=") + sqlBool(true));
    Exec_SQL(QStringLiteral("update Integral set Diploid=") + sqlBool(false) +
             QStringLiteral(" where DateTime2<") + sqlQuote(today) + QStringLiteral(" and Diploid=") +
             sqlBool(true));

    // When the server call fails or reports non-zero, nothing is loaded or announced, but the two
    // updates above have already run.
    if (!guardedCall([](TServerMethods1Client& s) { return s.Update_Dqhy(Result_Str); })) return;
    if (iRet != 0) {
        showServerRefusal();
        return;
    }

    DataSet ds;
    Select_SQL(
        QStringLiteral(" select Use_ID,Birthday,UpDay,Everyday,BlurQuery,Only_Brush,Int_Consume,ModMoney,"
                       "Decimal_Digits,AddConsume,Clear_Member, Telephone,Integral,MinusStock,SelectTJ,"
                       "SMS_TX,IC,IC_LX,IC_DK,IC_MM,jckxz from Sys_Setup"),
        ds);
    applySysSetup(ds);

    DataSet points;
    Select_SQL(QStringLiteral(
                   "select Formula,UseIntegral,Integral,Diploid,DateTime1,Integral_Mod,Djq_jf from Integral"),
               points);
    applyIntegral(points, today);

    SQL_Member = kSqlMemberText;
    announceParametersChanged();
}

MemberAutoCode memberAutoCode(DataSet& sysSetup) {
    MemberAutoCode a;
    // Both fields must exist in the row. Otherwise the struct keeps its defaults (on, length 5)
    // with known false.
    a.known = !sysSetup.isEmpty() && sysSetup.hasField(u"AutoCode") && sysSetup.hasField(u"AutoCodeLen");
    if (!a.known) return a;
    a.on = sysSetup.field(u"AutoCode").asBoolean();
    a.length = sysSetup.field(u"AutoCodeLen").asInteger();
    return a;
}

QString autoCodeNumber(int next, int length) {
    // Example: 42 with length 5 gives "00042". A number longer than length is not cut, so 123456
    // gives "123456".
    return QString::number(next).rightJustified(length, u'0');
}

ParameterEvents& parameterEvents() {
    // Created on first use. Every caller gets the same object, so listeners and announcers meet on
    // it.
    static ParameterEvents events;
    return events;
}

void announceParametersChanged() {
    Q_EMIT parameterEvents().changed();
}

} // namespace vs::client

// The other-settings screen: SaveSetting1 to SaveSetting4, SaveConsumeSettings, GetOtherSettings,
// GetIntegerSettings, the member auto-numbering (SaveMemberAutoCodeSet, GetAutoCode),
// ClearDatabase and the operation log (GetLog). Saving needs the other-settings right, clearing the
// database is admin's alone, reading the log needs 查看日志; each change is one transaction with
// its Log_Work row. The counter's switches are also read one at a time (GetMinusStock, ...), and
// the points rules are saved whole by SaveSettings_JF, which needs 积分设置.

#include "common/datetext.h"
#include "common/operationlog.h"
#include "server/core/callerrights.h"
#include "server/core/clientsql.h"
#include "server/core/methodsupport.h"
#include "server/members/money.h"
#include "server/methods/methods.h"
#include "server/settings/cleardata.h"
#include "server/settings/shopsettings.h"

namespace vs::server {

namespace {

void requireSettingsRight(CallContext& ctx) {
    requireRight(ctx, RightArea::Sys_Setup, rights::kOtherSettings);
}

// A settings save by an operator with the other-settings right; work answers the log text.
template <typename Work> void saveLogged(CallContext& ctx, Work&& work) {
    requireSettingsRight(ctx);
    writeWorkLog(ctx.db, work(), signedInOperator(ctx));
}

template <typename Work> std::int32_t saved(CallContext& ctx, Work&& work) {
    return withCode(ctx, [&] { saveLogged(ctx, work); });
}

std::int32_t saveSetting1(CallContext& ctx, args::SaveSetting1& a) {
    return saved(ctx, [&] { return settings::saveReminders(ctx.db, {a.b1, a.d1, a.b2, a.b3, a.b4}); });
}

template <typename A> settings::ConsumeSettings consumeSettingsOf(const A& a) {
    settings::ConsumeSettings s;
    s.modMoney = a.ModMoney;
    s.minusStock = a.MinusStock;
    s.addConsume = a.AddConsume;
    s.decimalDigits = a.Decimal_Digits;
    s.clearMember = a.Clear_Member;
    s.onlyBrush = a.Only_Brush;
    s.useId = a.Use_ID;
    s.blurQuery = a.BlurQuery;
    s.showDate = a.Show_Date;
    s.intConsume = a.Int_Consume;
    s.integral = a.Integral;
    return s;
}

// The catalogue's form of the group, without the count-card daily limit.
std::int32_t saveSetting2(CallContext& ctx, args::SaveSetting2& a) {
    const settings::ConsumeSettings s{a.b1, a.b2, a.b3, a.d1, a.b4, a.b5, a.b6, a.b7, a.b8, a.b9, a.d2, {}};
    return saved(ctx, [&] { return settings::saveConsume(ctx.db, s); });
}

std::int32_t saveConsumeSettings(CallContext& ctx, args::SaveConsumeSettings& a) {
    settings::ConsumeSettings s = consumeSettingsOf(a);
    s.dailyCountLimit = a.jckxz;
    return withReason(ctx, a.Result_Str, RefusalResult::Code,
                      [&] { saveLogged(ctx, [&] { return settings::saveConsume(ctx.db, s); }); });
}

std::int32_t saveSetting3(CallContext& ctx, args::SaveSetting3& a) {
    return saved(ctx, [&] { return settings::saveLookup(ctx.db, {a.s1, a.b1}); });
}

// s1 is the card code as the counter scrambled it; the server keeps it as it is.
std::int32_t saveSetting4(CallContext& ctx, args::SaveSetting4& a) {
    return saved(ctx, [&] { return settings::saveCards(ctx.db, {a.b1, a.i1, a.i2, a.s1}); });
}

std::int32_t saveMemberAutoCodeSet(CallContext& ctx, args::SaveMemberAutoCodeSet& a) {
    return saved(ctx, [&] { return settings::saveAutoCode(ctx.db, a.AOn, a.ALen); });
}

std::int32_t getOtherSettings(CallContext& ctx, args::GetOtherSettings& a) {
    a.V = RemoteVariant(settings::otherSettings(ctx.db));
    return kMethodOk;
}

std::int32_t getIntegerSettings(CallContext& ctx, args::GetIntegerSettings& a) {
    a.V = RemoteVariant(settings::integerSettings(ctx.db));
    return kMethodOk;
}

// The next free automatic card number, 0 when auto-numbering is off, negative when none is left.
std::int32_t getAutoCode(CallContext& ctx, args::GetAutoCode&) {
    try {
        return std::int32_t(settings::nextAutoCode(ctx.db));
    } catch (const members::Refused& e) {
        return std::int32_t(e.code());
    }
}

std::int32_t clearDatabase(CallContext& ctx, args::ClearDatabase& a) {
    return withCode(ctx, [&] {
        requireAdmin(ctx);
        writeWorkLog(ctx.db, settings::clearData(ctx.db, a.i1, a.AbDatetime, a.AeDatetime),
                     operatorFor(ctx, a.ACzy));
    });
}

// The log entries the viewer would list for the same period and filter.
std::int32_t getLog(CallContext& ctx, args::GetLog& a) {
    try {
        requireRight(ctx, RightArea::Sys_Setup, rights::kViewLog);
        a.V = RemoteVariant(runClientQuery(ctx.db, operationLogSql(a.AbDatetime, a.AeDatetime, a.Akey)));
        return kMethodOk;
    } catch (const members::Refused& e) {
        return std::int32_t(e.code());
    }
}

// ---- the counter's switches, one at a time -----------------------------------------------------

// One column of the settings row; empty (false, 0) when the row is missing.
QVariant shopSetting(CallContext& ctx, const char* column) {
    return ctx.db.scalar(std::string("select ") + column + " from Sys_Setup");
}

bool shopFlag(CallContext& ctx, const char* column) {
    const QVariant v = shopSetting(ctx, column);
    return !v.isNull() && v.toLongLong() != 0;
}

bool getMinusStock(CallContext& ctx, args::GetMinusStock&) {
    return shopFlag(ctx, "MinusStock");
}

bool getIntConsume(CallContext& ctx, args::GetInt_Consume&) {
    return shopFlag(ctx, "Int_Consume");
}

bool isClearMember(CallContext& ctx, args::IsClearMember&) {
    return shopFlag(ctx, "Clear_Member");
}

// Points that pay one yuan.
std::int32_t getIntegral(CallContext& ctx, args::GetIntegral&) {
    return std::int32_t(shopSetting(ctx, "Integral").toLongLong());
}

// When points are earned: 0 at recharge, 1 at consumption, 2 both.
std::int32_t getMIntegerSet(CallContext& ctx, args::GetMIntegerSet&) {
    return std::int32_t(ctx.db.scalar("select Formula from Integral").toLongLong());
}

// Whether today's sales earn double points.
bool getDoubleIntegralSet(CallContext& ctx, args::GetDoubleIntegralSet&) {
    return members::doublePointsOn(ctx.db, todayText());
}

std::int32_t saveSettingsJf(CallContext& ctx, args::SaveSettings_JF& a) {
    const settings::PointsSettings s{a.b1, a.d1, a.b2, a.d2, a.d3, a.b3, a.s1, a.s2, a.i1, a.b4, a.i2};
    return withCode(ctx, [&] {
        requireRight(ctx, RightArea::Sys_Setup, rights::kPointsRules);
        writeWorkLog(ctx.db, settings::savePoints(ctx.db, s), signedInOperator(ctx));
    });
}

} // namespace

void registerSettingsMethods(MethodTable& t) {
    t.add(saveSetting1);
    t.add(saveSetting2);
    t.add(saveConsumeSettings);
    t.add(saveSetting3);
    t.add(saveSetting4);
    t.add(saveMemberAutoCodeSet);
    t.add(getOtherSettings);
    t.add(getIntegerSettings);
    t.add(getAutoCode);
    t.add(clearDatabase);
    t.add(getLog);
    t.add(getMinusStock);
    t.add(getIntConsume);
    t.add(isClearMember);
    t.add(getIntegral);
    t.add(getMIntegerSet);
    t.add(getDoubleIntegralSet);
    t.add(saveSettingsJf);
}

} // namespace vs::server

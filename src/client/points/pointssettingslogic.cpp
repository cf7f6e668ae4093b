/*
 * Converts one row of the Integral table into the IntegralSettings value that the points settings
 * screen edits, and builds the single update statement that writes that value back.
 * settingsFromRow reads the row and saveSettingsSql writes it. applyToParameters copies the same
 * value into the shop-wide globals. The per-level helpers build the query, caption and update text
 * for a member level's rate in Rebate_Card.
 */
#include "points/pointssettingslogic.h"

#include "common/datetext.h"
#include "common/sqlquote.h"
#include "shell/systemparams.h"

namespace vs::client::pointssettings {

namespace {

QDate dayOr(const QString& text, const QDate& fallback) {
    // Only the first ten characters are parsed, so a "yyyy-MM-dd hh:mm:ss" text keeps just its
    // date part; blank or unparsable text yields the fallback.
    const QDate d = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : fallback;
}

} // namespace

QString settingsQuery() {
    return QStringLiteral("select * from Integral");
}

IntegralSettings settingsFromRow(DataSet& row, const QDate& today) {
    IntegralSettings s;
    s.from = today;
    s.to = today;
    // An empty data set keeps the struct defaults, with both period days set to today.
    if (row.isEmpty()) return s;
    s.formula = row.field(u"Formula").asInteger();
    s.useIntegral = row.field(u"UseIntegral").asBoolean();
    if (s.useIntegral) s.rate = row.field(u"Integral").asCurrency();
    // Any stored value other than 1, such as 0 or 3, becomes mode 2.
    s.mod = row.field(u"Integral_Mod").asInteger() == 1 ? 1 : 2;
    s.voucherEarnsNone = row.field(u"Djq_jf").asBoolean();
    s.diploid = row.field(u"Diploid").asBoolean();
    if (s.diploid) {
        s.from = dayOr(row.field(u"DateTime1").asString(), today);
        s.to = dayOr(row.field(u"DateTime2").asString(), today);
    }
    s.multilayer = row.field(u"Multilayer").asBoolean();
    if (s.multilayer) {
        s.introducer = row.field(u"Introducer").asInteger();
        s.rewards = row.field(u"Rewards").asInteger();
    }
    s.updateGrade = row.field(u"UpdateGrade").asBoolean();
    return s;
}

QString plainDecimal(Currency value) {
    return value.toPlainString();
}

QString saveSettingsSql(const IntegralSettings& s) {
    QString sql = QStringLiteral("update Integral set UseIntegral=") + sqlBool(s.useIntegral) +
                  QStringLiteral(",Djq_jf=") + sqlBool(s.voucherEarnsNone) + u',';
    // With rating off, 0 is stored whatever s.rate holds; Introducer and Rewards are zeroed the
    // same way below when multilayer is off.
    sql += s.useIntegral ? QStringLiteral("Integral=") + plainDecimal(s.rate) + u','
                         : QStringLiteral("Integral=0,");
    sql += QStringLiteral("Multilayer=") + sqlBool(s.multilayer) + u',';
    sql += s.multilayer ? QStringLiteral("Introducer=") + QString::number(s.introducer) +
                              QStringLiteral(",Rewards=") + QString::number(s.rewards) + u','
                        : QStringLiteral("Introducer=0,Rewards=0,");
    // The period days are written even when double points are off.
    sql += QStringLiteral("Diploid=") + sqlBool(s.diploid) + QStringLiteral(",DateTime1=") +
           sqlQuote(dateText(s.from)) + QStringLiteral(",DateTime2=") + sqlQuote(dateText(s.to)) +
           QStringLiteral(",Formula=") + QString::number(s.formula) + QStringLiteral(",UpdateGrade=") +
           sqlBool(s.updateGrade) + u',';
    // The last assignment has no trailing comma, and the statement has no WHERE clause, so it
    // updates every Integral row.
    sql += s.mod == 1 ? QStringLiteral("Integral_Mod=1") : QStringLiteral("Integral_Mod=2");
    return sql;
}

void applyToParameters(const IntegralSettings& s, const QDate& today) {
    M_Integral = s.formula;
    IntegralMoney = s.useIntegral ? s.rate : Currency();
    // Double points apply only when enabled and the start day is not after today; the end day is
    // not compared here.
    Diploid = s.diploid && !(s.from > today);
    Integral_Mod = s.mod;
    Djq_jf = s.voucherEarnsNone;
}

const QString kSaved = QStringLiteral("保存成功！");

QString levelsQuery() {
    return QStringLiteral("select * from Rebate_Card");
}

QString levelRateCaption(const QString& level) {
    return QStringLiteral("设置等级积分(") + level + u')';
}

QString levelRateSql(const QString& level, Currency rate) {
    // The level name goes through sqlQuote and the rate through plainDecimal, so a rate of 2.5
    // gives "jfje=2.5".
    return QStringLiteral("update Rebate_Card set jfje=") + plainDecimal(rate) +
           QStringLiteral(" where C_R_Name=") + sqlQuote(level);
}

} // namespace vs::client::pointssettings

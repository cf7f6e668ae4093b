#pragma once
// The points settings without windows: the Integral row as the settings screen shows it, the
// statement that saves it, the shop parameters it refreshes, and the rate of a member level.

#include "common/currency.h"
#include "common/dataset.h"

#include <QDate>
#include <QString>

namespace vs::client::pointssettings {

// The settings screen's values.
struct IntegralSettings {
    int formula = 1;               // 0 储值时积分, 1 消费时积分, 2 储值消费都积分
    bool useIntegral = false;      // 启用消费商品积分
    Currency rate;                 // 每消费 … 元积1分 (0 when rating is off)
    int mod = 1;                   // 1 按消费金额积分, 2 按会员等级积分
    bool voucherEarnsNone = false; // 代金券消费不参与积分
    bool diploid = false;          // 启用双倍积分
    QDate from, to;                // the double-points period
    bool multilayer = false;       // 启用会员多级积分
    int introducer = 0;            // 每当会员积 … 分时介绍人积1分
    int rewards = 0;               // 每推荐一名会员一次性奖 … 分
    bool updateGrade = false;      // 兑换积分后不改变会员等级
    friend bool operator==(const IntegralSettings&, const IntegralSettings&) = default;
};

// "select * from Integral"
QString settingsQuery();

// The screen's values from the Integral row: the rate only when rating is on, the introducer
// figures only when the pyramid is on, the period only when double points are on (a day that
// cannot be read, and both days when they are off, show today). No row: the defaults.
IntegralSettings settingsFromRow(DataSet& row, const QDate& today);

// The one statement that saves the screen (numbers in plain decimal form, days "yyyy-MM-dd",
// flags -1/0).
QString saveSettingsSql(const IntegralSettings& s);

// Money as a plain decimal number for SQL text: "10", "2.5", "-0.0001".
QString plainDecimal(Currency value);

// Refreshes the shop parameters that the sale reads (M_Integral, IntegralMoney, Diploid,
// Integral_Mod, Djq_jf). Double points count only when the period has started by today.
void applyToParameters(const IntegralSettings& s, const QDate& today);

// "保存成功！"
extern const QString kSaved;

// ---- per-level rates ----

// "select * from Rebate_Card"
QString levelsQuery();
// "设置等级积分(" + level + ")"
QString levelRateCaption(const QString& level);
// "update Rebate_Card set jfje=" + rate + " where C_R_Name='" + level + "'"
QString levelRateSql(const QString& level, Currency rate);

} // namespace vs::client::pointssettings

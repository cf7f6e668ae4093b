#pragma once
// The shop-wide settings row (Sys_Setup) as the other-settings screen saves it, group by group,
// and the member auto-numbering. Each save checks its values first and throws members::Refused
// (Refusal::BadSetting, with the reason) when one is out of range; it answers its log text.

#include "server/storage/connection.h"

#include <QString>
#include <optional>

namespace vs::server::settings {

struct ReminderSettings {
    bool birthday = false;
    double daysBefore = 0; // UpDay; saved as 0 when birthday reminders are off
    bool everyday = false, telephone = false, smsPrompt = false;
};

struct ConsumeSettings {
    bool modMoney = false, minusStock = false, addConsume = false;
    double decimalDigits = 2;
    bool clearMember = false, onlyBrush = false, useId = false, blurQuery = false, showDate = false,
         intConsume = false;
    double integral = 0;
    std::optional<double> dailyCountLimit; // jckxz; left as stored when not given
};

struct LookupSettings {
    QString conditions; // SelectTJ: eight '0'/'1', one per lookup field
    bool blurQuery = false;
};

struct CardSettings {
    bool enabled = false;
    int kind = 0; // IC_LX: 0 4442, 1 M1
    int port = 0; // IC_DK: COM1..COM3, USB
    QString scrambledCode;
};

// The points rules (the Integral row) as the points settings screen sets them; the voucher rule
// (Djq_jf) is kept as it is.
struct PointsSettings {
    bool bySpending = false; // UseIntegral
    double perPoint = 0;     // Integral: spending per point; saved as 0 when bySpending is off
    bool multilayer = false;
    double introducerEvery = 0, rewards = 0; // saved as 0 when multilayer is off
    bool doublePoints = false;               // Diploid
    QString firstDay, lastDay;               // "yyyy-MM-dd"; checked when doublePoints is on
    int formula = 1;                         // 0 at recharge, 1 at consumption, 2 both
    bool keepLevel = false;                  // UpdateGrade
    int mode = 1;                            // Integral_Mod: 1 by amount, 2 by member level
};

QString saveReminders(db::Connection& db, const ReminderSettings& s);
QString saveConsume(db::Connection& db, const ConsumeSettings& s);
QString saveLookup(db::Connection& db, const LookupSettings& s);
QString saveCards(db::Connection& db, const CardSettings& s);
QString saveAutoCode(db::Connection& db, int on, int length);
QString savePoints(db::Connection& db, const PointsSettings& s);

// The one settings row, every column.
DataSet otherSettings(db::Connection& db);
// One row of the integer settings.
DataSet integerSettings(db::Connection& db);

// The next free automatic card number; 0 when auto-numbering is off. Refused when every number
// of the set length is taken.
std::int64_t nextAutoCode(db::Connection& db);

} // namespace vs::server::settings

/*
 * Empties a shop's database in one of three modes chosen by clearData: wiping all but kept tables,
 * zeroing every member's points and consumption, or deleting business records within a day range.
 * The wipe and the ranged delete both walk clearingRules, whose Clearing value decides per table
 * what goes. Bad input ends in a thrown Refused; each mode that succeeds returns a log line naming
 * what was cleared.
 */
#include "server/settings/cleardata.h"

#include "common/operatorrights.h"
#include "common/refusals.h"
#include "common/walkin.h"
#include "server/rules/refusal.h"

#include <QDate>

namespace vs::server::settings {

namespace {

using members::Refused;

// Never returns, so dayOf and clearData use it to leave at once on bad input.
[[noreturn]] void refuse(Refusal r) {
    throw Refused(r, refusalText(int(r)));
}

std::string name(std::string_view table) {
    return std::string(table);
}

// Initialised and BusinessRecord tables lose every row, Members keeps only the walk-in card with
// its balances zeroed, and Operators keeps only admin; Kept tables are untouched.
void initialise(db::Connection& db) {
    for (const TableClearing& t : clearingRules()) {
        switch (t.clearing) {
        case Clearing::Kept:
            break;
        case Clearing::Initialised:
        case Clearing::BusinessRecord:
            db.execute("delete from " + name(t.table));
            break;
        case Clearing::Members:
            db.execute("delete from " + name(t.table) + " where M_id<>?", {kWalkInCard});
            db.execute("update " + name(t.table) +
                           " set M_Money=0,Remain_Money=0,M_Consume=0,M_Integral=0,M_Degree=0,EndConsume=''",
                       {});
            break;
        case Clearing::Operators:
            // Rights rows go first, while the subquery can still find the other operators in
            // Users; after the Users delete it would match none.
            db.execute("delete from UserPopedom where u_id in (select id from Users where U_Name<>?)",
                       {kAdminOperator});
            db.execute("delete from " + name(t.table) + " where U_Name<>?", {kAdminOperator});
            break;
        }
    }
}

// Accepts only yyyy-MM-dd after trimming; a date that does not exist, such as 2026-02-30, is
// refused as a bad range.
QDate dayOf(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) refuse(Refusal::BadDateRange);
    return d;
}

// Rows dated from the first day to the last, both whole.
int clearRecords(db::Connection& db, const QDate& from, const QDate& to) {
    const QString begin = from.toString(QStringLiteral("yyyy-MM-dd"));
    // The end is the day after the last, compared with <, so the whole last day goes: to
    // 2026-03-05 gives Date_Time<'2026-03-06', which still catches '2026-03-05 23:59'.
    const QString end = to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    int tables = 0;
    for (const TableClearing& t : clearingRules()) {
        if (t.clearing != Clearing::BusinessRecord) continue;
        const std::string column(t.dateColumn);
        // Table and column names come from the fixed rule list; only the two dates are bound as
        // parameters.
        db.execute("delete from " + name(t.table) + " where " + column + ">=? and " + column + "<?",
                   {begin, end});
        ++tables;
    }
    return tables;
}

} // namespace

// Built once on first call; a table absent from this list is left alone by both the full wipe and
// the ranged delete.
const std::vector<TableClearing>& clearingRules() {
    static const std::vector<TableClearing> rules = {
        {"Member", Clearing::Members, {}},
        {"Child_Member", Clearing::Initialised, {}},
        {"WxUser", Clearing::Initialised, {}},
        {"Rebate_Card", Clearing::Kept, {}},
        {"Bank_Card", Clearing::Kept, {}},
        {"Degree_Card", Clearing::Kept, {}},
        {"Goods", Clearing::Initialised, {}},
        {"Grade_Rebate", Clearing::Initialised, {}}, // level prices of the goods
        {"Goods_Sort", Clearing::Kept, {}},
        {"Goods_Unit", Clearing::Kept, {}},
        {"M_Consume", Clearing::BusinessRecord, "Date_Time"},   // sales and held orders
        {"StockChange", Clearing::BusinessRecord, "Date_Time"}, // sale lines, purchases, returns
        {"M_Money", Clearing::BusinessRecord, "Money_DateTime"},
        {"M_Integral", Clearing::BusinessRecord, "Date_Time"},
        {"ExchangeGoods", Clearing::BusinessRecord, "Date_Time"},
        {"SMS_Record", Clearing::BusinessRecord, "Date_Time"},
        {"Tel_Record", Clearing::BusinessRecord, "Date_Time"},
        // Reminders are dated by when they fall due, and the operation log is the trail of the
        // clearing itself: both go only with the whole database.
        // Lists being rung up go with the whole database; they are no record of business.
        {"Consume_List", Clearing::Initialised, {}},
        {"Exchange_List", Clearing::Initialised, {}},
        {"M_Remind", Clearing::Initialised, {}},
        {"Log_Work", Clearing::Initialised, {}},
        {"Users", Clearing::Operators, {}},
        {"UserPopedom", Clearing::Kept, {}}, // with the operators
        {"ChainSet", Clearing::Kept, {}},
        {"Sys_Setup", Clearing::Kept, {}},
        {"Integral", Clearing::Kept, {}},
        {"SMS_SYS", Clearing::Kept, {}},
        {"Client_Session", Clearing::Kept, {}},
    };
    return rules;
}

// mode is cast straight to ClearMode; a value matching no case falls out of the switch to the
// BadClearMode refusal.
QString clearData(db::Connection& db, int mode, const QString& from, const QString& to) {
    switch (ClearMode(mode)) {
    case ClearMode::Initialise:
        initialise(db);
        return QStringLiteral("清除数据库：初始化数据库（会员、商品、操作员和营业记录已清除）");
    case ClearMode::PointsAndConsumption:
        db.execute("update Member set M_Integral=0,M_Consume=0");
        return QStringLiteral("清除数据库：全部会员的积分和累计消费已清零");
    case ClearMode::BusinessRecords: {
        const QDate first = dayOf(from), last = dayOf(to);
        // A single-day range, where first equals last, is allowed.
        if (first > last) refuse(Refusal::BadDateRange);
        clearRecords(db, first, last);
        return QStringLiteral("清除数据库：清除营业记录 %1 至 %2")
            .arg(first.toString(QStringLiteral("yyyy-MM-dd")), last.toString(QStringLiteral("yyyy-MM-dd")));
    }
    }
    refuse(Refusal::BadClearMode);
}

} // namespace vs::server::settings

/*
 * Builds the SQL for the points-changes report and filters its loaded rows by type. Each of the
 * six entries of kSources becomes one select through sourceSql, and each select gives its table's
 * own columns the shared aliases jfzj, jfjs, lx, lxzt, czy and bz. pointsChangesSql joins the
 * selects into one union, newest first. After the rows are loaded, pointsChangesOfType keeps the
 * rows of one type by their lxzt number, and pointsChangeTypeItems lists the picker entries by
 * that same number.
 */
#include "common/reports/pointschanges.h"

#include "common/datetext.h"
#include "common/sqlquote.h"

#include <array>

namespace vs::reports {

namespace {

// One source of the union: the table it reads, its own columns for the shared fields and the
// rows it takes.
struct PointsSource {
    // Written into every row as the number lxzt, which is what pointsChangesOfType compares.
    PointsChangeType type;
    const char* typeText; // lx
    const char* table;
    const char* dateColumn;
    // The increase and decrease are SQL expressions, not only column names. A source that only
    // adds points gives "0" as its decrease, and OtherDecrease reads abs(Integral), so both jfzj
    // and jfjs stay zero or positive.
    const char* increase; // jfzj
    const char* decrease; // jfjs
    const char* remark;   // bz
    const char* rows;     // the condition that makes a row a change of this type
};

// The picker names the exchange "兑换商品减少"; the rows call it "兑换积分减少".
constexpr std::array<PointsSource, kPointsChangeTypes> kSources{{
    {PointsChangeType::EarnedBySale, "会员消费增加", "M_Consume", "Date_Time", "R_Integral", "0",
     "Consume_id+';'+Consume_BZ", "R_Integral<>0"},
    {PointsChangeType::PaidAtSale, "积分消费减少", "M_Consume", "Date_Time", "0", "Integral",
     "Consume_id+';'+Consume_BZ", "Integral<>0"},
    {PointsChangeType::RechargeBonus, "充值积分增加", "M_Money", "Money_DateTime", "M_Money.Integral", "0",
     "Money_Bz", "M_Money.Integral<>0"},
    {PointsChangeType::Exchange, "兑换积分减少", "ExchangeGoods", "Date_Time", "0", "Exchange_Integral",
     "Exchange_Bz", "Exchange_Integral<>0"},
    {PointsChangeType::OtherIncrease, "其它积分增加", "M_Integral", "Date_Time", "Integral", "0",
     "Integral_bz", "Integral>0"},
    {PointsChangeType::OtherDecrease, "其它积分减少", "M_Integral", "Date_Time", "0", "abs(Integral)",
     "Integral_bz", "Integral<0"},
}};

// The date, operator and M_id columns are qualified with the source table because the select also
// reads Member, which has its own M_id.
QString sourceSql(const PointsSource& s, const PointsChangesFilter& filter) {
    const QString table = QString::fromLatin1(s.table);
    const QString date = table + u'.' + QString::fromLatin1(s.dateColumn);
    QString sql = QStringLiteral(" select ") + date + QStringLiteral(" as Date_Time,") + table +
                  QStringLiteral(".M_id,M_name,") + QString::fromLatin1(s.increase) +
                  QStringLiteral(" as jfzj,") + QString::fromLatin1(s.decrease) +
                  QStringLiteral(" as jfjs,") + sqlQuote(QString::fromUtf8(s.typeText)) +
                  QStringLiteral(" as lx,") + QString::number(int(s.type)) + QStringLiteral(" as lxzt,") +
                  table + QStringLiteral(".U_Name as czy,") + QString::fromLatin1(s.remark) +
                  QStringLiteral(" as bz,Chain_IC from ") + table + QStringLiteral(",Member where ") + table +
                  QStringLiteral(".M_id=Member.M_id and ") + QString::fromLatin1(s.rows);
    // Only the first ten characters of the stored date are compared, as text, with each quoted
    // end, so rows from any time of both end days are included.
    sql += QStringLiteral(" and left(") + date + QStringLiteral(",10)>=") + sqlQuote(dateText(filter.from)) +
           QStringLiteral(" and left(") + date + QStringLiteral(",10)<=") + sqlQuote(dateText(filter.to));
    // Blank or spaces-only text adds no condition. Otherwise the typed text is matched anywhere in
    // the card number, the name or the shorthand.
    const QString typed = filter.memberText.trimmed();
    if (!typed.isEmpty()) {
        const QString id = table + QStringLiteral(".M_id");
        sql += QStringLiteral(" and ") + sqlContainsAny({id, u"M_name", u"M_Shorthand"}, typed);
    }
    return sql;
}

} // namespace

// The selects keep the order of kSources, and "union all" keeps every row. A bill that both earns
// and pays points appears twice, once as EarnedBySale and once as PaidAtSale. The order by applies
// to the whole union.
QString pointsChangesSql(const PointsChangesFilter& filter) {
    QStringList selects;
    for (const PointsSource& source : kSources)
        selects << sourceSql(source, filter);
    return selects.join(QStringLiteral(" union all")) + QStringLiteral(" order by Date_Time DESC ");
}

// Filtering goes by the lxzt number, never by comparing this text with lx, since the fourth
// entry's text differs from the lx its rows carry.
QStringList pointsChangeTypeItems() {
    return {QStringLiteral("所有类型"),     QStringLiteral("会员消费增加"), QStringLiteral("积分消费减少"),
            QStringLiteral("充值积分增加"), QStringLiteral("兑换商品减少"), QStringLiteral("其它积分增加"),
            QStringLiteral("其它积分减少")};
}

// For All the input comes back whole. Otherwise the kept rows are copied cell by cell into a new
// set with the same fields. A set with no lxzt column throws, even when it has no rows.
DataSet pointsChangesOfType(const DataSet& changes, PointsChangeType type) {
    if (type == PointsChangeType::All) return changes;
    DataSet kept(changes.fields());
    const int typeColumn = changes.fieldIndexOrThrow(u"lxzt");
    for (int row = 0; row < changes.rowCount(); ++row) {
        if (changes.value(row, typeColumn).toInt() != int(type)) continue;
        std::vector<QVariant> values;
        values.reserve(size_t(changes.fieldCount()));
        for (int column = 0; column < changes.fieldCount(); ++column)
            values.push_back(changes.value(row, column));
        kept.appendRowValues(std::move(values));
    }
    kept.first();
    return kept;
}

} // namespace vs::reports

/*
 * Builds the SQL texts of member look-ups with quoted arguments, and spells a money amount in
 * capital numerals digit by digit from the right.
 */
#include "shell/routinelogic.h"

#include "common/currency.h"
#include "common/datetext.h"
#include "common/sqlquote.h"

#include <array>
#include <cmath>

namespace vs::client {

QString memberColumnQuery(const QString& column, const QString& memberId) {
    // The column name is inserted unquoted into the text; only the member id passes through
    // sqlQuote.
    return QStringLiteral("select %1 from Member where M_id=").arg(column) + sqlQuote(memberId);
}

QString dayCountUsesQuery(const QString& memberId, const QDate& day) {
    // Counts rows with a positive Consume_Degree whose Date_Time starts with the day's dateText,
    // comparing only its first ten characters.
    return QStringLiteral("select count(Consume_Degree) as Consume_Degree from M_Consume where M_id=") +
           sqlQuote(memberId) + QStringLiteral(" and Consume_Degree>0 and left(Date_Time,10)=") +
           sqlQuote(dateText(day));
}

namespace {
const std::array<QString, 10> kNumerals = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"),
                                           QStringLiteral("叁"), QStringLiteral("肆"), QStringLiteral("伍"),
                                           QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"),
                                           QStringLiteral("玖")};

// The unit of a digit position: -2 分 ... 11 千; higher positions have none.
QString unitOfPosition(int position) {
    static const std::array<QString, 14> units = {
        QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("元"), QStringLiteral("拾"),
        QStringLiteral("佰"), QStringLiteral("千"), QStringLiteral("万"), QStringLiteral("拾"),
        QStringLiteral("佰"), QStringLiteral("千"), QStringLiteral("亿"), QStringLiteral("十"),
        QStringLiteral("佰"), QStringLiteral("千")};
    // Position -2 maps to index 0 (分) and 11 to index 13 (千). Higher positions fall past the table
    // and get no unit.
    const int at = position + 2;
    return at < int(units.size()) ? units[at] : QString();
}
} // namespace

QString UpperMoney(double small) {
    // The "0.00" text a money display shows: rounded half away from zero.
    const QString text = Currency::fromDouble(std::abs(small), RoundingMode::TowardZero).toString(2);
    QString out;
    int n = 0;
    // n counts the digits already spelled, so the rightmost digit takes position -2. For 100 the
    // text "100.00" gives 零分, 零角, 零元, 零拾, 壹佰. Zeros keep their units and are never collapsed.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == u'.') continue;
        out.prepend(kNumerals[text[i].digitValue()] + unitOfPosition(n - 2));
        ++n;
    }
    // The digits come from the absolute value, so the sign is added here from the original amount.
    if (small < 0) out.prepend(QStringLiteral("负"));
    return out + QStringLiteral("整");
}

} // namespace vs::client

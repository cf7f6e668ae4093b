/*
 * Rounds money the database computed to four decimals, words the refusal of client SQL that ran
 * past its limit, and builds Connection::scalar on top of query.
 */
#include "server/storage/connection.h"

#include <cmath>
#include <cstdlib>

namespace vs::db {

Currency computedMoney(double value) {
    // Below a ten-thousandth the shortest decimal is written with an exponent.
    if (std::fabs(value) < 1.0 / double(Currency::Scale))
        return Currency::fromRaw(std::llround(value * double(Currency::Scale)));
    return Currency::fromDouble(value, RoundingMode::HalfAwayFromZero);
}

Currency computedMoney(const char* text) {
    // Text that parses as money is taken exactly; any other text is read as a double and rounded
    // through the floating path.
    if (auto exact = Currency::parse(QString::fromLatin1(text), RoundingMode::HalfAwayFromZero))
        return *exact;
    return computedMoney(std::strtod(text, nullptr));
}

namespace {

// "30", "1.5": seconds as the operator reads them.
std::string secondsText(int ms) {
    std::string s = std::to_string(ms / 1000);
    if (ms % 1000 == 0) return s;
    // Adding 1000 keeps the fraction's leading zeros: 1050 ms gives "050", trimmed to "05", so
    // "1.05"; 1500 ms gives "1.5".
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0')
        fraction.pop_back();
    return s + "." + fraction;
}

} // namespace

std::string clientLimitMessage(ClientWork work, int limitMs) {
    const std::string seconds = secondsText(limitMs);
    if (work == ClientWork::Read)
        return "查询超过 " + seconds +
               " 秒未完成，已中止。请缩小查询范围（如日期区间、会员或商品条件）后再试。";
    return "SQL 语句执行超过 " + seconds +
           " 秒未完成，已中止，数据没有修改。请缩小修改的范围（加上条件，分批修改）后再试。";
}

QVariant Connection::scalar(const std::string& sql, const SqlParams& params) {
    DataSet ds = query(sql, params);
    // A result with no rows or no fields gives a null QVariant instead of reading cell (0, 0).
    if (ds.isEmpty() || ds.fieldCount() == 0) return {};
    return ds.value(0, 0);
}

} // namespace vs::db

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
    if (auto exact = Currency::parse(QString::fromLatin1(text), RoundingMode::HalfAwayFromZero))
        return *exact;
    return computedMoney(std::strtod(text, nullptr));
}

QVariant Connection::scalar(const std::string& sql, const SqlParams& params) {
    DataSet ds = query(sql, params);
    if (ds.isEmpty() || ds.fieldCount() == 0) return {};
    return ds.value(0, 0);
}

} // namespace vs::db

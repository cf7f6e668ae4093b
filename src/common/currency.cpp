/*
 * Implements fixed-point money: every amount is an int64 count of ten-thousandths, and each
 * operation that could leave int64's range throws std::overflow_error with kAmountOutOfRange.
 * parse is the one place where decimal digits become raw units and where extra decimals are
 * rounded, and fromDouble and times(double) both pass through the decimal text of a double to
 * reach it. roundDiv applies the same three rounding modes to integer division, and toString and
 * rounded use it when they drop decimals.
 */
#include "common/currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vs {

namespace {

// The compiler builtin reports overflow instead of wrapping, and the overflow is turned into the
// module's out-of-range exception.
std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error(kAmountOutOfRange);
    return r;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error(kAmountOutOfRange);
    return r;
}

// Has no overflow check; callers here pass at most 13 (extraDigits - 1 in parse) or at most 4
// (Decimals minus the kept decimals).
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

// Example: -25 divided by 10 gives q = -2 and r = -5, so absR2 = 10 equals the divisor, which is a
// tie. HalfEven keeps -2 because it is even, while HalfAwayFromZero moves it to -3 because sign is
// -1.
std::int64_t roundDiv(std::int64_t value, std::int64_t divisor, RoundingMode mode) {
    // The rounding logic relies on a positive divisor: the sign of the result is taken from value
    // alone.
    if (divisor <= 0) throw std::invalid_argument("roundDiv: divisor must be positive");
    std::int64_t q = value / divisor; // truncates toward zero
    std::int64_t r = value % divisor;
    if (r == 0 || mode == RoundingMode::TowardZero) return q;
    // Doubling the remainder's magnitude lets it be compared with the divisor instead of with a
    // half that may not be an integer.
    const std::int64_t absR2 = (r < 0 ? -r : r) * 2;
    const int sign = value < 0 ? -1 : 1;
    bool up = false;
    if (absR2 > divisor)
        up = true;
    else if (absR2 == divisor)
        up = mode == RoundingMode::HalfAwayFromZero || (q % 2 != 0);
    return up ? q + sign : q;
}

// Throws once the yuan count times 10000 leaves int64, which happens beyond about 9.2e14 yuan.
Currency Currency::fromYuan(std::int64_t yuan) {
    return Currency(checkedMul(yuan, Scale));
}

Currency Currency::fromDouble(double value, RoundingMode mode) {
    if (std::isnan(value)) throw std::invalid_argument(kAmountNotANumber);
    if (!std::isfinite(value)) throw std::overflow_error(kAmountOutOfRange);
    // Go through the shortest decimal text of the double, so that 0.1 + 0.2 style noise
    // (0.30000000000000004) and values like 1.00005 round as their decimal form says.
    const QString text = QString::number(value, 'g', 15);
    // A double too large for int64 ten-thousandths, such as 1e20 (text "1e+20"), fails parse and
    // ends here as out of range.
    if (auto c = parse(text, mode)) return *c;
    throw std::overflow_error(kAmountOutOfRange);
}

// Example "3.14159": intPart becomes 3, frac 1415, and extra 9 with extraDigits 1, so half is 5.
// Because 9 > 5 the result rounds up to raw 31416. The sign is applied only at the end, so the
// rounding works on the magnitude.
std::optional<Currency> Currency::parse(QStringView text, RoundingMode mode) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    // A lone sign has no digits and is rejected by the check after the exponent, just like "."
    // alone; "5." is accepted as 5.
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    std::int64_t intPart = 0;
    int intDigits = 0;
    // An integer part too large for int64 makes the whole text unparseable.
    for (; i < text.size() && text[i].isDigit(); ++i, ++intDigits) {
        if (__builtin_mul_overflow(intPart, 10, &intPart) ||
            __builtin_add_overflow(intPart, text[i].digitValue(), &intPart))
            return std::nullopt;
    }
    std::int64_t frac = 0; // ten-thousandths, before rounding of extra digits
    int fracDigits = 0;
    // At most 14 extra digits are kept so that extra and its half, 5 * 10^13, both fit in int64.
    // Beyond that only whether some digit is non-zero matters, and this breaks a tie that would
    // otherwise look exact.
    std::int64_t extra = 0; // further digits, up to 14 of them
    int extraDigits = 0;
    bool extraNonZeroBeyond = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && text[i].isDigit(); ++i) {
            const int d = text[i].digitValue();
            if (fracDigits < Decimals) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (extraDigits < 14) {
                extra = extra * 10 + d;
                ++extraDigits;
            } else if (d != 0) {
                extraNonZeroBeyond = true;
            }
        }
    }
    // Exponent form, as QString::number may produce for very small or large doubles.
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        bool ok = false;
        // The rest of the text must be a whole integer, so "1e5x" fails here and the index is
        // moved to the end to pass the trailing-text check.
        exponent = text.mid(i + 1).toInt(&ok);
        if (!ok) return std::nullopt;
        i = text.size();
    }
    // Rejects trailing characters and texts that have no digit on either side of the point.
    if (i != text.size() || (intDigits == 0 && fracDigits == 0)) return std::nullopt;
    // The whole text is read as a double and reparsed in plain form with ten decimals: "1.5e-3"
    // becomes "0.0015000000", which gives raw 15.
    if (exponent != 0) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok) return std::nullopt;
        return parse(QString::number(d, 'f', 10), mode);
    }
    // Pads the fraction to four digits: "12.5" has frac 5, which becomes 5000.
    while (fracDigits < Decimals) {
        frac *= 10;
        ++fracDigits;
    }
    std::int64_t raw;
    if (__builtin_mul_overflow(intPart, Scale, &raw) || __builtin_add_overflow(raw, frac, &raw))
        return std::nullopt;
    // Example "-0.00005" with HalfEven: raw is 0 and extra 5 equals half, and raw is even, so the
    // result stays 0 rather than -0.0001.
    if (extraDigits > 0 || extraNonZeroBeyond) {
        // Round the ten-thousandths by the extra digits.
        const std::int64_t half = 5 * pow10(extraDigits - 1);
        bool up = false;
        if (mode == RoundingMode::TowardZero)
            up = false;
        else if (extra > half || (extra == half && extraNonZeroBeyond))
            up = true;
        else if (extra == half)
            up = mode == RoundingMode::HalfAwayFromZero || (raw % 2 != 0);
        if (up && __builtin_add_overflow(raw, 1, &raw)) return std::nullopt;
    }
    // raw is a magnitude of at most INT64_MAX, so negating it cannot overflow.
    return Currency(negative ? -raw : raw);
}

Currency Currency::parseOrThrow(QStringView text) {
    if (auto c = parse(text)) return *c;
    throw std::invalid_argument("不是有效的金额：" + text.toString().toStdString());
}

// Example: raw 125050 with 2 decimals gives div 100, and 1250 remainder 50 is a tie that rounds
// away from zero to 1251, so the text is "12.51". A decimals value outside 0..4 falls back to 2.
QString Currency::toString(int decimals) const {
    if (decimals < 0 || decimals > Decimals) decimals = 2;
    const std::int64_t div = pow10(Decimals - decimals);
    const std::int64_t v = roundDiv(raw_, div, RoundingMode::HalfAwayFromZero);
    const std::int64_t unit = pow10(decimals);
    const bool negative = v < 0;
    // Work on unsigned magnitudes so that the smallest value formats too.
    const std::uint64_t mag = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    QString s = QString::number(mag / std::uint64_t(unit));
    if (decimals > 0) s += u'.' + QString::number(mag % std::uint64_t(unit)).rightJustified(decimals, u'0');
    return negative ? u'-' + s : s;
}

// Example: raw 125050 rounded to 2 decimals with HalfEven is a tie on the even 1250, which gives
// raw 125000. Multiplying back can throw when rounding up lands next to the int64 limit.
Currency Currency::rounded(int decimals, RoundingMode mode) const {
    if (decimals >= Decimals) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t div = pow10(Decimals - decimals);
    return Currency(checkedMul(roundDiv(raw_, div, mode), div));
}

// INT64_MIN has no positive counterpart in int64, so negating it throws.
Currency Currency::operator-() const {
    if (raw_ == std::numeric_limits<std::int64_t>::min()) throw std::overflow_error(kAmountOutOfRange);
    return Currency(-raw_);
}

Currency& Currency::operator+=(Currency other) {
    raw_ = checkedAdd(raw_, other.raw_);
    return *this;
}

// Subtraction reuses the overflow checks of negation and +=.
Currency& Currency::operator-=(Currency other) {
    return *this += -other;
}

Currency Currency::times(std::int64_t factor) const {
    return Currency(checkedMul(raw_, factor));
}

// The product is rounded by mode through fromDouble, which also raises the range errors.
Currency Currency::times(double factor, RoundingMode mode) const {
    // raw * factor in yuan: go through the decimal text of the product to avoid binary noise.
    return fromDouble(toDouble() * factor, mode);
}

// Starts from the exact four-decimal wire text and strips zeros: "12.5000" gives "12.5",
// "100.0000" gives "100.", then "100", and "0.0000" gives "0".
QString Currency::toPlainString() const {
    QString text = toWireString();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

} // namespace vs

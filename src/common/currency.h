#pragma once
// Money as a fixed-point count of ten-thousandths of a yuan.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace vs {

// What an amount past the range says (std::overflow_error of the arithmetic and conversions).
inline constexpr const char* kAmountOutOfRange = "金额超出范围";
// What a floating amount that is no number says (std::invalid_argument of fromDouble).
inline constexpr const char* kAmountNotANumber = "金额不是有效数字";

// The three roundings the shop's money passes through.
enum class RoundingMode {
    HalfEven,         // nearest, halves to the even neighbour
    TowardZero,       // truncation
    HalfAwayFromZero, // what receipts and "0.00" displays show
};

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { return Currency(raw); }
    static Currency fromYuan(std::int64_t yuan);
    // The nearest ten-thousandth of a floating value (for values the Parts keep as floating).
    static Currency fromDouble(double value, RoundingMode mode = RoundingMode::HalfEven);
    // Parses "12", "-12.5", "0.0001", " 3.14159 " (extra decimals rounded by mode).
    static std::optional<Currency> parse(QStringView text, RoundingMode mode = RoundingMode::HalfEven);
    // Like parse, but throws std::invalid_argument with a readable message.
    static Currency parseOrThrow(QStringView text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / double(Scale); }
    bool isZero() const { return raw_ == 0; }

    // "0.00" style text with the given number of decimals (rounded half away from zero).
    QString toString(int decimals = 2) const;
    // Exact text with four decimals, as money travels on the wire: "12.5000".
    QString toWireString() const { return toString(Decimals); }
    // Exact text without trailing zeros: "12.5", "100", "0.0001".
    QString toPlainString() const;

    Currency rounded(int decimals, RoundingMode mode) const;

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    Currency times(std::int64_t factor) const;
    // Money times a floating quantity or rate, rounded to a ten-thousandth.
    Currency times(double factor, RoundingMode mode = RoundingMode::HalfEven) const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    constexpr explicit Currency(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

// Divides raw by 10^digits, rounding as mode says (digits 0..18).
std::int64_t roundDiv(std::int64_t value, std::int64_t divisor, RoundingMode mode);

} // namespace vs

Q_DECLARE_METATYPE(vs::Currency)

// The sale points rule and the deduction for points and vouchers.

#include "points/pointsrules.h"

#include "shell/systemparams.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace vs::points {

namespace {

// Any double, including NaN and infinity, is converted to int or rejected with
// std::overflow_error. int() truncates toward zero, so 3.9 becomes 3 and -3.9 becomes -3.
int toPointCount(double value, const char* what) {
    if (!std::isfinite(value) || value > double(std::numeric_limits<int>::max()) ||
        value < double(std::numeric_limits<int>::min()))
        throw std::overflow_error(std::string("积分超出范围: ") + what);
    return int(value);
}

// This is the 64-bit overload used for exact integer results; it throws the same error outside the
// int range.
int toPointCount(std::int64_t value, const char* what) {
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw std::overflow_error(std::string("积分超出范围: ") + what);
    return int(value);
}

// Whole points in an amount at a spending per point, truncated toward zero, exactly.
std::int64_t wholePointsIn(Currency amount, Currency perPoint) {
    // A zero rate would divide by zero, so both zero cases return 0 before dividing.
    if (amount.isZero() || perPoint.isZero()) return 0;
    // For example, 105.00 / 10.00 gives 10, and -25.00 / 10.00 truncates to -2.
    return amount.raw() / perPoint.raw(); // both in ten-thousandths: the scale cancels
}

// Round(part / whole) with halves to even, on the exact money value.
std::int64_t roundedShare(Currency part, int whole) {
    std::int64_t value = part.raw();
    std::int64_t divisor = std::int64_t(whole) * Currency::Scale;
    // The sign moves onto the value so that roundDiv always receives a positive divisor. For
    // example, 25.00 with whole 10 is 2.5, which rounds half to even to 2.
    if (divisor < 0) {
        divisor = -divisor;
        value = -value;
    }
    return roundDiv(value, divisor, RoundingMode::HalfEven);
}

} // namespace

SalePoints salePoints(const SaleFigures& sale, const PointRules& rules) {
    // Paying by stored value when spending earns nothing gives 0 points and keeps the carried
    // remainder as it was.
    if (!rules.spendingEarns() && sale.paidByStoredValue) return SalePoints{0, sale.carried, true};

    const Currency base = sale.amount + sale.carried - sale.specialTotal;
    // An amount of 0 earns no base points even when a carried remainder exists. For example, with
    // A 95, C 8, S 3 and R 10, the base is 100 and p is 10.
    std::int64_t p = sale.amount.isZero() ? 0 : wholePointsIn(base, sale.perPoint);
    const bool notReturn = sale.amount >= Currency();
    // Only a sale with a non-negative amount is clamped; a return keeps its negative points.
    if (notReturn && p < 0) p = 0;

    SalePoints result;
    // For example, a base of 105 at rate 10 with p 10 leaves 5.00. With rate 0, p is 0 and the
    // whole base becomes the remainder.
    result.remainder = base - sale.perPoint.times(p);
    if (result.remainder < Currency()) result.remainder = Currency();

    // Extra points are added before doubling, so they are doubled too: 10 + 1.5 gives 23 in a
    // double period.
    double points = double(p) + sale.extraPoints;
    if (rules.doubled) points *= 2;
    if (notReturn && points < 0) points = 0;
    result.points = points;
    return result;
}

int roundPointsHalfEven(double points) {
    // floor keeps the fraction non-negative for negative inputs. For -2.5, lower is -3 and
    // fmod(-3, 2) is -1, so the result is -2.
    const double lower = std::floor(points);
    const double diff = points - lower;
    double r = lower;
    if (diff > 0.5)
        r = lower + 1;
    else if (diff == 0.5)
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return toPointCount(r, "Round");
}

int Get_Integral(double xfjf, int perPointWhole, Currency voucherPart, Currency pointsPart,
                 const PointRules& rules) {
    // Rounding applies even when nothing is deducted.
    const int x = roundPointsHalfEven(xfjf);
    if (pointsPart.isZero() && voucherPart.isZero()) return x;
    if (!rules.spendingEarns()) return x;
    // When vouchers earn no points, the voucher part is deducted as well as the points part.
    const Currency part = rules.voucherEarnsNone ? pointsPart + voucherPart : pointsPart;
    if (part.isZero() || perPointWhole == 0) return x;
    // For example, x 23 with a part of 25.00 and a whole rate of 10 deducts 2 (2.5 rounded to
    // even) and leaves 21.
    const std::int64_t left = std::int64_t(x) - roundedShare(part, perPointWhole);
    return left < 0 ? 0 : toPointCount(left, "Get_Integral");
}

int pointsNeeded(Currency amount, int pointsPerYuan) {
    // Truncation toward zero happens at the end. For example, 12.345 at 3 points per yuan is
    // 37.035 and needs 37 points.
    const std::int64_t tenThousandths = amount.times(std::int64_t(pointsPerYuan)).raw();
    return toPointCount(tenThousandths / Currency::Scale, "pointsNeeded");
}

int wholePerPoint(Currency perPoint) {
    return toPointCount(perPoint.raw() / Currency::Scale, "wholePerPoint");
}

int shownPoints(double jf) {
    return toPointCount(std::trunc(jf), "Trunc");
}

PointRules currentPointRules() {
    PointRules rules;
    // This copies the current shop parameters; later changes to them are not seen by rules already
    // built.
    rules.earnWhen = client::M_Integral;
    rules.doubled = client::Diploid;
    rules.voucherEarnsNone = client::Djq_jf;
    return rules;
}

Currency salePerPoint(Currency levelPerPoint) {
    // Any Integral_Mod other than 1 uses the level's rate.
    return client::Integral_Mod == 1 ? client::IntegralMoney : levelPerPoint;
}

Currency saleCarried(Currency memberRemainder) {
    return client::AddConsume ? memberRemainder : Currency();
}

} // namespace vs::points

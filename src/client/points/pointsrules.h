#pragma once
// How many points a sale earns, and what paying with points costs. Pure functions of the shop's
// points settings and the sale's figures, so the sale dialog, the receipts and the tests agree.

#include "common/currency.h"

namespace vs::points {

// The shop's points settings that a sale reads (loaded at start-up, refreshed by the points
// settings screen).
struct PointRules {
    int earnWhen = 1;              // Integral.Formula: 0 at recharge, 1 at consumption, 2 both
    bool doubled = false;          // inside an active double-points period (Diploid)
    bool voucherEarnsNone = false; // Djq_jf: the voucher part earns no points

    // Spending earns points (Formula 1 or 2); with 0 only a recharge does.
    bool spendingEarns() const { return earnWhen == 1 || earnWhen == 2; }
};

// The figures of one sale.
struct SaleFigures {
    Currency amount;                // A: amount due (negative for a return)
    Currency perPoint;              // R: spending per point for this sale
    Currency carried;               // C: remainder carried from earlier sales (0 when not carried)
    Currency specialTotal;          // S: sum of tsje of the ordinary lines
    double extraPoints = 0;         // E: sum of tsjf of the ordinary lines
    bool paidByStoredValue = false; // the option chosen is 储值卡结帐
};

struct SalePoints {
    double points = 0;          // jf, before the deduction of Get_Integral
    Currency remainder;         // the new Remain_Money (ASyje), never negative
    bool remainderKept = false; // true when no points are earned by spending and the remainder
                                // is left as it was (then remainder holds the carried value)
};

// The sale points rule. The base points are Int((A + C - S) / R) computed on the exact money
// values (truncated toward zero); an amount of 0 or a rate of 0 gives no base points.
SalePoints salePoints(const SaleFigures& sale, const PointRules& rules);

// Get_Integral: the points of a sale after the part paid in points (pointsPart) and by voucher
// (voucherPart) are taken out. xfjf: the points (rounded half to even here), perPointWhole: the
// whole-number part of the spending per point (see wholePerPoint). The deduction is
// Round(part / perPointWhole), half to even; a result below 0 after a deduction becomes 0.
int Get_Integral(double xfjf, int perPointWhole, Currency voucherPart, Currency pointsPart,
                 const PointRules& rules);

// The points that pay an amount: Int(amount × points per yuan), truncated toward zero.
int pointsNeeded(Currency amount, int pointsPerYuan);

// The whole-number part of a spending per point (2.50 -> 2), as the deduction divides by it.
int wholePerPoint(Currency perPoint);

// The whole points a receipt or a text message shows for a sale's jf: Trunc(jf).
int shownPoints(double jf);

// Round half to even of a floating number of points (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int roundPointsHalfEven(double points);

// The rules as the shop's parameters hold them now.
PointRules currentPointRules();

// The spending per point a sale starts with: the shop-wide IntegralMoney when points are rated
// by amount (Integral_Mod 1), else the member level's jfje (levelPerPoint).
Currency salePerPoint(Currency levelPerPoint);

// The remainder a sale carries in: the member's Remain_Money when AddConsume is on, else 0.
Currency saleCarried(Currency memberRemainder);

} // namespace vs::points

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
};

// The figures of one sale.
struct SaleFigures {
    Currency amount;                // A: amount due
    Currency perPoint;              // R: spending per point for this sale
    Currency carried;               // C: remainder carried from earlier sales (0 when not carried)
    Currency specialTotal;          // S: sum of tsje of the ordinary lines
    double extraPoints = 0;         // E: sum of tsjf of the ordinary lines
    bool paidByStoredValue = false; // the option chosen is 储值卡结帐
};

struct SalePoints {
    double points = 0;          // jf
    Currency remainder;         // the new Remain_Money (ASyje)
    bool remainderKept = false; // true when no points are earned by spending and the remainder
                                // is left as it was (then remainder holds the carried value)
};

// The sale points rule.
SalePoints salePoints(const SaleFigures& sale, const PointRules& rules);

// Get_Integral: the points of a sale after the part paid in points (pointsPart) and by voucher
// (voucherPart) are taken out. xfjf: the points, perPointWhole: the whole-number part of the
// spending per point.
int Get_Integral(double xfjf, int perPointWhole, Currency voucherPart, Currency pointsPart,
                 const PointRules& rules);

// The points that pay an amount: Int(amount × points per yuan).
int pointsNeeded(Currency amount, int pointsPerYuan);

// The rules as the shop's parameters hold them now.
PointRules currentPointRules();

} // namespace vs::points

#pragma once
// The shop's figures for a period: bills by payment kind, returns, count-card uses, recharges,
// purchases and returns to supplier. The shift handover reads them for the signed-in operator since
// his sign-in; the comprehensive statistics for any period and any operator or all of them. Both
// ends, client and server, build the same seven reads here and turn their answers into figures.

#include "common/currency.h"
#include "common/dataset.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vs::reports {

// The handover always names its operator inside each read; the comprehensive statistics append an
// optional operator condition at the end of each read instead.
enum class FigureVariant { Handover, Comprehensive };

struct FigureOptions {
    QString from;         // "yyyy-MM-dd hh:mm:ss", included
    QString to;           // included
    QString operatorName; // empty: every operator (comprehensive statistics only)
    FigureVariant variant = FigureVariant::Handover;
};

inline constexpr int kFigureReads = 7;

// The seven reads in their order: sale bills, return bills, count-card bills, stored-value
// recharges, count-card recharges, purchases, returns to supplier.
std::array<QString, kFigureReads> figureReads(const FigureOptions& options);
// The current stock of enabled goods (comprehensive statistics; no period, no operator).
QString stockRead();

// Sums by payment kind over one kind of bill.
struct PaymentSums {
    std::int64_t bills = 0;
    Currency reserve, cash, creditCard;
    std::int64_t points = 0;
    Currency voucher, weChat, alipay, other;
};

struct Movements {
    std::int64_t count = 0;
    double quantity = 0;
    Currency amount;
};

struct ShiftFigures {
    PaymentSums sales;
    Currency onAccount, roundedOff; // over sale bills
    PaymentSums returns;
    std::int64_t countBills = 0, countUses = 0;
    Currency storedRecharge, countRecharge, discount; // discount over both kinds of recharge
    Movements purchases, supplierReturns;

    // Sale minus return of one payment column.
    Currency netStoredValue() const { return sales.reserve - returns.reserve; }
    Currency netCash() const { return sales.cash - returns.cash; }
    Currency netCreditCard() const { return sales.creditCard - returns.creditCard; }
    Currency netVoucher() const { return sales.voucher - returns.voucher; }
    Currency netWeChat() const { return sales.weChat - returns.weChat; }
    Currency netAlipay() const { return sales.alipay - returns.alipay; }
    Currency netOther() const { return sales.other - returns.other; }
    // Recharges are paid in cash.
    Currency allRecharges() const { return storedRecharge + countRecharge; }
    Currency cashTotal() const { return allRecharges() + netCash(); }
    Currency movementTotal() const { return purchases.amount - supplierReturns.amount; }
    // Stored value and points are not takings.
    Currency businessTotal() const {
        return cashTotal() + netCreditCard() + netVoucher() + netWeChat() + netAlipay() + netOther();
    }
};

// The figures from the seven answers (each a one-row result; an empty sum reads as 0). Throws
// DataSetError when an answer lacks its row or a column.
ShiftFigures shiftFigures(std::span<DataSet, kFigureReads> answers);

struct StockFigures {
    double quantity = 0;
    Currency atCost, atPrice;
};
StockFigures stockFigures(DataSet& answer);

// Texts as the labels show them.
QString moneyText(Currency amount);         // "12.30元"
QString billsText(std::int64_t count);      // "3单"
QString pointsText(std::int64_t points);    // "25分"
QString usesText(std::int64_t uses);        // "2次"
QString quantityText(double quantity);      // "12.5", no unit
QString wholeQuantityText(double quantity); // "13": the stock total, rounded to a whole number

// Every figure the window shows, in the window's order, by its group and caption.
struct FigureGroup {
    QString title;
    std::vector<std::pair<QString, QString>> rows; // caption, text
};
std::vector<FigureGroup> figureGroups(const ShiftFigures& f, FigureVariant variant);
// The text of one figure of the groups: group by its index, row by its caption (a caption may be
// in two groups: "退货单数："). Throws std::logic_error when there is no such figure.
const QString& figureText(const std::vector<FigureGroup>& groups, std::size_t group, const QString& caption);

} // namespace vs::reports

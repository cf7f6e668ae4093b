#pragma once
// A bill as the sale dialog sends it: its goods lines, how it was paid, and the arithmetic the
// counter's figures must satisfy before anything is written. Nothing here touches the database.

#include "common/currency.h"
#include "common/dataset.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace vs::server::checkout {

// One goods line of a bill (an ordinary line, or a timed line with its start and end).
struct SaleLine {
    QString goodsId, name, unit;
    Currency price;            // list price per unit
    Currency memberPrice;      // price charged per unit
    double rebate = 1;         // rate applied
    std::int64_t quantity = 0; // thousandths
    Currency unitCost;         // the goods' cost price when the line was rung up
    bool timed = false;
    QString start, end; // timed lines: "yyyy-mm-dd hh:mm"
};

// Reads the lines packet of the sale dialog (G_id, g_name, G_Unit, Price, Amount, Rebate,
// Member_Price, zje, tsje, tsjf, Profit, and kssj, jssj for timed lines); a packet that is
// null or has no rows gives no lines. Refuses a line without goods code, and an ordinary line
// whose quantity is not above zero (a timed line may still be at zero).
std::vector<SaleLine> linesFromPacket(const DataSet& packet, bool timed);

// How the amount of a bill was settled. Money is positive for a sale and for a return alike
// (a return pays the parts back).
struct Payment {
    Currency cash, storedValue, bankCard, voucher, alipay, wechat, other;
    std::int64_t pointsPaid = 0; // a number of points (Ajfje)
};

// The shop's rule for paying with points.
struct PointsPayment {
    bool allowed = false;           // Sys_Setup.Int_Consume
    std::int64_t pointsPerYuan = 0; // Sys_Setup.Integral
};

// The points that pay for money: Int(money × points per yuan), exact.
std::int64_t pointsForMoney(Currency money, std::int64_t pointsPerYuan);

// Checks that the parts settle the amount: none negative, and cash + stored value + bank card
// + voucher + Alipay + WeChat + other + points-as-money = amount, the points-as-money being
// what the other parts leave. The points paid must be what that money costs in points. A client
// that multiplied in floating point may land one point short of a whole product; that point is
// forgiven. Returns the points-as-money. Throws members::Refused with the reason.
Currency checkPayment(Currency amount, const Payment& p, const PointsPayment& rule);

// Whole points of the dialog's jf (it is whole already after the voucher deduction; the receipt
// shows its integer part, so the bill keeps the same).
std::int64_t wholePoints(double jf);

// Points a return takes back: the magnitude of the dialog's figure, whichever sign it carries
// (the dialog runs the sale rule on the returned amount and shows "本次退货共退N分").
std::int64_t pointsTakenBack(double jf);

// Everything a sale or a return needs besides its lines.
struct BillHeader {
    QDateTime moment;
    QString operatorName, member, remark, childCard, paymentText, branch;
    QString heldId; // a held order this sale settles; empty for a new sale
    Currency amount;
    Payment payment;
    double points = 0;  // jf as the dialog computed it
    Currency remainder; // ASyje
};

} // namespace vs::server::checkout

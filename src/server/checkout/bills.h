#pragma once
// Bills at the counter: sales, returns, held orders and their deletion. Each function runs
// inside the caller's transaction, checks again what the counter checked (the member, his
// balance and points, stock, purchase limits, how the amount was paid), and throws
// members::Refused with a readable reason before changing anything.
//
// What a bill did to the member is kept on its M_Consume row so that deleting it undoes exactly
// that: Reserve (stored value paid, negative on a return), Integral (points paid, negative on a
// return: points given back), R_Integral (points earned, negative on a return: points taken
// back), R_Money (the spend-back a class-2 stored-value card got for the purchase),
// Consume_Money (added to the member's accumulated consumption), Consume_Degree (uses of a
// count card), and Introducer_ID / Introducer_Integral (points the introducer earned from it).

#include "server/checkout/saleorder.h"
#include "server/storage/connection.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace vs::server::checkout {

// A new bill number: the moment as "yyyyMMddhhmmss" and a four-digit sequence, the first one
// no bill has yet. Unique as long as it is taken inside the write transaction that stores it.
QString nextConsumeId(db::Connection& db, const QDateTime& moment);

struct Saved {
    QString consumeId;
    QString log;          // the operation-log text
    QString operatorName; // in whose name it is logged
};

// What a purchase of `amount` credits back to a card of the stored-value type `cardType`: the
// type's C_Encouragement when it is a spend-back type (class 2) and the amount reaches its C_Add;
// 0 otherwise (no such type, another class, a threshold or credit of 0).
Currency spendBack(db::Connection& db, const QString& cardType, Currency amount);

// SaveConsume: the bill, its lines (ordinary then timed), the member's balance, points,
// accumulated consumption, last consumption day, carried remainder and level, the stock, the
// spend-back, the introducer's points; settles the held order the header names.
Saved saveSale(db::Connection& db, const BillHeader& bill, const std::vector<SaleLine>& lines);

// SaveReturn: a bill with negative amounts, its lines returned into stock, the stored-value part
// paid back to the card, the points paid given back and the points of the returned amount taken
// back (never below zero points; the bill records what was taken).
Saved saveReturn(db::Connection& db, const BillHeader& bill, const std::vector<SaleLine>& lines);

// Save_Gd: a held order, one row of the header packet and its lines.
struct HeldOrder {
    QString member, operatorName, remark, childCard, branch;
    QString id; // the held order held again; empty for a first hold
    Currency amount;
    std::vector<SaleLine> lines;
};
HeldOrder heldOrderFromPacket(const DataSet& header);
Saved holdOrder(db::Connection& db, const HeldOrder& order);

// Delete_Consume: undoes what the bill did and marks it deleted. Refuses an unknown bill, a bill
// deleted already, and a deletion that would take the member's balance or points below zero.
Saved deleteBill(db::Connection& db, const QString& consumeId, const QString& operatorName);

} // namespace vs::server::checkout

#pragma once
// Money on member cards: recharges (stored value and count cards) and transfers between members.
// Every movement is one M_Money row, so the sum of balances always equals the sum of the
// recorded paid-in amounts and bonuses.

#include "common/currency.h"
#include "common/dataset.h"
#include "server/storage/connection.h"

#include <QString>

namespace vs::server::members {

inline constexpr int kStoredValuePayment = 1;
inline constexpr int kCountPayment = 2;

struct Recharge {
    QString card;
    int kind = kStoredValuePayment; // Money_State
    Currency paid, bonus;           // bonus only for stored value
    int uses = 0;                   // only for count cards
    QString remark, operatorName, branch;
};

// Reads the payment packet of the recharge screen (missing fields read as empty or 0).
Recharge rechargeFromPacket(const DataSet& packet);

// The points rules that matter at a recharge.
struct RechargePointRules {
    bool earnsAtRecharge = false; // Integral.Formula 0 or 2
    Currency perPoint;            // spending per point: the shop rate or the member level's
    bool doubled = false;         // inside an active double-points period
};

// Points for paying in `paid`: whole points of perPoint, doubled in a double-points period;
// nothing when points are not earned at recharge, the rate is 0 or nothing was paid in.
int rechargePoints(Currency paid, const RechargePointRules& rules);

// Double points apply on `today` ("yyyy-MM-dd") when the flag is on and today lies within the
// period, both days included; an empty last day leaves the period open.
bool doublePointsOn(bool flag, const QString& firstDay, const QString& lastDay, const QString& today);
// The same for the shop's points rules (the Integral row); false without one.
bool doublePointsOn(db::Connection& db, const QString& today);

// The rules as the shop has set them, for the member's level, on the given day ("yyyy-mm-dd").
RechargePointRules loadRechargePointRules(db::Connection& db, const QString& level, const QString& today);

// Records the payment and raises the balance (paid + bonus) or the uses; earns points.
// Throws Refused (result 1) for an unknown card, the default member, a card without the type
// paid for, and a payment that would leave the balance or the uses below zero. Returns the
// points earned. Runs inside the caller's transaction and writes the operation log.
int recharge(db::Connection& db, const Recharge& r);

struct TransferOrder {
    QString from, to, operatorName, remark, branch;
    Currency amount;
};

// Moves the amount of stored value; one M_Money row on each member (stored value, paid-in
// −amount on the giver and +amount on the receiver, no bonus). Throws Refused (CardRefusal
// codes). Runs inside the caller's transaction and writes the operation log.
void transfer(db::Connection& db, const TransferOrder& t);

} // namespace vs::server::members

#pragma once
// Manual points adjustment from the member browser: one M_Integral row per change.

#include "server/storage/connection.h"

#include <QString>

namespace vs::server::points {

struct PointsAdjustment {
    QString card, operatorName, remark;
    int change = 0; // positive adds, negative takes
};

// The remark stored with the change: the operator's note, else "积分增加" or "积分减少".
QString adjustmentRemark(const PointsAdjustment& a);

// Applies the change inside the caller's transaction. Throws members::Refused (nothing written)
// for the walk-in customer, an unknown card, a change of 0 and a change that would take the
// points below zero. Returns the text for the operation log.
QString adjustPoints(db::Connection& db, const PointsAdjustment& a);

} // namespace vs::server::points

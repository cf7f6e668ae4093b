#pragma once
// Manual points changes without windows: the points left after a change, the refusal of a
// decrease beyond the member's points, and the signed change sent to the server.

#include "common/currency.h"

#include <QString>

namespace vs::client::pointsadjust {

enum class Direction { Add, Take };

// The member block of the adjustment dialogs, filled from the member browser's row.
struct PointsMember {
    QString card;
    QString name;
    Currency consumed; // M_Consume
    int points = 0;    // M_Integral
};

// "剩余积分：" for a change: current + change (add) or current - change (take).
int pointsLeft(int current, int change, Direction d);
// The same as it is shown while the operator types (a text that is no number counts as 0).
QString pointsLeftText(int current, const QString& changeText, Direction d);

// "会员积分小于要减少的积分，请重新输入！"
extern const QString kTakeTooMuch;
// Take dialog only: a decrease above the current points is refused (exactly the points is not).
QString changeRefusal(int current, int change, Direction d);

// The points sent to the server: positive to add, negative to take.
int signedChange(int change, Direction d);

// Captions: "会员积分增加" / "会员积分减少", and the change field's "积分增加：" / "积分减少：".
QString dialogCaption(Direction d);
QString changeCaption(Direction d);

} // namespace vs::client::pointsadjust

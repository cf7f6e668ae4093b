/*
 * Pure helpers for the adjustment dialogs, each choosing its branch from Direction alone. For
 * example, with 50 points and a change of 20, pointsLeft gives 70 for Add and 30 for Take, and
 * signedChange gives 20 and -20. For Take, changeRefusal returns kTakeTooMuch for a change of 60
 * and an empty string, meaning allowed, for 50.
 */
#include "points/pointsadjustlogic.h"

#include "shell/fields/numberrules.h"

namespace vs::client::pointsadjust {

int pointsLeft(int current, int change, Direction d) {
    return d == Direction::Add ? current + change : current - change;
}

QString pointsLeftText(int current, const QString& changeText, Direction d) {
    return QString::number(pointsLeft(current, wholeNumberWhileTyping(changeText), d));
}

const QString kTakeTooMuch = QStringLiteral("会员积分小于要减少的积分，请重新输入！");

QString changeRefusal(int current, int change, Direction d) {
    return d == Direction::Take && change > current ? kTakeTooMuch : QString();
}

int signedChange(int change, Direction d) {
    return d == Direction::Add ? change : -change;
}

QString dialogCaption(Direction d) {
    return d == Direction::Add ? QStringLiteral("会员积分增加") : QStringLiteral("会员积分减少");
}

QString changeCaption(Direction d) {
    return d == Direction::Add ? QStringLiteral("积分增加：") : QStringLiteral("积分减少：");
}

} // namespace vs::client::pointsadjust

#pragma once
// The shop-wide system parameters, loaded once at start-up (and again when the settings save).

#include "common/currency.h"
#include "common/dataset.h"

#include <QObject>
#include <QString>

namespace vs::client {

extern bool Use_ID;            // a card reader gives the card's own number; lookups match Use_ID too
extern int Birthday;           // days ahead of a birthday that reminders start; 0 = off
extern bool Everyday;          // show the daily reminder list after start-up
extern bool BlurQuery;         // fuzzy member lookup
extern bool Telephone;         // caller-ID box in use
extern bool SMS_TX;            // show a prompt window when sending messages
extern bool ModMoney;          // the amount may be changed at member consumption
extern int Decimal_Digits;     // decimals kept of a settled amount
extern bool AddConsume;        // the part too small to earn a point carries to the next sale
extern bool Clear_Member;      // clear the member after a sale
extern bool Only_Brush;        // the member number must come from a card
extern bool Int_Consume;       // points may pay
extern int Integral;           // points that pay one yuan
extern bool MinusStock;        // selling at zero stock allowed
extern QString SelectTJ;       // fields searched by a fuzzy member lookup
extern int jckxz;              // most count-card uses per member and day; 0 = no limit
extern int M_Integral;         // when points are earned: 0 recharge, 1 consumption, 2 both
extern Currency IntegralMoney; // money that earns one point (0 when spending earns none)
extern bool Diploid;           // double points now
extern int Integral_Mod;       // 1 points by amount, 2 by member level
extern bool Djq_jf;            // voucher payments earn no points
extern QString SQL_Member;     // the base member query of the checkout screen
// The text of that base member query (leading and trailing blank included; callers append a WHERE).
const QString& sqlMemberText();

// The prompt of the checkout's member-number box for these parameters.
QString memberPromptText(bool useId, bool blurQuery, bool onlyBrush);
extern QString MemberPrompt; // the prompt as last loaded

// Loads the shop's parameters into the globals above (start-up housekeeping included).
void Load_Xtcs();

// Member auto-numbering as the shop keeps it (Sys_Setup AutoCode, AutoCodeLen). A server that
// keeps no such setting leaves known false.
struct MemberAutoCode {
    bool known = false;
    bool on = true;
    int length = 5;
    friend bool operator==(const MemberAutoCode&, const MemberAutoCode&) = default;
};
// From a row of "select * from Sys_Setup" (its current row).
MemberAutoCode memberAutoCode(DataSet& sysSetup);
// The card number of the next automatic number: zeros before it up to the length.
QString autoCodeNumber(int next, int length);

// Screens that show something of the parameters (the checkout's prompt) listen here; whoever
// changes them announces it.
class ParameterEvents : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed();
};
ParameterEvents& parameterEvents();
void announceParametersChanged();

} // namespace vs::client

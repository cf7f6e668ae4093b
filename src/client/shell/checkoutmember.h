#pragma once
// The member shown on the checkout screen, as the dialogs it opens read and change it. The
// checkout screen fills it when it shows a member; a dialog that lowers the points (the gift
// exchange) writes them back here so the screen shows them at once.

#include "common/currency.h"

#include <QString>

namespace vs::client {

struct CheckoutMember {
    QString M_id;                         // card number; empty = no member shown
    QString M_Name;                       // name
    QString level;                        // C_R_Name as shown ("无" when none)
    QString storedValueCard;              // C_B_Name as shown ("无" when none)
    QString countCard;                    // C_D_Name as shown ("无" when none)
    QString phone;                        // M_Tel, trimmed (lxdh)
    QString childCard;                    // the child card the member was found through, else empty
    Currency knje;                        // stored-value balance M_Money
    Currency dzl = Currency::fromYuan(1); // level rate C_Rebate (1 when no level row)
    Currency syje;                        // Remain_Money carried towards the next point
    Currency consumed;                    // accumulated consumption M_Consume
    int hyjf = 0;                         // points M_Integral
    int M_Degree = 0;                     // remaining count-card uses
    bool AutoUp = false;                  // automatic level upgrade
    bool Use_CID = false;                 // found through a child card
    bool disabled = false;                // M_State non-zero
    bool hasPassword = false;             // the member has a password (Hy_mm not empty)

    bool shown() const { return !M_id.isEmpty(); }
    bool hasCountCard() const { return !countCard.isEmpty() && countCard != QStringLiteral("无"); }
    bool hasStoredValueCard() const {
        return !storedValueCard.isEmpty() && storedValueCard != QStringLiteral("无");
    }
};

// How the sale dialog is opened from the checkout screen.
enum class SaleMode { Sale, Return };

// A held order reloaded by 取单(F6).
struct HeldOrder {
    QString Consume_id; // the held order's number
    QString note;       // its Consume_BZ
};

} // namespace vs::client

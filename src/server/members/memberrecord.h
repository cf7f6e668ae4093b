#pragma once
// One member row as the member form sends it (the member packet), and how it is stored:
// card-number, sub-card and document-number rules, password hashing, sub-cards in Child_Member.

#include "common/currency.h"
#include "common/dataset.h"
#include "common/walkin.h"
#include "server/storage/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vs::server::members {

// The walk-in customer: exists in every shop, cannot be edited, deleted or recharged.
inline const QString& kDefaultMember = kWalkInCard;

struct MemberRecord {
    bool isNew = true; // zt 0 add, 1 update
    QString id, useId, name, addDate, endDate;
    QString level, storedValueType, countType; // empty = none
    int points = 0;
    Currency balance;
    int uses = 0;
    QString tel, address, credentials, remark, sex, birthday;
    int birthdayKind = 0; // 0 solar, 1 lunar
    int state = 0;
    bool autoUp = false;
    QString password; // as typed; empty = none (add) or unchanged (update)
    QString operatorName, introducer, branch, staff;
    QStringList subCards;
    QString openId, nickName;
};

// Reads the first row of the member packet; missing fields read as empty or 0.
// Throws Refused when the packet has no row.
MemberRecord memberFromPacket(const DataSet& packet);
// The same for the packet's current row (a packet of many members, read row by row).
MemberRecord memberAtCurrentRow(DataSet& packet);

// Sub-card numbers of the form's text: one per line, trimmed, empty lines dropped.
QStringList splitSubCards(const QString& text);

// The card types members name, looked up once each (a spreadsheet names the same ones often).
class KnownCardTypes {
public:
    explicit KnownCardTypes(db::Connection& db) : db_(db) {}
    // Throws Refused (result 1) when the level or a card type the member names does not exist.
    void check(const MemberRecord& m);

private:
    void require(const char* table, const char* column, const QString& name, const QString& what);

    db::Connection& db_;
    QHash<QString, bool> known_;
};

// Throws Refused (result 1) when the member has no level, no stored-value and no count card.
void requireSomeCardType(const MemberRecord& m);

// Checks the record against the shop's rules (throws Refused) and adds or updates the member
// with its sub-cards. Runs inside the caller's transaction.
void saveMember(db::Connection& db, const MemberRecord& m);

// Removes the member and his sub-cards; his bills, payments and points history stay.
// Throws Refused for the default member and an unknown card.
void deleteMember(db::Connection& db, const QString& id);

// The sub-cards a member holds, in card-number order.
QStringList subCardsOf(db::Connection& db, const QString& id);

// Adds sub-cards to a member. Throws Refused: the default member and an unknown card with their
// CardRefusal codes; no number, a number that is a member's card, anybody's sub-card (his own
// too) or listed twice with result 1 and the reason. Runs inside the caller's transaction.
void addSubCards(db::Connection& db, const QString& id, const QStringList& numbers);

// Whether every number could become a new sub-card: there is one at least, none is listed twice,
// none is a member's card or anybody's sub-card.
bool subCardsFree(db::Connection& db, const QStringList& numbers);

// A member photo is a JPEG of at most this size.
inline constexpr qsizetype kMaxPictureBytes = 4 * 1024 * 1024;

// Stores the member's photo, or clears it when there are no bytes, and writes the operation log.
// Throws Refused (CardRefusal codes): the default member, an unknown card, a picture too large.
void setPicture(db::Connection& db, const QString& id, const QByteArray& bytes, const QString& operatorName);

// Lookups shared by the card operations.
bool memberExists(db::Connection& db, const QString& id);
// The main card that holds number as a sub-card, or empty.
QString mainCardOfSubCard(db::Connection& db, const QString& number);

} // namespace vs::server::members

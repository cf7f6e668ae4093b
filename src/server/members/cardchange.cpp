/*
 * Checks a card replacement against the database, then rewrites the old number to the new one in
 * Member and in every column listed in kCardColumns, and writes a work log row. changeCardNumber
 * calls checkChange first, so no row is touched when it throws.
 */
#include "server/members/cardchange.h"

#include "server/members/memberrecord.h"
#include "server/rules/refusal.h"
#include "server/rules/worklog.h"

#include <array>

namespace vs::server::members {

namespace {

// Every column outside Member.M_id that holds a member's card number.
struct CardColumn {
    const char* table;
    const char* column;
};
// Each table and column name is joined straight into SQL text in changeCardNumber, so every entry
// must be a literal name.
constexpr std::array<CardColumn, 12> kCardColumns{{
    {"M_Consume", "M_id"},
    {"StockChange", "M_id"},
    {"M_Money", "M_id"},
    {"M_Integral", "M_id"},
    {"ExchangeGoods", "M_id"},
    {"M_Remind", "M_id"},
    {"Tel_Record", "M_id"},
    {"Child_Member", "M_ID"},
    {"Child_Member", "C_M_ID"},
    {"Member", "M_Introducer"},
    {"Consume_List", "M_id"},
    {"Exchange_List", "M_id"},
}};

void checkChange(db::Connection& db, const CardChange& c) {
    if (c.newNumber.isEmpty())
        throw Refused(CardRefusal::EmptyNumber, QStringLiteral("更换的新卡号不能为空！"));
    if (c.oldNumber == kDefaultMember)
        throw Refused(CardRefusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能换卡！"));
    if (!memberExists(db, c.oldNumber))
        throw Refused(CardRefusal::UnknownCard, QStringLiteral("原卡号“%1”不存在！").arg(c.oldNumber));
    // A new number equal to the old one counts as in use, since the old card still exists as a
    // member.
    if (c.newNumber == c.oldNumber || memberExists(db, c.newNumber))
        throw Refused(CardRefusal::NumberInUse,
                      QStringLiteral("新卡号“%1”已经被会员使用！").arg(c.newNumber));
    const QString holder = mainCardOfSubCard(db, c.newNumber);
    if (!holder.isEmpty())
        throw Refused(CardRefusal::NumberInUse,
                      QStringLiteral("新卡号“%1”已经是会员“%2”的子卡！").arg(c.newNumber, holder));
}

} // namespace

void changeCardNumber(db::Connection& db, const CardChange& c) {
    checkChange(db, c);
    // Member's own row moves first; the loop then rewrites Member.M_Introducer, so members
    // introduced by this card name the new number.
    db.execute("update Member set M_id=?,Use_ID=? where M_id=?", {c.newNumber, c.newInnerId, c.oldNumber});
    for (const auto& col : kCardColumns)
        db.execute(std::string("update ") + col.table + " set " + col.column + "=? where " + col.column +
                       "=?",
                   {c.newNumber, c.oldNumber});
    QString log = QStringLiteral("会员换卡：原卡号%1更换为新卡号%2").arg(c.oldNumber, c.newNumber);
    if (!c.remark.isEmpty()) log += QStringLiteral("，备注：") + c.remark;
    writeWorkLog(db, log, c.operatorName);
}

} // namespace vs::server::members

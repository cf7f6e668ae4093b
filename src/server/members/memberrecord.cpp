/*
 * Turns the member form's packet into a MemberRecord and stores it. memberFromPacket or
 * memberAtCurrentRow reads the row, and KnownCardTypes and requireSomeCardType check its card
 * types. saveMember runs its database checks, then writes Member, the opening-balance M_Money row
 * and Child_Member. The sub-card helpers, setPicture and deleteMember each work on one card number
 * and share memberExists and mainCardOfSubCard as their lookups. None of these functions opens a
 * transaction. saveMember, addSubCards, setPicture and deleteMember finish all their refusals
 * before their first write.
 */
#include "server/members/memberrecord.h"

#include "common/callerinput.h"
#include "common/datetext.h"
#include "server/rules/refusal.h"
#include "server/rules/worklog.h"
#include "server/security/passwordhash.h"
#include "server/text/shorthand.h"

#include <QRegularExpression>
#include <QSet>

namespace vs::server::members {

namespace {

// Refusals raised through this helper carry the generic kRefusedWithText code. The card operations
// below throw Refused with a CardRefusal code directly.
[[noreturn]] void refuse(const QString& reason) {
    throw Refused(kRefusedWithText, reason);
}

// The branch code that goes with a branch name (empty when the branch is unknown).
QString branchCode(db::Connection& db, const QString& branch) {
    // An empty branch skips the query, so a member saved without a branch gets an empty Chain_IC.
    if (branch.isEmpty()) return {};
    return db.scalar("select ID from ChainSet where Chain_Name=?", {branch}).toString();
}

void checkCardNumber(db::Connection& db, const MemberRecord& m) {
    if (m.id.isEmpty()) refuse(QStringLiteral("会员卡号不能为空，请重新输入！"));
    if (m.name.isEmpty()) refuse(QStringLiteral("会员姓名不能为空，请重新输入！"));
    // The default member is refused before any lookup, so it can be neither added nor updated
    // through the form.
    if (m.id == kDefaultMember) refuse(QStringLiteral("该会员是系统默认的会员，不能修改！"));
    // Existence is weighed against isNew: adding a number already in Member is refused, and so is
    // updating one that is not there.
    const bool exists = memberExists(db, m.id);
    if (m.isNew && exists) refuse(QStringLiteral("会员卡号“%1”已经存在，请重新输入！").arg(m.id));
    if (!m.isNew && !exists) refuse(QStringLiteral("会员卡号“%1”不存在，无法修改！").arg(m.id));
    // A number used as some member's sub-card cannot be a main card, whether adding or updating.
    const QString holder = mainCardOfSubCard(db, m.id);
    if (!holder.isEmpty())
        refuse(QStringLiteral("会员卡号“%1”已经是会员“%2”的子卡，请重新输入！").arg(m.id, holder));
}

void checkSubCards(db::Connection& db, const MemberRecord& m) {
    QSet<QString> seen;
    for (const QString& sub : m.subCards) {
        // Each listed number must not be the member's own card, must not be listed twice (seen
        // holds the numbers already met), must not be a member's card and must not be another
        // member's sub-card. A number this member already holds passes, so an update can resend
        // its unchanged list.
        if (sub == m.id) refuse(QStringLiteral("子卡号“%1”不能与会员卡号相同！").arg(sub));
        if (seen.contains(sub)) refuse(QStringLiteral("子卡号“%1”重复，请重新输入！").arg(sub));
        seen.insert(sub);
        if (memberExists(db, sub))
            refuse(QStringLiteral("子卡号“%1”已经是会员卡号，不能作为子卡！").arg(sub));
        const QString holder = mainCardOfSubCard(db, sub);
        if (!holder.isEmpty() && holder != m.id)
            refuse(QStringLiteral("子卡号“%1”已经是会员“%2”的子卡！").arg(sub, holder));
    }
}

void checkOtherRules(db::Connection& db, const MemberRecord& m) {
    // Blank credentials are not checked. The M_id<>? clause leaves out the member's own row, so an
    // update that keeps his document number passes.
    if (!m.credentials.trimmed().isEmpty() &&
        db.scalar("select count(*) from Member where M_Credentials=? and M_id<>?", {m.credentials, m.id})
                .toInt() > 0)
        refuse(QStringLiteral("证件号码已经存在，请重新输入！"));
    if (!m.introducer.isEmpty()) {
        if (m.introducer == m.id) refuse(QStringLiteral("介绍人不能是会员本人！"));
        if (!memberExists(db, m.introducer))
            refuse(QStringLiteral("介绍人卡号“%1”不存在！").arg(m.introducer));
    }
    // Balance and uses are checked only when adding, because updateMember never writes M_Money or
    // M_Degree.
    if (m.isNew && m.balance < Currency()) refuse(QStringLiteral("卡内金额不能为负数！"));
    if (m.isNew && m.uses < 0) refuse(QStringLiteral("可用次数不能为负数！"));
}

// A column name paired with its bound value. The insert and update statements are built from lists
// of these, so each column and its value keep the same position.
struct ColumnValue {
    const char* column;
    db::SqlParam value;
};

// The columns the member form edits, added or updated alike.
std::vector<ColumnValue> editedColumns(const MemberRecord& m) {
    // Used by both insert and update, so a column added here is written on both paths. M_Shorthand
    // is derived from the name on every save rather than read from the packet.
    return {{"Use_ID", m.useId},
            {"M_Name", m.name},
            {"M_Shorthand", memberShorthandOf(m.name)},
            {"M_Sex", m.sex},
            {"M_Birthday", m.birthday},
            {"BirState", std::int64_t(m.birthdayKind)},
            {"M_Tel", m.tel},
            {"M_Address", m.address},
            {"M_Credentials", m.credentials},
            {"M_Bz", m.remark},
            {"Add_Data", m.addDate},
            {"End_Data", m.endDate},
            {"C_R_Name", m.level},
            {"C_B_Name", m.storedValueType},
            {"C_D_Name", m.countType},
            {"AutoUp", m.autoUp},
            {"M_State", std::int64_t(m.state)},
            {"M_Introducer", m.introducer},
            {"ygmc", m.staff},
            {"OpenID", m.openId},
            {"NickName", m.nickName}};
}

void insertMember(db::Connection& db, const MemberRecord& m) {
    std::vector<ColumnValue> columns = editedColumns(m);
    // These columns are written only when the card is opened: the starting balance, points and
    // uses from the form, and zero for Remain_Money and M_Consume. They also hold the hashed
    // password and the branch with its ChainSet code.
    const ColumnValue opening[] = {
        {"M_id", m.id},
        {"M_Money", m.balance},
        {"Remain_Money", Currency()},
        {"M_Consume", Currency()},
        {"M_Integral", std::int64_t(m.points)},
        {"M_Degree", std::int64_t(m.uses)},
        {"M_Pass", QString::fromStdString(hashPassword(m.password.toStdString()))},
        {"C_Name", m.branch},
        {"Chain_IC", branchCode(db, m.branch)},
        {"EndConsume", QString()},
        {"SrSMS_ZT", QString()},
    };
    columns.insert(columns.end(), std::begin(opening), std::end(opening));
    std::string names, marks;
    db::SqlParams values;
    // names, marks and values grow in the same loop, so the i-th column, the i-th ? and the i-th
    // value line up. With columns a, b and c this gives insert into Member(a,b,c) values(?,?,?).
    for (const ColumnValue& c : columns) {
        if (!names.empty()) {
            names += ',';
            marks += ',';
        }
        names += c.column;
        marks += '?';
        values.push_back(c.value);
    }
    db.execute("insert into Member(" + names + ") values(" + marks + ")", values);
}

// An opening balance is money taken at the counter: it is recorded like a recharge.
void recordOpeningBalance(db::Connection& db, const MemberRecord& m) {
    // A zero opening balance writes no M_Money row. Money_State is the literal 1, the value
    // money.h names kStoredValuePayment, so the opening deposit reads like a stored-value
    // recharge.
    if (m.balance.isZero()) return;
    db.execute("insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Integral,Money_Bz,"
               "Money_DateTime,U_Name,C_Name) values(?,1,?,0,0,0,?,?,?,?)",
               {m.id, m.balance, QStringLiteral("开卡存入"), nowText(), m.operatorName, m.branch});
}

// Points, balance, uses, consumption and the member's branch are kept: the edit form shows them
// read-only and they change only through recharges, sales and points adjustments.
void updateMember(db::Connection& db, const MemberRecord& m) {
    std::string assignments;
    db::SqlParams values;
    for (const ColumnValue& c : editedColumns(m)) {
        if (!assignments.empty()) assignments += ',';
        assignments += c.column;
        assignments += "=?";
        values.push_back(c.value);
    }
    // M_id is pushed last because the where clause's ? follows all the set ? marks.
    values.push_back(m.id);
    db.execute("update Member set " + assignments + " where M_id=?", values);
    // An empty password leaves M_Pass as stored. A typed one replaces it with its hash in a second
    // statement.
    if (!m.password.isEmpty())
        db.execute("update Member set M_Pass=? where M_id=?",
                   {QString::fromStdString(hashPassword(m.password.toStdString())), m.id});
}

// Sub-cards no longer listed are removed; new ones are added with today's date.
void storeSubCards(db::Connection& db, const MemberRecord& m) {
    // Stored sub-cards that are still listed go into kept, and the others are deleted. Listed
    // numbers not in kept are then inserted. For a new member held is empty, so every number is
    // inserted. checkSubCards has already refused duplicates, so no number is inserted twice.
    DataSet held = db.query("select C_M_ID from Child_Member where M_ID=?", {m.id});
    QSet<QString> kept;
    for (held.first(); !held.eof(); held.next()) {
        const QString sub = held.field(0).asString();
        if (m.subCards.contains(sub))
            kept.insert(sub);
        else
            db.execute("delete from Child_Member where M_ID=? and C_M_ID=?", {m.id, sub});
    }
    for (const QString& sub : m.subCards)
        if (!kept.contains(sub))
            db.execute("insert into Child_Member(M_ID,C_M_ID,Add_Data) values(?,?,?)",
                       {m.id, sub, todayText()});
}

} // namespace

QStringList splitSubCards(const QString& text) {
    QStringList out;
    // The split is on runs of CR and LF, so either line ending and blank lines yield no extra
    // numbers. For example A, CRLF, CRLF, " B ", LF gives A and B.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString number = line.trimmed();
        if (!number.isEmpty()) out << number;
    }
    return out;
}

MemberRecord memberFromPacket(const DataSet& packet) {
    if (packet.isEmpty()) refuse(QStringLiteral("会员资料为空，无法保存！"));
    // The copy lets first() move without moving the caller's cursor.
    DataSet p = packet;
    p.first();
    return memberAtCurrentRow(p);
}

MemberRecord memberAtCurrentRow(DataSet& p) {
    const PacketRow r(p);
    MemberRecord m;
    // A zt of 0 means add, and any other value is treated as an update. Id, Use_ID, name, password
    // and introducer are trimmed; the other texts are kept as sent.
    m.isNew = r.integer(u"zt") == 0;
    m.id = r.text(u"M_id").trimmed();
    m.useId = r.text(u"Use_ID").trimmed();
    m.name = r.text(u"M_Name").trimmed();
    m.addDate = r.text(u"Add_Data");
    m.endDate = r.text(u"End_Data");
    m.level = r.text(u"C_R_Name");
    m.storedValueType = r.text(u"C_B_Name");
    m.countType = r.text(u"C_D_Name");
    m.points = r.integer(u"M_Integral");
    m.balance = r.money(u"M_Money");
    m.uses = r.integer(u"M_Degree");
    m.tel = r.text(u"M_Tel");
    m.address = r.text(u"M_Address");
    m.credentials = r.text(u"M_Credentials");
    m.remark = r.text(u"M_Bz");
    m.sex = r.text(u"M_Sex");
    m.birthday = r.text(u"M_Birthday");
    m.birthdayKind = r.integer(u"BirState");
    m.state = r.integer(u"M_State");
    m.autoUp = r.flag(u"AutoUp");
    m.password = r.text(u"M_Pass").trimmed();
    m.operatorName = r.text(u"U_Name");
    m.introducer = r.text(u"M_Introducer").trimmed();
    m.branch = r.text(u"C_Name");
    m.staff = r.text(u"ygmc");
    // The sub-cards arrive as one multi-line text field.
    m.subCards = splitSubCards(r.text(u"C_M_ID"));
    m.openId = r.text(u"OpenID");
    m.nickName = r.text(u"NickName");
    return m;
}

bool memberExists(db::Connection& db, const QString& id) {
    return db.scalar("select count(*) from Member where M_id=?", {id}).toInt() > 0;
}

QString mainCardOfSubCard(db::Connection& db, const QString& number) {
    return db.scalar("select M_ID from Child_Member where C_M_ID=?", {number}).toString();
}

void KnownCardTypes::check(const MemberRecord& m) {
    // Each name is checked against its own table. An empty name means the member has none of that
    // type and passes.
    require("Rebate_Card", "C_R_Name", m.level, QStringLiteral("会员级别"));
    require("Bank_Card", "C_B_Name", m.storedValueType, QStringLiteral("储值卡类型"));
    require("Degree_Card", "C_D_Name", m.countType, QStringLiteral("计次卡类型"));
}

void KnownCardTypes::require(const char* table, const char* column, const QString& name,
                             const QString& what) {
    if (name.isEmpty()) return;
    // Joining table and name with \x1f keeps one name in two tables as two keys. Found and missing
    // names are both cached, so each pair queries the database at most once per KnownCardTypes
    // object.
    const QString key = QString::fromLatin1(table) + u'\x1f' + name;
    auto known = known_.find(key);
    if (known == known_.end()) {
        const std::string sql = std::string("select count(*) from ") + table + " where " + column + "=?";
        known = known_.insert(key, db_.scalar(sql, {name}).toInt() > 0);
    }
    if (!*known) refuse(QStringLiteral("%1“%2”不存在！").arg(what, name));
}

void requireSomeCardType(const MemberRecord& m) {
    if (m.level.isEmpty() && m.storedValueType.isEmpty() && m.countType.isEmpty())
        refuse(QStringLiteral("折扣、储值卡、计次卡至少要选择一种！"));
}

QStringList subCardsOf(db::Connection& db, const QString& id) {
    DataSet rows = db.query("select C_M_ID from Child_Member where M_ID=? order by C_M_ID", {id});
    QStringList out;
    for (rows.first(); !rows.eof(); rows.next())
        out << rows.field(0).asString();
    return out;
}

void addSubCards(db::Connection& db, const QString& id, const QStringList& numbers) {
    // The default member and an unknown card get their CardRefusal codes before the numbers are
    // looked at. All checks finish before the first insert.
    if (id == kDefaultMember)
        throw Refused(CardRefusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能增加子卡！"));
    if (!memberExists(db, id))
        throw Refused(CardRefusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(id));
    if (numbers.isEmpty()) refuse(QStringLiteral("子卡号不能为空！"));
    // A record holding only id and subCards lets checkSubCards apply its rules. Those rules let a
    // number this member already holds pass, so the next loop refuses it separately.
    MemberRecord m;
    m.id = id;
    m.subCards = numbers;
    checkSubCards(db, m);
    for (const QString& sub : numbers)
        if (mainCardOfSubCard(db, sub) == id)
            refuse(QStringLiteral("子卡号“%1”已经是该会员的子卡！").arg(sub));
    for (const QString& sub : numbers)
        db.execute("insert into Child_Member(M_ID,C_M_ID,Add_Data) values(?,?,?)", {id, sub, todayText()});
}

bool subCardsFree(db::Connection& db, const QStringList& numbers) {
    // An empty list is never free. Unlike checkSubCards there is no main card to compare, so a
    // number held as a sub-card by anyone makes the answer false.
    if (numbers.isEmpty()) return false;
    QSet<QString> seen;
    for (const QString& sub : numbers) {
        if (seen.contains(sub) || memberExists(db, sub) || !mainCardOfSubCard(db, sub).isEmpty())
            return false;
        seen.insert(sub);
    }
    return true;
}

void setPicture(db::Connection& db, const QString& id, const QByteArray& bytes, const QString& operatorName) {
    // The size is checked before any lookup. Empty bytes clear M_Picture to null instead of
    // storing zero bytes, and the log text tells the two cases apart.
    if (bytes.size() > kMaxPictureBytes)
        throw Refused(CardRefusal::BadPicture, QStringLiteral("照片太大（超过4MB），请选择较小的照片！"));
    if (id == kDefaultMember)
        throw Refused(CardRefusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能修改！"));
    if (!memberExists(db, id))
        throw Refused(CardRefusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(id));
    if (bytes.isEmpty())
        db.execute("update Member set M_Picture=null where M_id=?", {id});
    else
        db.execute("update Member set M_Picture=? where M_id=?", {bytes, id});
    writeWorkLog(
        db,
        (bytes.isEmpty() ? QStringLiteral("清除会员照片：%1") : QStringLiteral("更新会员照片：%1")).arg(id),
        operatorName);
}

void saveMember(db::Connection& db, const MemberRecord& m) {
    // All three checks run before any write, so a refusal leaves Member, M_Money and Child_Member
    // untouched. storeSubCards runs on both the add and the update path.
    checkCardNumber(db, m);
    checkSubCards(db, m);
    checkOtherRules(db, m);
    if (m.isNew) {
        insertMember(db, m);
        recordOpeningBalance(db, m);
    } else {
        updateMember(db, m);
    }
    storeSubCards(db, m);
}

void deleteMember(db::Connection& db, const QString& id) {
    if (id == kDefaultMember)
        throw Refused(CardRefusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能删除！"));
    if (!memberExists(db, id))
        throw Refused(CardRefusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(id));
    // The Child_Member, Consume_List and Exchange_List rows keyed by this id are deleted before
    // the Member row itself.
    db.execute("delete from Child_Member where M_ID=?", {id});
    // Lists still being rung up for him go with him.
    db.execute("delete from Consume_List where M_id=?", {id});
    db.execute("delete from Exchange_List where M_id=?", {id});
    db.execute("delete from Member where M_id=?", {id});
}

} // namespace vs::server::members

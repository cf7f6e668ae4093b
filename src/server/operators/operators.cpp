/*
 * Applies the rules for adding, changing and deleting the shop's operators and for setting their
 * passwords, and lists them. Each public function refuses with a Refusal code before its first
 * write. findOperator and existingOperator load a stored row, checkedName keeps names trimmed and
 * unique, and keepAManager checks the other operators' stored rights so the shop never loses its
 * last operator who may manage operators. writeRights replaces the operator's rights row.
 * Passwords are stored hashed and are listed only as the mask, which updateOperator accepts back
 * as "keep the stored one".
 */
#include "server/operators/operators.h"

#include "common/refusals.h"
#include "common/sqlquote.h"
#include "server/members/refusal.h"
#include "server/security/passwordhash.h"
#include "server/storage/secretcolumns.h"

#include <optional>

namespace vs::server::operators {

namespace {

using members::Refused;

// The Refused carries both the code and its text; [[noreturn]] lets callers such as
// existingOperator dereference the optional right after the check.
[[noreturn]] void refuse(Refusal r) {
    throw Refused(r, refusalText(int(r)));
}

struct StoredOperator {
    QString id, name, password;
};

// The fields are read by position, in the order of the select: id, name, stored hash.
std::optional<StoredOperator> findOperator(db::Connection& db, const QString& id) {
    DataSet u = db.query("select id,U_Name,U_Pass from Users where id=?", {id});
    if (u.isEmpty()) return std::nullopt;
    return StoredOperator{u.field(0).asString(), u.field(1).asString(), u.field(2).asString()};
}

// Used by updateOperator, deleteOperator and hasPassword, so each refuses with UnknownOperator for
// an id that has no Users row.
StoredOperator existingOperator(db::Connection& db, const QString& id) {
    auto op = findOperator(db, id);
    if (!op) refuse(Refusal::UnknownOperator);
    return *op;
}

QString hashed(const QString& password) {
    return QString::fromStdString(hashPassword(password.toStdString()));
}

// A trimmed name that no other operator has.
QString checkedName(db::Connection& db, const QString& typed, const QString& ownId) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) refuse(Refusal::OperatorNameEmpty);
    // Excluding ownId lets an operator keep his current name: an operator with id 3 named N who is
    // saved as N counts 0 matches. On add, the new id is not stored yet, so every existing
    // operator is counted.
    if (db.scalar("select count(*) from Users where U_Name=? and id<>?", {name, ownId}).toInt() > 0)
        refuse(Refusal::OperatorNameInUse);
    return name;
}

bool managesOperators(const QString& name, const RightsTexts& rights) {
    // The admin name counts as a manager whatever its rights texts hold; anyone else needs the
    // operators right in the Sys_Setup text.
    return name == kAdminOperator || rightsGrant(rights, RightArea::Sys_Setup, rights::kOperators);
}

// Reads five consecutive columns starting at firstColumn; both callers pass 1 because column 0
// holds the name or id.
RightsTexts rightsIn(DataSet& ds, int firstColumn) {
    RightsTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = ds.field(firstColumn + int(i)).asString();
    return texts;
}

// coalesce turns the nulls of a missing UserPopedom row (left join) into empty texts, in the same
// order as RightsTexts.
constexpr const char* kRightsColumns = "coalesce(p.M_Consume,''),coalesce(p.Member,''),coalesce(p.Report,''),"
                                       "coalesce(p.Goods,''),coalesce(p.Sys_Setup,'')";

// Operators other than `id` that may manage operators (by their stored rights).
int otherManagers(db::Connection& db, const QString& id) {
    DataSet ds = db.query(std::string("select u.U_Name,") + kRightsColumns +
                              " from Users u left join UserPopedom p on p.u_id=u.id where u.id<>?",
                          {id});
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next())
        n += managesOperators(ds.field(0).asString(), rightsIn(ds, 1)) ? 1 : 0;
    return n;
}

// The shop must keep someone who can manage operators.
void keepAManager(db::Connection& db, const QString& id) {
    // This does not look at `id` itself, so callers use it only when that operator is going away
    // or is losing the right.
    if (otherManagers(db, id) == 0) refuse(Refusal::LastOperatorsManager);
}

// The texts as they are stored: each at its area's full length.
RightsTexts fullRights(const RightsTexts& sent) {
    RightsTexts full;
    for (size_t i = 0; i < sent.size(); ++i)
        full[i] = fullRightsText(kRightAreas[i], sent[i]);
    return full;
}

void writeRights(db::Connection& db, const QString& id, const RightsTexts& rights) {
    // Deleting first means the operator ends with exactly one rights row, whether he had one
    // before or not. The values are the id followed by five texts, matching the six placeholders.
    db.execute("delete from UserPopedom where u_id=?", {id});
    db::SqlParams values{id};
    for (const QString& text : fullRights(rights))
        values.emplace_back(text);
    db.execute("insert into UserPopedom(u_id,M_Consume,Member,Report,Goods,Sys_Setup) values(?,?,?,?,?,?)",
               values);
}

} // namespace

QString addOperator(db::Connection& db, const OperatorInput& in) {
    const QString id = in.id.trimmed();
    if (id.isEmpty()) refuse(Refusal::InvalidValue);
    // The id is checked before the name, so a taken id is refused as IdInUse even when the name is
    // also taken.
    if (findOperator(db, id)) refuse(Refusal::IdInUse);
    const QString name = checkedName(db, in.name, id);
    db.execute("insert into Users(id,U_Name,U_Pass,C_ID,C_Name) values(?,?,?,?,?)",
               {id, name, hashed(in.password), in.branchId, in.branchName});
    writeRights(db, id, in.rights);
    return QStringLiteral("增加操作员：%1").arg(name);
}

QString updateOperator(db::Connection& db, const OperatorInput& in) {
    const StoredOperator stored = existingOperator(db, in.id);
    const bool admin = stored.name == kAdminOperator;
    const QString name = checkedName(db, in.name, stored.id);
    // Admin may be saved, but his name cannot change. His rights are never rewritten, which is why
    // the block below skips him.
    if (admin && name != kAdminOperator) refuse(Refusal::AdminRenamed);
    // The editor shows the mask for a set password; sent back unchanged it keeps that password.
    const QString password =
        in.password == QLatin1String(db::kSecretMask) ? stored.password : hashed(in.password);
    if (!admin) {
        // The new rights are checked in the form they will be stored in. Another manager is needed
        // only when this operator would stop being one. For example, removing one's own operators
        // right is refused with LastOperatorsManager when no other operator may manage operators.
        if (!managesOperators(name, fullRights(in.rights))) keepAManager(db, stored.id);
        writeRights(db, stored.id, in.rights);
    }
    db.execute("update Users set U_Name=?,U_Pass=?,C_ID=?,C_Name=? where id=?",
               {name, password, in.branchId, in.branchName, stored.id});
    // A renamed operator's log line names both the new and the old name.
    return stored.name == name ? QStringLiteral("修改操作员：%1").arg(name)
                               : QStringLiteral("修改操作员：%1（原名 %2）").arg(name, stored.name);
}

QString deleteOperator(db::Connection& db, const QString& id, const QString& caller) {
    const StoredOperator stored = existingOperator(db, id);
    if (stored.name == kAdminOperator) refuse(Refusal::AdminFixed);
    // caller is a name, so it is compared with the stored name and not with the id.
    if (stored.name == caller) refuse(Refusal::OwnOperator);
    // Checked even when the deleted operator is not a manager, so deleting is refused whenever no
    // other operator may manage operators.
    keepAManager(db, stored.id);
    db.execute("delete from UserPopedom where u_id=?", {stored.id});
    db.execute("delete from Users where id=?", {stored.id});
    return QStringLiteral("删除操作员：%1").arg(stored.name);
}

QString setPassword(db::Connection& db, const QString& operatorName, const QString& password) {
    // execute's affected-row count tells a missing name apart; zero rows means no such operator.
    if (db.execute("update Users set U_Pass=? where U_Name=?", {hashed(password), operatorName}) == 0)
        refuse(Refusal::UnknownOperator);
    return QStringLiteral("修改操作员密码：%1").arg(operatorName);
}

RightsTexts rightsOf(db::Connection& db, const QString& id) {
    DataSet ds = db.query(std::string("select u.id,") + kRightsColumns +
                              " from Users u left join UserPopedom p on p.u_id=u.id where u.id=?",
                          {id});
    // Because of the left join, an operator without a rights row gets five empty texts; only a
    // missing Users row is refused.
    if (ds.isEmpty()) refuse(Refusal::UnknownOperator);
    return rightsIn(ds, 1);
}

bool hasPassword(db::Connection& db, const QString& id) {
    // True when the stored value is non-empty, whatever it holds.
    return !existingOperator(db, id).password.isEmpty();
}

DataSet allOperators(db::Connection& db) {
    // The mask is quoted into the SQL as a literal, so stored hashes never reach the client. An
    // empty stored password lists as empty and any other as the mask.
    const std::string mask = sqlQuote(std::string_view(db::kSecretMask));
    return db.query(
        "select u.id,u.U_Name,case when coalesce(u.U_Pass,'')='' then '' else " + mask +
        " end as U_Pass,u.C_ID,u.C_Name,coalesce(p.M_Consume,'') as M_Consume,coalesce(p.Member,'') "
        "as Member,coalesce(p.Report,'') as Report,coalesce(p.Goods,'') as Goods,"
        "coalesce(p.Sys_Setup,'') as Sys_Setup from Users u left join UserPopedom p on p.u_id=u.id "
        "order by u.id");
}

} // namespace vs::server::operators

/*
 * Checks on the server that the operator signed in on the calling client may do what he asks. The
 * operator's name comes from Sessions through the client id, and his stored rights come from the
 * call's database connection. A missing operator or a missing right throws members::Refused with a
 * Refusal code and a reason text. Client SQL needs a right only when one of its statements deletes
 * from the work log; requireAdmin just compares the signed-in name with the admin operator.
 */
#include "server/core/callerrights.h"

#include "common/refusals.h"
#include "server/core/sessions.h"
#include "server/rules/refusal.h"
#include "server/sql/clientstatements.h"
#include "server/sql/dialect.h"

#include <algorithm>

namespace vs::server {

namespace {

using members::Refused;

// The refusal code the counter knows for a missing right.
Refusal refusalOf(RightArea area, int position) {
    // Only three rights have refusal codes of their own; every other area and position gets the
    // general NoRight.
    if (area == RightArea::Sys_Setup && position == rights::kOperators) return Refusal::NoOperatorsRight;
    if (area == RightArea::Sys_Setup && position == rights::kOtherSettings) return Refusal::NoSettingsRight;
    if (area == RightArea::Member && position == rights::kMemberImport) return Refusal::NoImportRight;
    return Refusal::NoRight;
}

constexpr char kWorkLogTable[] = "Log_Work";

// Only a text naming the log can delete from it; the others are not parsed twice.
bool mayDeleteWorkLog(const QString& sql) {
    if (!sql.contains(QLatin1String(kWorkLogTable), Qt::CaseInsensitive)) return false;
    const auto statements = sql::parseStatements(sql.toStdString());
    return std::any_of(statements.begin(), statements.end(),
                       [](const sql::Parsed& s) { return sql::deletesFrom(s, kWorkLogTable); });
}

QString rightName(RightArea area, int position) {
    const RightAreaInfo& info = rightArea(area);
    // Positions count from 1, so position 3 reads rights[2]; the area caption and the right are
    // joined by a full-width dash.
    return QStringLiteral("%1－%2").arg(QString::fromUtf8(info.caption),
                                        QString::fromUtf8(info.rights[size_t(position - 1)]));
}

} // namespace

QString signedInOperator(const CallContext& ctx) {
    const QString name = ctx.sessions.operatorOf(ctx.clientId);
    if (name.isEmpty()) throw Refused(Refusal::NotSignedIn, refusalText(int(Refusal::NotSignedIn)));
    return name;
}

void requireRight(CallContext& ctx, RightArea area, int position) {
    const QString name = signedInOperator(ctx);
    const auto rights = storedRights(ctx.db, name);
    // When storedRights yields no value, the call is refused as if no operator were signed in.
    if (!rights) throw Refused(Refusal::NotSignedIn, refusalText(int(Refusal::NotSignedIn)));
    if (rightsGrant(*rights, area, position)) return;
    throw Refused(
        refusalOf(area, position),
        QStringLiteral("操作员“%1”没有“%2”的权限，不能使用该功能！").arg(name, rightName(area, position)));
}

void requireClientSqlRights(CallContext& ctx, const QString& sql) {
    if (mayDeleteWorkLog(sql)) requireRight(ctx, RightArea::Sys_Setup, rights::kDeleteLog);
}

void requireAdmin(CallContext& ctx) {
    if (signedInOperator(ctx) != kAdminOperator)
        throw Refused(Refusal::AdminOnly, refusalText(int(Refusal::AdminOnly)));
}

} // namespace vs::server

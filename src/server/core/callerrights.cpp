#include "server/core/callerrights.h"

#include "common/refusals.h"
#include "server/core/sessions.h"
#include "server/members/refusal.h"

namespace vs::server {

namespace {

using members::Refused;

// The refusal code the counter knows for a missing right.
Refusal refusalOf(RightArea area, int position) {
    if (area == RightArea::Sys_Setup && position == rights::kOperators) return Refusal::NoOperatorsRight;
    if (area == RightArea::Sys_Setup && position == rights::kOtherSettings) return Refusal::NoSettingsRight;
    if (area == RightArea::Member && position == rights::kMemberImport) return Refusal::NoImportRight;
    return Refusal::NoRight;
}

QString rightName(RightArea area, int position) {
    const RightAreaInfo& info = rightArea(area);
    return QStringLiteral("%1－%2").arg(QString::fromUtf8(info.caption),
                                        QString::fromUtf8(info.rights[size_t(position - 1)]));
}

} // namespace

RightsTexts storedRights(db::Connection& db, const QString& operatorName) {
    RightsTexts texts;
    if (operatorName == kAdminOperator) return texts;
    DataSet p = db.query("select p.M_Consume,p.Member,p.Report,p.Goods,p.Sys_Setup from UserPopedom p "
                         "join Users u on u.id=p.u_id where u.U_Name=?",
                         {operatorName});
    if (p.isEmpty()) return texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = p.field(int(i)).asString();
    return texts;
}

bool rightsGrant(const RightsTexts& rights, RightArea area, int position) {
    return rightGranted(rights[size_t(int(area) - 1)], position);
}

QString signedInOperator(const CallContext& ctx) {
    const QString name = ctx.sessions.operatorOf(ctx.clientId);
    if (name.isEmpty()) throw Refused(Refusal::NotSignedIn, refusalText(int(Refusal::NotSignedIn)));
    return name;
}

void requireRight(CallContext& ctx, RightArea area, int position) {
    const QString name = signedInOperator(ctx);
    if (rightsGrant(storedRights(ctx.db, name), area, position)) return;
    throw Refused(
        refusalOf(area, position),
        QStringLiteral("操作员“%1”没有“%2”的权限，不能使用该功能！").arg(name, rightName(area, position)));
}

void requireAdmin(CallContext& ctx) {
    if (signedInOperator(ctx) != kAdminOperator)
        throw Refused(Refusal::AdminOnly, refusalText(int(Refusal::AdminOnly)));
}

} // namespace vs::server

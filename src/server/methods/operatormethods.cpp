// Operators and their rights: AddOperator, UpdateOperatorByID, DeleteOperatorByID,
// GetAllOperatorInfo, GetPowerByID, GetUserPwdByID, ModifyPwdByMC and ChangeOperatorPassword.
// Every method but the own-password change needs the right to manage operators; a change is one
// transaction with its Log_Work row. No method answers a password or its hash.

#include "common/refusals.h"
#include "server/core/callerrights.h"
#include "server/core/methodsupport.h"
#include "server/core/methodtable.h"
#include "server/core/sessions.h"
#include "server/operators/operators.h"
#include "server/security/passwordhash.h"
#include "server/storage/secretcolumns.h"

namespace vs::server {

namespace {

void requireOperatorsRight(CallContext& ctx) {
    requireRight(ctx, RightArea::Sys_Setup, rights::kOperators);
}

// withCode for an operator change by an operator manager; work answers the log text.
template <typename Work> std::int32_t managed(CallContext& ctx, Work&& work) {
    return withCode(ctx, [&] {
        requireOperatorsRight(ctx);
        writeWorkLog(ctx.db, work(), signedInOperator(ctx));
    });
}

template <typename A> operators::OperatorInput inputOf(const A& a) {
    return {a.AID,      a.AName,     a.APassword, {a.APowerC, a.APowerM, a.APowerR, a.APowerP, a.APowerS},
            a.Chain_ID, a.Chain_Name};
}

std::int32_t addOperator(CallContext& ctx, args::AddOperator& a) {
    return managed(ctx, [&] { return operators::addOperator(ctx.db, inputOf(a)); });
}

std::int32_t updateOperatorByID(CallContext& ctx, args::UpdateOperatorByID& a) {
    const QString caller = ctx.sessions.operatorOf(ctx.clientId);
    bool ownRow = false;
    const std::int32_t r = managed(ctx, [&] {
        ownRow = ctx.db.scalar("select U_Name from Users where id=?", {a.AID}).toString() == caller;
        return operators::updateOperator(ctx.db, inputOf(a));
    });
    // An operator who renamed himself stays signed in on this client under his new name.
    if (r == kMethodOk && ownRow) ctx.sessions.signedIn(ctx.clientId, a.AName.trimmed());
    return r;
}

std::int32_t deleteOperatorByID(CallContext& ctx, args::DeleteOperatorByID& a) {
    return managed(ctx, [&] { return operators::deleteOperator(ctx.db, a.AID, signedInOperator(ctx)); });
}

std::int32_t modifyPwdByMC(CallContext& ctx, args::ModifyPwdByMC& a) {
    return managed(ctx, [&] { return operators::setPassword(ctx.db, a.AMC.trimmed(), a.ANewPWD); });
}

std::int32_t getAllOperatorInfo(CallContext& ctx, args::GetAllOperatorInfo& a) {
    return withCode(ctx, [&] {
        requireOperatorsRight(ctx);
        a.v1 = RemoteVariant(operators::allOperators(ctx.db));
    });
}

std::int32_t getPowerByID(CallContext& ctx, args::GetPowerByID& a) {
    return withCode(ctx, [&] {
        requireOperatorsRight(ctx);
        const RightsTexts r = operators::rightsOf(ctx.db, a.AID);
        a.APowerC = r[0];
        a.APowerM = r[1];
        a.APowerR = r[2];
        a.APowerP = r[3];
        a.APowerS = r[4];
    });
}

// Whether a password is set, never the password: the mask when one is, empty when none. A
// refusal is raised, so the counter shows its reason.
QString getUserPwdByID(CallContext& ctx, args::GetUserPwdByID& a) {
    requireOperatorsRight(ctx);
    return operators::hasPassword(ctx.db, a.AID) ? QString::fromLatin1(db::kSecretMask) : QString();
}

constexpr std::int32_t kWrongPassword = 1;

std::int32_t changeOperatorPassword(CallContext& ctx, args::ChangeOperatorPassword& a) {
    return withReason(ctx, a.Result_Str, RefusalResult::Code, [&] {
        const QString name = signedInOperator(ctx);
        if (a.AMC.trimmed() != name)
            throw members::Refused(Refusal::NoRight, QStringLiteral("只能修改当前登录操作员自己的密码！"));
        const QString stored = ctx.db.scalar("select U_Pass from Users where U_Name=?", {name}).toString();
        if (!verifyPassword(stored.toStdString(), a.AOldPwd.toStdString()))
            throw members::Refused(kWrongPassword, QStringLiteral("初始密码错误！"));
        writeWorkLog(ctx.db, operators::setPassword(ctx.db, name, a.ANewPwd), name);
    });
}

} // namespace

void registerOperatorMethods(MethodTable& t) {
    t.add(addOperator);
    t.add(updateOperatorByID);
    t.add(deleteOperatorByID);
    t.add(modifyPwdByMC);
    t.add(getAllOperatorInfo);
    t.add(getPowerByID);
    t.add(getUserPwdByID);
    t.add(changeOperatorPassword);
}

} // namespace vs::server

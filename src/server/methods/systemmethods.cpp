// Link test, the SQL methods, operator sign-in, start-of-day upkeep and schema upgrade.

#include "common/datetext.h"
#include "common/querybatch.h"
#include "server/core/clientsql.h"
#include "server/core/methodtable.h"
#include "server/core/sessions.h"
#include "server/core/worklog.h"
#include "server/security/passwordhash.h"
#include "server/sql/dialect.h"
#include "server/storage/database.h"

#include <algorithm>

namespace vs::server {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

// Runs work; a database failure becomes result kFailed with its text.
template <typename Work> std::pair<std::int32_t, QString> resultOf(Work&& work) {
    try {
        work();
        return {kOk, QString()};
    } catch (const db::DatabaseError& e) {
        return {kFailed, QString::fromUtf8(e.what())};
    } catch (const sql::DialectError& e) {
        return {kFailed, QString::fromUtf8(e.what())};
    }
}

// The same, with the text in Result_Str.
template <typename Work> WireValue withResultText(Args& args, size_t resultStrIndex, Work&& work) {
    auto [code, text] = resultOf(std::forward<Work>(work));
    args.set(resultStrIndex, std::move(text));
    return code;
}

WireValue echoString(CallContext&, Args& a) {
    return a.text(0);
}

WireValue reverseString(CallContext&, Args& a) {
    QString s = a.text(0);
    std::reverse(s.begin(), s.end());
    return s;
}

WireValue exeSql(CallContext& ctx, Args& a) {
    return withResultText(a, 0, [&] { runClientStatements(ctx.db, a.text(1)); });
}

WireValue getSearchData(CallContext& ctx, Args& a) {
    return withResultText(a, 0, [&] { a.set(2, RemoteVariant(runClientQuery(ctx.db, a.text(1)))); });
}

// GetSearchDataList: every statement answered as GetSearchData answers it, in one call.
WireValue getSearchDataList(CallContext& ctx, Args& a) {
    if (!a.variant(1).isPacket()) {
        a.set(0, QStringLiteral("没有要查询的语句。"));
        return std::int32_t(kFailed);
    }
    std::vector<QueryAnswer> answers;
    for (const QString& sql : statementsOf(a.variant(1).packet())) {
        QueryAnswer answer;
        std::tie(answer.result, answer.message) =
            resultOf([&] { answer.rows = runClientQuery(ctx.db, sql); });
        answers.push_back(std::move(answer));
    }
    a.set(2, RemoteVariant(answersPacket(answers)));
    a.set(0, QString());
    return std::int32_t(kOk);
}

// The operator's row: id, stored password, rights texts.
struct OperatorRow {
    bool found = false;
    QString id, storedPass;
    QString rights[5];
};

OperatorRow loadOperator(db::Connection& db, const QString& name) {
    OperatorRow r;
    DataSet u = db.query("select id,U_Pass from Users where U_Name=?", {name});
    if (u.isEmpty()) return r;
    r.found = true;
    r.id = u.field(u"id").asString();
    r.storedPass = u.field(u"U_Pass").asString();
    DataSet p =
        db.query("select M_Consume,Member,Report,Goods,Sys_Setup from UserPopedom where u_id=?", {r.id});
    if (!p.isEmpty())
        for (int i = 0; i < 5; ++i)
            r.rights[i] = p.field(i).asString();
    return r;
}

// CheckLogin(var ABh, var qx1..qx5, AMC, APwd, cc, AMsg, AShow): the server checks the
// password; the client never sees the stored hash.
WireValue checkLogin(CallContext& ctx, Args& a) {
    const QString name = a.text(6);
    const QString typed = a.text(7);
    OperatorRow op = loadOperator(ctx.db, name);
    const bool ok = op.found && verifyPassword(op.storedPass.toStdString(), typed.toStdString());
    if (!ok) {
        for (size_t i = 0; i < 6; ++i)
            a.set(i, QString());
        db::Transaction t(ctx.db);
        writeWorkLog(ctx.db, QStringLiteral("登录失败：密码错误（%1）").arg(name), name);
        t.commit();
        return false;
    }
    if (needsRehash(op.storedPass.toStdString())) {
        db::Transaction t(ctx.db);
        ctx.db.execute("update Users set U_Pass=? where id=?",
                       {QString::fromStdString(hashPassword(typed.toStdString())), op.id});
        t.commit();
    }
    a.set(0, op.id);
    for (size_t i = 0; i < 5; ++i)
        a.set(i + 1, op.rights[i]);
    ctx.sessions.passwordVerified(ctx.clientId, name);
    return true;
}

// czydl(var Result_Str, U_Name, AppID, Client_Ver): records the sign-in of an operator whose
// password this client instance has just proven.
WireValue czydl(CallContext& ctx, Args& a) {
    const QString name = a.text(1);
    const QString appId = a.text(2);
    auto refuse = [&](const QString& why) {
        a.set(0, why);
        return std::int32_t(kFailed);
    };
    if (appId != ctx.clientId) return refuse(QStringLiteral("客户端标识与连接不符，拒绝登录。"));
    if (!loadOperator(ctx.db, name).found) return refuse(QStringLiteral("操作员不存在：%1").arg(name));
    if (!ctx.sessions.takeVerification(ctx.clientId, name))
        return refuse(QStringLiteral("操作员密码未经验证，拒绝登录。"));
    db::Transaction t(ctx.db);
    const QString now = nowText();
    ctx.db.execute("delete from Client_Session where AppID=?", {appId});
    ctx.db.execute("insert into Client_Session(AppID,U_Name,Login_Time,Last_Seen) values(?,?,?,?)",
                   {appId, name, now, now});
    writeWorkLog(ctx.db, QStringLiteral("登录系统"), name);
    t.commit();
    ctx.sessions.signedIn(ctx.clientId, name);
    a.set(0, QString());
    return std::int32_t(kOk);
}

// Start-of-day upkeep: members whose card expired before today are disabled.
WireValue updateDqhy(CallContext& ctx, Args& a) {
    return withResultText(a, 0, [&] {
        db::Transaction t(ctx.db);
        const auto n = ctx.db.execute("update Member set M_State=1 where M_State=0 and End_Data<>'' and "
                                      "End_Data<? and M_id<>'88888888'",
                                      {todayText()});
        if (n > 0)
            writeWorkLog(ctx.db, QStringLiteral("到期会员处理：%1 名会员卡已过期，已停用").arg(n),
                         ctx.sessions.operatorOf(ctx.clientId));
        t.commit();
    });
}

// Update_Date: the server's clock, so a counter can compare its own.
WireValue updateDate(CallContext&, Args& a) {
    a.set(0, nowText());
    return std::int32_t(kOk);
}

WireValue updateData(CallContext& ctx, Args& a) {
    try {
        const auto statements = db::upgradeSchema(ctx.db);
        a.set(0, statements.empty()
                     ? QStringLiteral("数据库已是最新版本。")
                     : QStringLiteral("数据库升级完成，共执行 %1 项更新。").arg(statements.size()));
        if (!statements.empty()) {
            db::Transaction t(ctx.db);
            writeWorkLog(ctx.db, QStringLiteral("升级数据库"), ctx.sessions.operatorOf(ctx.clientId));
            t.commit();
        }
        return std::int32_t(kOk);
    } catch (const db::DatabaseError& e) {
        a.set(0, QString::fromUtf8(e.what()));
        return std::int32_t(kFailed);
    }
}

} // namespace

void registerSystemMethods(MethodTable& t) {
    t.add(MethodId::EchoString, echoString);
    t.add(MethodId::ReverseString, reverseString);
    t.add(MethodId::Exe_SQL, exeSql);
    t.add(MethodId::GetSearchData, getSearchData);
    t.add(MethodId::GetSearchDataList, getSearchDataList);
    t.add(MethodId::CheckLogin, checkLogin);
    t.add(MethodId::czydl, czydl);
    t.add(MethodId::Update_Dqhy, updateDqhy);
    t.add(MethodId::Update_Date, updateDate);
    t.add(MethodId::Update_Data, updateData);
}

} // namespace vs::server

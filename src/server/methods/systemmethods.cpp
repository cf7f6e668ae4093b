// Link test, the SQL methods, operator sign-in, start-of-day upkeep and schema upgrade.

#include "common/callerinput.h"
#include "common/datetext.h"
#include "common/querybatch.h"
#include "common/walkin.h"
#include "server/core/callerrights.h"
#include "server/core/clientsql.h"
#include "server/core/sessions.h"
#include "server/methods/methods.h"
#include "server/rules/refusal.h"
#include "server/rules/worklog.h"
#include "server/security/passwordhash.h"
#include "server/sql/dialect.h"
#include "server/storage/database.h"

#include <algorithm>

namespace vs::server {

namespace {

// kOk and kFailed are the codes of the methods here that answer a code; with kFailed the reason
// goes to Result_Str.
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFailed = 1;

// Runs work; a database failure becomes result kFailed with its text.
template <typename Work> std::pair<std::int32_t, QString> resultOf(Work&& work) {
    // Only the three caught types become kFailed; any other exception leaves the method. Work's
    // own return value is discarded.
    try {
        work();
        return {kOk, QString()};
    } catch (const db::DatabaseError& e) {
        return {kFailed, QString::fromUtf8(e.what())};
    } catch (const sql::DialectError& e) {
        return {kFailed, QString::fromUtf8(e.what())};
    } catch (const members::Refused& e) {
        return {kFailed, e.reason()};
    }
}

// The same, with the text in Result_Str.
template <typename Work> std::int32_t withResultText(QString& resultStr, Work&& work) {
    auto [code, text] = resultOf(std::forward<Work>(work));
    // On success the text is an empty QString, so a reason left from an earlier call is cleared.
    resultStr = std::move(text);
    return code;
}

QString echoString(CallContext&, args::EchoString& a) {
    return a.Value;
}

QString reverseString(CallContext&, args::ReverseString& a) {
    QString s = a.Value;
    std::reverse(s.begin(), s.end());
    return s;
}

std::int32_t exeSql(CallContext& ctx, args::Exe_SQL& a) {
    return withResultText(a.Result_Str, [&] {
        // The rights are checked against the statement text before anything runs; a refusal
        // becomes kFailed with its reason through resultOf.
        requireClientSqlRights(ctx, a.SqlStr);
        runClientStatements(ctx.db, a.SqlStr);
    });
}

std::int32_t getSearchData(CallContext& ctx, args::GetSearchData& a) {
    // v1 is assigned only when the query succeeds.
    return withResultText(a.Result_Str, [&] { a.v1 = RemoteVariant(runClientQuery(ctx.db, a.SqlStr)); });
}

// GetSearchDataList: every statement answered as GetSearchData answers it, in one call.
std::int32_t getSearchDataList(CallContext& ctx, args::GetSearchDataList& a) {
    if (!a.Statements.isPacket()) {
        a.Result_Str = QStringLiteral("没有要查询的语句。");
        return kFailed;
    }
    // The statement field is required before any statement runs.
    PacketRow(a.Statements.packet()).require(kStatementField);
    std::vector<QueryAnswer> answers;
    for (const QString& sql : statementsOf(a.Statements.packet())) {
        QueryAnswer answer;
        // Each statement gets its own result and message, and a failing one does not stop the
        // rest. For example, with three statements where the second fails, the answers hold 0, 1
        // and 0, and the call still returns kOk.
        std::tie(answer.result, answer.message) =
            resultOf([&] { answer.rows = runClientQuery(ctx.db, sql); });
        answers.push_back(std::move(answer));
    }
    a.Answers = RemoteVariant(answersPacket(answers));
    a.Result_Str.clear();
    return kOk;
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

// The server checks the password; the client never sees the stored hash.
bool checkLogin(CallContext& ctx, args::CheckLogin& a) {
    const QString name = a.AMC;
    const QString typed = a.APwd;
    const OperatorRow op = loadOperator(ctx.db, name);
    // An unknown name and a wrong password are treated alike: both return false and write the same
    // log line.
    const bool ok = op.found && verifyPassword(op.storedPass.toStdString(), typed.toStdString());
    QString* const rights[] = {&a.qx1, &a.qx2, &a.qx3, &a.qx4, &a.qx5};
    if (!ok) {
        // The outputs are cleared so a failed sign-in answers no id and no rights.
        a.ABh.clear();
        for (QString* r : rights)
            r->clear();
        db::Transaction t(ctx.db);
        writeWorkLog(ctx.db, QStringLiteral("登录失败：密码错误（%1）").arg(name), name);
        t.commit();
        return false;
    }
    // The hash is redone from the typed password only after it has been verified, in its own
    // transaction.
    if (needsRehash(op.storedPass.toStdString())) {
        db::Transaction t(ctx.db);
        ctx.db.execute("update Users set U_Pass=? where id=?",
                       {QString::fromStdString(hashPassword(typed.toStdString())), op.id});
        t.commit();
    }
    a.ABh = op.id;
    for (size_t i = 0; i < std::size(rights); ++i)
        *rights[i] = op.rights[i];
    // This is what czydl's takeVerification later checks for this client and name, so CheckLogin
    // must come first.
    ctx.sessions.passwordVerified(ctx.clientId, name);
    return true;
}

// Records the sign-in of an operator whose password this client instance has just proven.
std::int32_t czydl(CallContext& ctx, args::czydl& a) {
    const QString name = a.U_Name;
    const QString appId = a.AppID;
    auto refuse = [&](const QString& why) {
        a.Result_Str = why;
        return kFailed;
    };
    // AppID must equal the connection's own client id.
    if (appId != ctx.clientId) return refuse(QStringLiteral("客户端标识与连接不符，拒绝登录。"));
    if (!loadOperator(ctx.db, name).found) return refuse(QStringLiteral("操作员不存在：%1").arg(name));
    if (!ctx.sessions.takeVerification(ctx.clientId, name))
        return refuse(QStringLiteral("操作员密码未经验证，拒绝登录。"));
    db::Transaction t(ctx.db);
    const QString now = nowText();
    // Deleting first keeps one Client_Session row per AppID. Login_Time and Last_Seen start equal.
    ctx.db.execute("delete from Client_Session where AppID=?", {appId});
    ctx.db.execute("insert into Client_Session(AppID,U_Name,Login_Time,Last_Seen) values(?,?,?,?)",
                   {appId, name, now, now});
    writeWorkLog(ctx.db, QStringLiteral("登录系统"), name);
    t.commit();
    // The session is marked signed in only after the commit.
    ctx.sessions.signedIn(ctx.clientId, name);
    a.Result_Str.clear();
    return kOk;
}

// Start-of-day upkeep: members whose card expired before today are disabled.
std::int32_t updateDqhy(CallContext& ctx, args::Update_Dqhy& a) {
    return withResultText(a.Result_Str, [&] {
        db::Transaction t(ctx.db);
        // Rows with an empty End_Data and the walk-in card are left alone. End_Data is compared as
        // text with todayText, so only an earlier text, in the same format, is disabled. The log
        // line is written only when rows changed.
        const auto n = ctx.db.execute("update Member set M_State=1 where M_State=0 and End_Data<>'' and "
                                      "End_Data<? and M_id<>?",
                                      {todayText(), kWalkInCard});
        if (n > 0)
            writeWorkLog(ctx.db, QStringLiteral("到期会员处理：%1 名会员卡已过期，已停用").arg(n),
                         ctx.sessions.operatorOf(ctx.clientId));
        t.commit();
    });
}

// Update_Date: the server's clock, so a counter can compare its own.
std::int32_t updateDate(CallContext&, args::Update_Date& a) {
    a.Result_Str = nowText();
    return kOk;
}

std::int32_t updateData(CallContext& ctx, args::Update_Data& a) {
    try {
        // upgradeSchema answers the statements it ran; an empty list means nothing was needed, and
        // then no log row is written.
        const auto statements = db::upgradeSchema(ctx.db);
        a.Result_Str = statements.empty()
                           ? QStringLiteral("数据库已是最新版本。")
                           : QStringLiteral("数据库升级完成，共执行 %1 项更新。").arg(statements.size());
        if (!statements.empty()) {
            db::Transaction t(ctx.db);
            writeWorkLog(ctx.db, QStringLiteral("升级数据库"), ctx.sessions.operatorOf(ctx.clientId));
            t.commit();
        }
        return kOk;
    } catch (const db::DatabaseError& e) {
        a.Result_Str = QString::fromUtf8(e.what());
        return kFailed;
    }
}

} // namespace

void registerSystemMethods(MethodTable& t) {
    t.add(echoString);
    t.add(reverseString);
    t.add(exeSql);
    t.add(getSearchData);
    t.add(getSearchDataList);
    t.add(checkLogin);
    t.add(czydl);
    t.add(updateDqhy);
    t.add(updateDate);
    t.add(updateData);
}

} // namespace vs::server

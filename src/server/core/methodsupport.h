#pragma once
// What the remote methods that change the database share: who is logged as the operator, the
// packet arguments, and the transaction around the work with the answer the counter expects.

#include "server/core/callcontext.h"
#include "server/rules/refusal.h"
#include "server/rules/worklog.h"

#include <cstdint>
#include <type_traits>

namespace vs::server {

inline constexpr std::int32_t kMethodOk = 0;
inline constexpr std::int32_t kMethodFailed = 1;

// The operator named in the log: the one signed in on this client, else the one the call names.
QString operatorFor(const CallContext& ctx, const QString& named);

// The data packet of a variant argument; refused with "<what>为空，无法保存！" when it holds none.
DataSet packetArg(const RemoteVariant& v, const QString& what);

// How a method that answers through Result_Str numbers a refusal.
enum class RefusalResult {
    Failed, // always 1
    Code,   // the refusal's own code
};

// Runs work in one transaction and answers through Result_Str: done is 0 with an empty
// Result_Str; a refusal puts its reason there and answers as `refused` says; a database failure
// puts its text there and answers 1. Nothing is changed unless the work is done.
template <typename Work>
std::int32_t withReason(CallContext& ctx, QString& resultStr, RefusalResult refused, Work&& work) {
    try {
        db::Transaction t(ctx.db);
        work();
        t.commit();
        resultStr.clear();
        return kMethodOk;
    } catch (const members::Refused& e) {
        resultStr = e.reason();
        return refused == RefusalResult::Code ? std::int32_t(e.code()) : kMethodFailed;
    } catch (const db::DatabaseError& e) {
        resultStr = QString::fromUtf8(e.what());
        return kMethodFailed;
    }
}

// withReason for work that returns its Log_Work row ({log, operatorName}); a refusal answers 1.
template <typename Work> std::int32_t withLoggedReason(CallContext& ctx, QString& resultStr, Work&& work) {
    return withReason(ctx, resultStr, RefusalResult::Failed, [&] {
        const auto done = work();
        writeWorkLog(ctx.db, done.log, done.operatorName);
    });
}

// Runs work in one transaction for the methods that answer with a number only: 0 when done, the
// refusal's code when refused. A database failure is raised, so the counter shows its text.
template <typename Work> std::int32_t withCode(CallContext& ctx, Work&& work) {
    try {
        db::Transaction t(ctx.db);
        work();
        t.commit();
        return kMethodOk;
    } catch (const members::Refused& e) {
        return std::int32_t(e.code());
    }
}

// The answer of a refusal for the number-only methods that tell the server's log why they
// refused: the reason logged, the refusal's code (textRefusal for a refusal that carries only a
// text).
std::int32_t loggedRefusal(const CallContext& ctx, const members::Refused& e, std::int32_t textRefusal);

// withCode whose refusals are logged (loggedRefusal). work answers with the number it returns, or
// 0 when it returns nothing.
template <typename Work>
std::int32_t withLoggedCode(CallContext& ctx, Work&& work,
                            std::int32_t textRefusal = members::kRefusedWithText) {
    try {
        db::Transaction t(ctx.db);
        std::int32_t answer = kMethodOk;
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>)
            work();
        else
            answer = std::int32_t(work());
        t.commit();
        return answer;
    } catch (const members::Refused& e) {
        return loggedRefusal(ctx, e, textRefusal);
    }
}

} // namespace vs::server

/*
 * Sends SQL and typed method calls to the member server and reports their outcome to the operator.
 * callGuarded runs the link test and the call inside a try, stores the call's integer in the
 * shared iRet, and shows any exception as a local failure. Select_SQL, Select_SQLs and Exec_SQL
 * all follow the same order: guarded call, then a non-zero iRet shown as a refusal with
 * Result_Str, then rows moved into the caller's data set by takeRows. Result_Str and iRet are
 * overwritten by every call, so they must be read straight after it.
 */
#include "gateway.h"

#include "common/querybatch.h"
#include "serverlink.h"

#include <QThread>
#include <QtDebug>

namespace vs::client {

// Filled by reference by each server method and read by showServerRefusal's default argument;
// after Select_SQLs it holds the last query's message.
QString Result_Str;
int iRet = 0;

namespace {

// A function-local static, so it exists before any caller and starts empty; with empty members,
// showMessage logs and setBusy does nothing.
GatewayFeedback& feedback() {
    static GatewayFeedback f;
    return f;
}

void showMessage(const QString& text) {
    if (feedback().message)
        feedback().message(text);
    else
        qWarning().noquote() << text;
}

// Busy while a call is in flight.
class WaitCursor {
public:
    WaitCursor() { setBusy(true); }
    // Runs on every exit from the enclosing function, including early returns and exceptions, so
    // the busy state is always cleared.
    ~WaitCursor() { setBusy(false); }

private:
    static void setBusy(bool on) {
        if (feedback().busy) feedback().busy(on);
    }
};

void showLocalFailure(const QString& message) {
    showMessage(QStringLiteral("本地提示：") + u'\r' + message);
}

// Runs the call after the link test; false (with the failure shown) when anything raised.
bool callGuarded(const std::function<int(TServerMethods1Client&)>& call) {
    try {
        // Thrown rather than returned so that a failed link test is shown by the same handler as
        // errors raised inside the call.
        if (!Test_Net()) throw RemoteError(QStringLiteral("连接服务器失败！"));
        // Set only when the call returns; if it raises, iRet keeps the previous value, but callers
        // return before reading it.
        iRet = call(*Server);
        return true;
    } catch (const std::exception& e) {
        showLocalFailure(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

void setGatewayFeedback(GatewayFeedback f) {
    feedback() = std::move(f);
}

void showServerRefusal(const QString& text) {
    showMessage(QStringLiteral("服务器返回提示！") + text);
}

bool guardedCall(const std::function<int(TServerMethods1Client&)>& call) {
    // Adds the busy state around the call; the functions below hold their own WaitCursor so that
    // judging iRet stays inside it.
    WaitCursor wait;
    return callGuarded(call);
}

namespace {

void takeRows(DataSet& into, DataSet&& rows) {
    into = std::move(rows);
    into.setIndex(QString()); // no sort of an earlier result survives
    into.first();
}

} // namespace

bool Select_SQL(const QString& SQL_Str, DataSet& CDS_Select) {
    WaitCursor wait;
    RemoteVariant v;
    if (!callGuarded([&](TServerMethods1Client& s) { return s.GetSearchData(Result_Str, SQL_Str, v); }))
        return false;
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    // A non-packet answer gives an empty DataSet, so the target is cleared rather than keeping old
    // rows.
    takeRows(CDS_Select, v.isPacket() ? v.takePacket() : DataSet());
    return true;
}

namespace {

// One query on its own connection; shared with the worker, which may outlive a caller that gave up.
struct BackgroundQuery {
    QString sql;
    std::unique_ptr<TServerMethods1Client> client;
    QString resultText;
    int code = 0;
    RemoteVariant answer;
    QString failure;
    bool failed = false;

    void run() {
        try {
            code = client->GetSearchData(resultText, sql, answer);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            failed = true;
        }
    }
};

} // namespace

bool Select_SQL_InBackground(const QString& SQL_Str, DataSet& CDS_Select, const WorkerWait& wait) {
    auto query = std::make_shared<BackgroundQuery>();
    query->sql = SQL_Str;
    try {
        if (!Test_Net()) throw RemoteError(QStringLiteral("连接服务器失败！"));
        query->client = std::make_unique<TServerMethods1Client>(makeLinkTransport());
    } catch (const std::exception& e) {
        showLocalFailure(QString::fromUtf8(e.what()));
        return false;
    }
    // The lambda holds the shared query by value, and deleteLater frees the thread once it
    // finishes, so neither depends on this function still running.
    QThread* worker = QThread::create([query] { query->run(); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    // Returns before touching Result_Str, iRet or the rows, so a late answer cannot overwrite
    // them.
    if (!wait(*worker)) return false;
    if (query->failed) {
        showLocalFailure(query->failure);
        return false;
    }
    // The globals are written only here, on the caller's thread; the worker writes only into the
    // query.
    Result_Str = query->resultText;
    iRet = query->code;
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    takeRows(CDS_Select, query->answer.isPacket() ? query->answer.takePacket() : DataSet());
    return true;
}

std::vector<bool> Select_SQLs(const std::vector<Query>& queries) {
    WaitCursor wait;
    // All false up front, so every early return reports that no query was answered.
    std::vector<bool> answered(queries.size(), false);
    QStringList statements;
    for (const Query& q : queries)
        statements << q.sql;
    RemoteVariant v;
    std::vector<QueryAnswer> answers;
    if (!callGuarded([&](TServerMethods1Client& s) {
            // The statements travel in one packet in query order, and the answers are matched back
            // to queries by index.
            const int r = s.GetSearchDataList(Result_Str, RemoteVariant(statementsPacket(statements)), v);
            if (r == 0) answers = answersOf(v.packet());
            // Checked inside the call so that a count mismatch is shown as a local failure and
            // answers is never indexed out of range below.
            if (r == 0 && answers.size() != queries.size())
                throw RemoteError(QStringLiteral("服务器应答的查询数与所发的不符"));
            return r;
        }))
        return answered;
    if (iRet != 0) {
        showServerRefusal();
        return answered;
    }
    for (size_t i = 0; i < queries.size(); ++i) {
        iRet = answers[i].result;
        Result_Str = answers[i].message;
        // A refused query is shown and skipped while the others still fill their sets; with three
        // queries and the second refused, the result is true, false, true.
        if (iRet != 0) {
            showServerRefusal();
            continue;
        }
        takeRows(*queries[i].into, std::move(answers[i].rows));
        answered[i] = true;
    }
    return answered;
}

bool Exec_SQL(const QString& SQL_Str) {
    WaitCursor wait;
    if (!callGuarded([&](TServerMethods1Client& s) { return s.Exe_SQL(Result_Str, SQL_Str); })) return false;
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    return true;
}

RemoteVariant StreamToVariant(QIODevice& stream) {
    // Rewinds random-access devices so their whole content is read even after earlier reads; a
    // sequential device gives only what remains.
    if (stream.isSequential() == false) stream.seek(0);
    return RemoteVariant(stream.readAll());
}

} // namespace vs::client

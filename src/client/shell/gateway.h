#pragma once
// The data gateway: SQL texts to the member server, and the guarded call that every screen
// uses for typed remote methods. Failures are shown in the same three ways, through the
// gateway's feedback (message boxes and the hourglass once the widget layer has set it).

#include "common/dataset.h"
#include "proxy/servermethods.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

class QThread;

namespace vs::client {

// The by-reference message text and the result code of the last server call.
extern QString Result_Str;
extern int iRet;

bool Select_SQL(const QString& SQL_Str, DataSet& CDS_Select);
// Select_SQL with the remote call on a worker thread over a connection of its own (the same
// session), so this thread keeps serving its events. `wait` runs on this thread until the worker
// has finished (true) or the operator gives up waiting (false: nothing is shown, the rows stay as
// they were, and the late answer is dropped). Failures and refusals show as Select_SQL shows them.
using WorkerWait = std::function<bool(QThread& worker)>;
bool Select_SQL_InBackground(const QString& SQL_Str, DataSet& CDS_Select, const WorkerWait& wait);
// Several queries in one round trip; each result goes to its data set as Select_SQL puts it, and
// each failure is shown as Select_SQL shows it. One flag a query: true where it was answered.
struct Query {
    QString sql;
    DataSet* into;
};
std::vector<bool> Select_SQLs(const std::vector<Query>& queries);
bool Exec_SQL(const QString& SQL_Str);

// The guarded server call: hourglass, link test, the call (its integer result goes to iRet),
// "本地提示：" + CR + message on any error. Returns false when the call raised.
// The caller judges iRet itself; failsWhen helps with the common rule.
bool guardedCall(const std::function<int(TServerMethods1Client&)>& call);

// Shows "服务器返回提示！" + Result_Str (or the given text).
void showServerRefusal(const QString& text = Result_Str);

// How the gateway shows itself to the operator: busy(true) while a call is in flight, then
// busy(false); message(text) for a failure or a refusal. The widget layer sets the hourglass and
// its message boxes; until then nothing shows a call and every message goes to the log.
struct GatewayFeedback {
    std::function<void(bool)> busy;
    std::function<void(const QString&)> message;
};
void setGatewayFeedback(GatewayFeedback feedback);

// The whole content of a stream as the bytes of a variant (a member photo).
RemoteVariant StreamToVariant(QIODevice& stream);

} // namespace vs::client

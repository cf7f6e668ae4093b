#pragma once
// Turns one authenticated call (method name + JSON body) into its JSON answer.
// Independent of HTTP so that it can be tested and measured on its own.

#include "server/core/methodtable.h"
#include "server/core/sessions.h"
#include "server/storage/database.h"

#include <QByteArray>
#include <string_view>

namespace vs::server {

struct Reply {
    int status = 200; // HTTP status
    QByteArray body;
    QString resultCode; // the method's integer or boolean result, for the request log
};

// The form of a 200 answer: JSON unless the caller asked for the binary form (binarywire.h).
enum class AnswerForm { Json, Binary };

class Dispatcher {
public:
    Dispatcher(db::Database& database, const MethodTable& methods, Sessions& sessions)
        : database_(database), methods_(methods), sessions_(sessions) {}

    Reply call(std::string_view methodName, const QString& clientId, const QByteArray& body,
               AnswerForm form = AnswerForm::Json) const;

private:
    db::Database& database_;
    const MethodTable& methods_;
    Sessions& sessions_;
};

} // namespace vs::server

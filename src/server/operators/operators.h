#pragma once
// The shop's operators (Users) and their rights (UserPopedom): the rules of adding, changing and
// deleting one, and of his password. Each function runs inside the caller's transaction, throws
// members::Refused (a Refusal code) when the rules do not allow it, and answers its log text.

#include "server/core/callerrights.h"
#include "server/storage/connection.h"

#include <QString>

namespace vs::server::operators {

struct OperatorInput {
    QString id;
    QString name;
    QString password; // as typed; db::kSecretMask keeps the stored one on an update
    RightsTexts rights;
    QString branchId;
    QString branchName;
};

// caller: the operator signed in on the calling client.
QString addOperator(db::Connection& db, const OperatorInput& in);
QString updateOperator(db::Connection& db, const OperatorInput& in);
QString deleteOperator(db::Connection& db, const QString& id, const QString& caller);

// Sets the password of the operator with this name (empty: none).
QString setPassword(db::Connection& db, const QString& operatorName, const QString& password);

// The stored rights texts of the operator with this id, each at its full length; refused when
// there is no such operator.
RightsTexts rightsOf(db::Connection& db, const QString& id);
// True when the operator with this id has a password set.
bool hasPassword(db::Connection& db, const QString& id);
// Every operator with his rights texts; U_Pass holds the mask or nothing.
DataSet allOperators(db::Connection& db);

} // namespace vs::server::operators

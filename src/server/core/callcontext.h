#pragma once
// What a remote method's handler works with besides its arguments: the caller and a database connection.

#include "common/methodcatalogue.h"
#include "common/wirekind.h"
#include "server/storage/connection.h"

#include <QString>
#include <stdexcept>
#include <string>

namespace vs::server {

class Sessions;

// The catalogue method exists but its work lands with a later part of the system.
class NotImplementedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CallContext {
    const MethodInfo& method;
    QString clientId; // the client instance (sGUID) that authenticated the call
    db::Connection& db;
    Sessions& sessions;
};

} // namespace vs::server

#pragma once
// What a remote method's handler works with: the caller, a database connection and its arguments.

#include "common/methodcatalogue.h"
#include "common/wirekind.h"
#include "server/storage/connection.h"

#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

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

// Typed access to the arguments of a call (validated against the catalogue before the handler runs).
class Args {
public:
    explicit Args(std::vector<WireValue>& values) : v_(values) {}
    const QString& text(size_t i) const { return std::get<QString>(v_.at(i)); }
    std::int32_t int32(size_t i) const { return std::get<std::int32_t>(v_.at(i)); }
    double number(size_t i) const { return std::get<double>(v_.at(i)); }
    bool flag(size_t i) const { return std::get<bool>(v_.at(i)); }
    Currency money(size_t i) const { return std::get<Currency>(v_.at(i)); }
    const QDateTime& moment(size_t i) const { return std::get<QDateTime>(v_.at(i)); }
    RemoteVariant& variant(size_t i) { return std::get<RemoteVariant>(v_.at(i)); }
    // Sets a by-reference parameter's answer.
    void set(size_t i, WireValue value) { v_.at(i) = std::move(value); }

private:
    std::vector<WireValue>& v_;
};

} // namespace vs::server

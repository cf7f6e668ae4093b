#pragma once
// One connection to the shop's database, used by one request at a time.

#include "common/currency.h"
#include "common/dataset.h"
#include "server/schema/backend.h"
#include "server/schema/schema.h"
#include "server/sql/resulttype.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace vs::db {

// A failure of the database itself (syntax error, constraint, busy, I/O); what() is readable.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long the SQL texts a client sends may run, and how long a writer waits for the write lock
// (see writeLockWaitMs in database.h); in milliseconds, 0 for no limit.
struct ConnectionLimits {
    int clientReadMs = 0;
    int clientWriteMs = 0;
    int writeLockWaitMs = 0;
};

// What a client's SQL text does: a query, or statements that change rows inside a transaction.
enum class ClientWork { Read, Write };

// The refusal of client SQL that ran past its limit, naming the limit.
std::string clientLimitMessage(ClientWork work, int limitMs);

// A value bound to a '?' placeholder of a typed method's statement.
using SqlParam = std::variant<std::nullptr_t, std::int64_t, double, QString, QByteArray, Currency, bool>;
using SqlParams = std::vector<SqlParam>;

// Money the database computed (a floating sum, money times a rate) to four decimals, halves
// away from zero as receipts round. A floating value counts as the shortest decimal that gives
// it back, so 321.41700000000003 is 321.417.
Currency computedMoney(double value);
// The same for a number as PostgreSQL writes it ("321.41700", "1e-05").
Currency computedMoney(const char* text);

class Connection {
public:
    virtual ~Connection() = default;
    virtual Backend backend() const = 0;

    // Runs one statement written for this backend (already translated); returns rows changed.
    virtual std::int64_t execute(const std::string& sql, const SqlParams& params = {}) = 0;
    // Runs one query and returns its whole result with typed fields named as the query names them.
    virtual DataSet query(const std::string& sql, const SqlParams& params = {}) = 0;
    // The same for a query a client sent: password columns come back masked, and the fields are
    // typed as types says (one per field, or none): money as computedMoney gives it.
    virtual DataSet clientQuery(const std::string& sql, const sql::ResultTypes& types = {}) = 0;
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const std::string& sql, const SqlParams& params = {});

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Tables, columns and indexes as the database has them now (names lower-cased).
    virtual schema::ExistingSchema existingSchema() = 0;

    // A client's SQL runs between these two (see ClientSqlScope): with its time limit, and
    // without the power to change the connection, the database's structure or the server's
    // files. A write runs inside a Transaction begun before enterClientSql and committed after
    // leaveClientSql. leaveClientSql puts the connection back exactly as it was before.
    virtual void enterClientSql(ClientWork work) = 0;
    virtual void leaveClientSql() = 0;
};

// Client SQL on a connection for the scope's life; close() ends it and reports a failure to do
// so, the destructor ends it when an error is already on its way.
class ClientSqlScope {
public:
    ClientSqlScope(Connection& c, ClientWork work) : c_(c) { c_.enterClientSql(work); }
    ~ClientSqlScope() {
        if (!closed_) try {
                c_.leaveClientSql();
            } catch (...) {
                // The error that ended the client's SQL is what matters; a connection left inside
                // a transaction is rolled back or dropped by the pool.
            }
    }
    void close() {
        closed_ = true;
        c_.leaveClientSql();
    }
    ClientSqlScope(const ClientSqlScope&) = delete;
    ClientSqlScope& operator=(const ClientSqlScope&) = delete;

private:
    Connection& c_;
    bool closed_ = false;
};

// Begins at construction; rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    ~Transaction() {
        if (!done_) try {
                c_.rollback();
            } catch (...) {
                // A rollback that fails leaves nothing to undo; the original error is what matters.
            }
    }
    void commit() {
        c_.commit();
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

} // namespace vs::db

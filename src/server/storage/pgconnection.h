#pragma once
// The backend for chains with many counters: one libpq connection to a PostgreSQL database.
//
// Statements are the ones the SQLite backend runs, with '?' placeholders; results come back typed
// and named as the SQLite backend gives them (the schema's spelling of column names, although
// PostgreSQL folds unquoted names to lower case). A connection the database server closed (a
// restart) is opened again before the next statement outside a transaction.
//
// Short codes: PostgreSQL cannot call the server's pinyin function, so a trigger empties the
// short code of a member or goods whose name changes, and the connection fills the empty codes
// of both tables itself at the end of every write that may have left one (an insert into, or a
// statement naming the name or short-code column of, Member or Goods): inside the transaction just
// before its commit, or right after a statement run outside a transaction. Sales, which only
// update money and stock, never pay for that look-up.

#include "server/storage/connection.h"

#include <chrono>
#include <optional>
#include <unordered_map>

struct pg_conn;
struct pg_result;

namespace vs::db {

class PgConnection final : public Connection {
public:
    // conninfo: a libpq connection string ("host=... port=... dbname=... user=...").
    PgConnection(const std::string& conninfo, const ConnectionLimits& limits);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    Backend backend() const override { return Backend::PostgreSQL; }
    std::int64_t execute(const std::string& sql, const SqlParams& params = {}) override;
    DataSet query(const std::string& sql, const SqlParams& params = {}) override;
    DataSet clientQuery(const std::string& sql, const sql::ResultTypes& types = {}) override;
    // Begins and takes the writers' lock; see the definition.
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    schema::ExistingSchema existingSchema() override;
    // A client's SQL runs in a transaction of its own (a read-only one for a query) with
    // statement_timeout and lock_timeout set to its limit, and as the role kClientRole when the
    // upgrade could make it (see prepareClientRole).
    void enterClientSql(ClientWork work) override;
    void leaveClientSql() override;

    // The role a client's SQL runs as: it may only read and change the rows of the shop's tables.
    static constexpr const char* kClientRole = "vs_client_sql";

    // The key of the transaction-level advisory lock every transaction of the server takes.
    static constexpr std::int64_t kWriterLockKey = 0x56534d454d424552; // "VSMEMBER"

private:
    struct ClientSql {
        ClientWork work = ClientWork::Read;
        int limitMs = 0;
        std::chrono::steady_clock::time_point deadline;
        bool ownsTransaction = false; // a query's read-only transaction, ended on leaving
        int statements = 0;
    };
    void reconnectIfLost();
    // Statements without parameters in one round trip.
    void runCommands(const std::string& sql);
    [[noreturn]] void failed(const pg_result* r) const;
    bool clientRoleUsable();
    void renewClientTimeout();
    DataSet run(const std::string& sql, const SqlParams& params, bool maskSecrets,
                const sql::ResultTypes& types);
    // A table a result column comes from: its name and its columns by number.
    struct TableInfo {
        std::string name;
        std::unordered_map<int, std::string> columns;
    };
    const TableInfo* tableInfo(unsigned oid, int column);
    void fillShortCodes();

    pg_conn* conn_ = nullptr;
    ConnectionLimits limits_;
    std::optional<ClientSql> client_; // set while a client's SQL runs
    std::optional<bool> clientRole_;  // whether this database lets client SQL run as kClientRole
    bool takingWriteLock_ = false;
    bool shortCodesPending_ = false; // this transaction may have left a member or goods without one
    bool fillingShortCodes_ = false;
    std::unordered_map<unsigned, TableInfo> tables_; // by table oid
};

// Part of the upgrade: makes kClientRole, lets the server's database user take it and gives it
// the rows of the shop's tables (and their sequences) to read and change, nothing more. When the
// database user may not make roles, says so in the log; client SQL then runs as that user, guarded
// by the statement checks (sql/clientstatements.h).
void prepareClientRole(Connection& c);

} // namespace vs::db

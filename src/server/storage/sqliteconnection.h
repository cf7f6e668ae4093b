#pragma once
// The embedded default backend: one SQLite file in WAL mode.

#include "server/storage/connection.h"

#include <chrono>
#include <optional>
#include <unordered_map>

struct sqlite3;

namespace vs::db {

class SqliteConnection final : public Connection {
public:
    // Opens (creating when missing) the database file.
    SqliteConnection(const std::string& path, const ConnectionLimits& limits);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Backend backend() const override { return Backend::SQLite; }
    std::int64_t execute(const std::string& sql, const SqlParams& params = {}) override;
    DataSet query(const std::string& sql, const SqlParams& params = {}) override;
    DataSet clientQuery(const std::string& sql, const sql::ResultTypes& types = {}) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    schema::ExistingSchema existingSchema() override;
    void enterClientSql(ClientWork work) override;
    void leaveClientSql() override;

private:
    // While a client's SQL runs: what it does, its deadline, and what the authorizer refused.
    struct ClientSql {
        ClientWork work = ClientWork::Read;
        int limitMs = 0;
        std::chrono::steady_clock::time_point deadline;
        bool pastDeadline = false;
        std::string refused;
    };
    static int progress(void* self);
    static int authorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);

    [[noreturn]] void fail(const char* what) const;
    DataSet run(const std::string& sql, const SqlParams& params, bool maskSecrets,
                const sql::ResultTypes& types);
    sqlite3* db_ = nullptr;
    ConnectionLimits limits_;
    std::optional<ClientSql> client_;                                      // set while a client's SQL runs
    std::unordered_map<std::string, schema::FieldTypeInfo> declaredTypes_; // decltype text -> field type
};

} // namespace vs::db

#pragma once
// The embedded default backend: one SQLite file in WAL mode.

#include "server/storage/connection.h"

#include <unordered_map>

struct sqlite3;

namespace vs::db {

class SqliteConnection final : public Connection {
public:
    // Opens (creating when missing) the database file.
    explicit SqliteConnection(const std::string& path);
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

private:
    [[noreturn]] void fail(const char* what) const;
    DataSet run(const std::string& sql, const SqlParams& params, bool maskSecrets,
                const sql::ResultTypes& types);
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, schema::FieldTypeInfo> declaredTypes_; // decltype text -> field type
};

} // namespace vs::db

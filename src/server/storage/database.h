#pragma once
// The shop's database: a pool of connections to one backend, with the schema kept current.

#include "server/storage/connection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vs::db {

struct DatabaseConfig {
    Backend backend = Backend::SQLite;
    std::string path;     // SQLite: the database file
    std::string conninfo; // PostgreSQL: the libpq connection string
    int maxConnections = 8;
    // How long one SQL text a client sent may run before it is interrupted (0: no limit).
    int clientReadLimitMs = 30000;
    int clientWriteLimitMs = 10000;
};

// How long a writer (a sale) waits for the write lock: longer than a client's SQL may hold it, so
// a sale never fails because a client's statements ran long. Decided here only.
int writeLockWaitMs(const DatabaseConfig& config);

class Database {
public:
    explicit Database(DatabaseConfig config);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Backend backend() const { return config_.backend; }

    // A connection for one request; it goes back to the pool when the lease ends.
    class Lease {
    public:
        Lease(Database& db, std::unique_ptr<Connection> c) : db_(&db), c_(std::move(c)) {}
        Lease(Lease&&) = default;
        ~Lease();
        Connection& operator*() const { return *c_; }
        Connection* operator->() const { return c_.get(); }

    private:
        Database* db_;
        std::unique_ptr<Connection> c_;
    };
    Lease acquire();

    // Creates the schema and the rows a new shop needs when the database is new, or brings an
    // older one up to the current schema. True when the database was new.
    bool prepare();

private:
    std::unique_ptr<Connection> open();
    void release(std::unique_ptr<Connection> c);

    DatabaseConfig config_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;
};

// Brings the schema up to date; returns the statements that were run (empty when it was current).
std::vector<std::string> upgradeSchema(Connection& c);

} // namespace vs::db

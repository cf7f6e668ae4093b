#include "server/storage/database.h"
#include "server/storage/searchindex.h"

#include "server/sql/syntax.h"
#include "server/storage/pgconnection.h"
#include "server/storage/sqliteconnection.h"

#include <algorithm>

namespace vs::db {

Database::Database(DatabaseConfig config) : config_(std::move(config)) {
    if (config_.maxConnections < 1) config_.maxConnections = 1;
}

Database::~Database() = default;

Database::Lease::~Lease() {
    if (c_ && db_) db_->release(std::move(c_));
}

int writeLockWaitMs(const DatabaseConfig& config) {
    // The wait a writer had before client SQL had limits, and the time a committing client
    // statement and the next writer in the queue may still take.
    constexpr int kLeastWaitMs = 10000;
    constexpr int kMarginMs = 5000;
    return std::max(kLeastWaitMs, config.clientWriteLimitMs + kMarginMs);
}

std::unique_ptr<Connection> Database::open() {
    const ConnectionLimits limits{config_.clientReadLimitMs, config_.clientWriteLimitMs,
                                  writeLockWaitMs(config_)};
    switch (config_.backend) {
    case Backend::SQLite:
        return std::make_unique<SqliteConnection>(config_.path, limits);
    case Backend::PostgreSQL:
        return std::make_unique<PgConnection>(config_.conninfo, limits);
    }
    throw DatabaseError("unknown database backend");
}

Database::Lease Database::acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < config_.maxConnections; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, open());
    } catch (...) {
        std::lock_guard relock(mutex_);
        --open_;
        available_.notify_one();
        throw;
    }
}

void Database::release(std::unique_ptr<Connection> c) {
    // A connection left inside a transaction (a handler that forgot to finish) is not reused.
    std::lock_guard lock(mutex_);
    if (c->inTransaction()) {
        try {
            c->rollback();
        } catch (...) {
            --open_;
            available_.notify_one();
            return;
        }
    }
    idle_.push_back(std::move(c));
    available_.notify_one();
}

namespace {

// Short codes follow the names whatever writes them (typed methods or SQL text). SQLite computes
// them in triggers with the server's shorthand() function; PostgreSQL cannot call it, so there a
// trigger empties the code of a renamed member or goods and the connection fills empty codes
// before the write commits (see pgconnection.h).
struct ShorthandTrigger {
    std::string name; // as the database lists it
    std::vector<std::string> statements;
};

// PostgreSQL: a renamed member or goods loses its code; the connection fills it before commit.
std::vector<ShorthandTrigger> postgresShorthandTriggers(const std::string& table, const std::string& name,
                                                        const std::string& code) {
    const std::string function = "vs_" + sql::lowerAscii(table) + "_renamed";
    const std::string trigger = "tr_" + sql::lowerAscii(table) + "_shorthand_upd";
    return {
        {trigger,
         {"create or replace function " + function +
              "() returns trigger language plpgsql as $$ begin if new." + name + " is distinct from old." +
              name + " then new." + code + " := ''; end if; return new; end $$",
          "create or replace trigger " + trigger + " before update of " + name + " on " + table +
              " for each row execute function " + function + "()"}}};
}

// SQLite: a new row without a code and a renamed row get it from shorthand().
std::vector<ShorthandTrigger> sqliteShorthandTriggers(const std::string& table, const std::string& name,
                                                      const std::string& code) {
    const std::string set =
        "update " + table + " set " + code + "=shorthand(new." + name + ") where rowid=new.rowid; end";
    return {{"tr_" + table + "_shorthand_ins",
             {"create trigger if not exists tr_" + table + "_shorthand_ins after insert on " + table +
              " when ifnull(new." + code + ",'')='' begin " + set}},
            {"tr_" + table + "_shorthand_upd",
             {"create trigger if not exists tr_" + table + "_shorthand_upd after update of " + name + " on " +
              table + " when new." + name + " is not old." + name + " begin " + set}}};
}

std::vector<ShorthandTrigger> shorthandTriggers(Backend backend) {
    std::vector<ShorthandTrigger> out;
    const char* pairs[][3] = {{"Member", "M_Name", "M_Shorthand"}, {"Goods", "G_Name", "G_Shorthand"}};
    for (const auto& p : pairs) {
        auto triggers = backend == Backend::PostgreSQL ? postgresShorthandTriggers(p[0], p[1], p[2])
                                                       : sqliteShorthandTriggers(p[0], p[1], p[2]);
        out.insert(out.end(), triggers.begin(), triggers.end());
    }
    return out;
}

bool triggerExists(Connection& c, const std::string& name) {
    const char* sql = c.backend() == Backend::PostgreSQL
                          ? "select count(*) from pg_trigger where tgname=?"
                          : "select count(*) from sqlite_master where type='trigger' and name=?";
    return c.scalar(sql, {QString::fromStdString(name)}).toInt() > 0;
}

std::vector<std::string> missingTriggers(Connection& c) {
    std::vector<std::string> out;
    for (const auto& t : shorthandTriggers(c.backend()))
        if (!triggerExists(c, t.name)) out.insert(out.end(), t.statements.begin(), t.statements.end());
    return out;
}

} // namespace

std::vector<std::string> upgradeSchema(Connection& c) {
    auto statements = schema::upgradeStatements(c.backend(), c.existingSchema());
    for (auto& s : missingTriggers(c))
        statements.push_back(std::move(s));
    Transaction t(c);
    for (const auto& s : statements)
        c.execute(s);
    for (auto& s : ensureSearchIndexes(c))
        statements.push_back(std::move(s));
    t.commit();
    return statements;
}

bool Database::prepare() {
    auto lease = acquire();
    Connection& c = *lease;
    const bool isNew = c.existingSchema().columnsByTable.empty();
    if (isNew) {
        Transaction t(c);
        for (const auto& s : schema::createStatements(c.backend()))
            c.execute(s);
        for (const auto& trigger : shorthandTriggers(c.backend()))
            for (const auto& s : trigger.statements)
                c.execute(s);
        ensureSearchIndexes(c);
        for (const auto& s : schema::seedStatements(c.backend()))
            c.execute(s);
        t.commit();
    } else {
        upgradeSchema(c);
    }
    if (c.backend() == Backend::PostgreSQL) prepareClientRole(c);
    return isNew;
}

} // namespace vs::db

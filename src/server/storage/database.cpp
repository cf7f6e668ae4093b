#include "server/storage/database.h"
#include "server/storage/searchindex.h"

#include "server/sql/syntax.h"
#include "server/storage/pgconnection.h"
#include "server/storage/shortcodes.h"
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
// them in triggers with the server's shorthand() and member_shorthand() functions; PostgreSQL
// cannot call them, so there a trigger empties the code of a renamed member or goods and the
// connection fills empty codes before the write commits (see pgconnection.h).
//
// The triggers are named after the rule that makes the codes ("shortcode": words read as words,
// surnames as surnames); a database whose triggers carry the name of the older rule ("shorthand":
// every character read alone) still holds codes made by it, and its upgrade makes them again.
struct ShorthandTrigger {
    std::string name; // as the database lists it
    std::vector<std::string> statements;
};

struct CodedTable {
    const char* table;
    const char* name;
    const char* code;
    const char* function; // SQLite
};

constexpr CodedTable kCodedTables[] = {{"Member", "M_Name", "M_Shorthand", "member_shorthand"},
                                       {"Goods", "G_Name", "G_Shorthand", "shorthand"}};

// PostgreSQL: a renamed member or goods loses its code; the connection fills it before commit.
std::vector<ShorthandTrigger> postgresShorthandTriggers(const CodedTable& t) {
    const std::string table = t.table, name = t.name;
    const std::string function = "vs_" + sql::lowerAscii(table) + "_renamed";
    const std::string trigger = "tr_" + sql::lowerAscii(table) + "_shortcode_upd";
    return {
        {trigger,
         {"create or replace function " + function +
              "() returns trigger language plpgsql as $$ begin if new." + name + " is distinct from old." +
              name + " then new." + t.code + " := ''; end if; return new; end $$",
          "create or replace trigger " + trigger + " before update of " + name + " on " + table +
              " for each row execute function " + function + "()"}}};
}

// SQLite: a new row without a code and a renamed row get it from the table's function.
std::vector<ShorthandTrigger> sqliteShorthandTriggers(const CodedTable& t) {
    const std::string table = t.table, name = t.name, code = t.code;
    const std::string set = "update " + table + " set " + code + "=" + t.function + "(new." + name +
                            ") where rowid=new.rowid; end";
    return {{"tr_" + table + "_shortcode_ins",
             {"create trigger if not exists tr_" + table + "_shortcode_ins after insert on " + table +
              " when ifnull(new." + code + ",'')='' begin " + set}},
            {"tr_" + table + "_shortcode_upd",
             {"create trigger if not exists tr_" + table + "_shortcode_upd after update of " + name + " on " +
              table + " when new." + name + " is not old." + name + " begin " + set}}};
}

std::vector<ShorthandTrigger> shorthandTriggers(Backend backend) {
    std::vector<ShorthandTrigger> out;
    for (const CodedTable& t : kCodedTables) {
        auto triggers =
            backend == Backend::PostgreSQL ? postgresShorthandTriggers(t) : sqliteShorthandTriggers(t);
        out.insert(out.end(), triggers.begin(), triggers.end());
    }
    return out;
}

// The older rule's triggers, dropped when its codes are made again.
std::vector<std::string> dropOlderTriggers(Backend backend) {
    std::vector<std::string> out;
    for (const CodedTable& t : kCodedTables) {
        const std::string table = t.table;
        if (backend == Backend::PostgreSQL) {
            out.push_back("drop trigger if exists tr_" + sql::lowerAscii(table) + "_shorthand_upd on " +
                          table);
        } else {
            out.push_back("drop trigger if exists tr_" + table + "_shorthand_ins");
            out.push_back("drop trigger if exists tr_" + table + "_shorthand_upd");
        }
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
    const auto triggers = missingTriggers(c);
    const bool olderCodes = !triggers.empty();
    if (olderCodes)
        for (auto& s : dropOlderTriggers(c.backend()))
            statements.push_back(std::move(s));
    statements.insert(statements.end(), triggers.begin(), triggers.end());
    Transaction t(c);
    for (const auto& s : statements)
        c.execute(s);
    for (auto& s : ensureSearchIndexes(c))
        statements.push_back(std::move(s));
    // After the search indexes, so that they learn the new codes.
    if (olderCodes) remakeOlderShortCodes(c);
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

#include "server/storage/database.h"
#include "server/storage/searchindex.h"

#include "server/storage/sqliteconnection.h"

namespace vs::db {

Database::Database(DatabaseConfig config) : config_(std::move(config)) {
    if (config_.maxConnections < 1) config_.maxConnections = 1;
}

Database::~Database() = default;

Database::Lease::~Lease() {
    if (c_ && db_) db_->release(std::move(c_));
}

std::unique_ptr<Connection> Database::open() {
    switch (config_.backend) {
    case Backend::SQLite:
        return std::make_unique<SqliteConnection>(config_.path);
    case Backend::PostgreSQL:
        throw DatabaseError("PostgreSQL 数据库尚未支持");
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

// Short codes follow the names whatever writes them (typed methods or SQL text).
std::vector<std::string> shorthandTriggers(Backend backend) {
    if (backend != Backend::SQLite) return {};
    std::vector<std::string> out;
    const char* pairs[][3] = {{"Member", "M_Name", "M_Shorthand"}, {"Goods", "G_Name", "G_Shorthand"}};
    for (const auto& p : pairs) {
        const std::string table = p[0], name = p[1], code = p[2];
        const std::string set =
            "update " + table + " set " + code + "=shorthand(new." + name + ") where rowid=new.rowid; end";
        out.push_back("create trigger if not exists tr_" + table + "_shorthand_ins after insert on " + table +
                      " when ifnull(new." + code + ",'')='' begin " + set);
        out.push_back("create trigger if not exists tr_" + table + "_shorthand_upd after update of " + name +
                      " on " + table + " when new." + name + " is not old." + name + " begin " + set);
    }
    return out;
}

std::vector<std::string> missingTriggers(Connection& c) {
    std::vector<std::string> out;
    for (const auto& s : shorthandTriggers(c.backend())) {
        const auto name = s.substr(std::string("create trigger if not exists ").size());
        const auto trigger = name.substr(0, name.find(' '));
        if (c.scalar("select count(*) from sqlite_master where type='trigger' and name=?",
                     {QString::fromStdString(trigger)})
                .toInt() == 0)
            out.push_back(s);
    }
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
    for (auto& s : ensureGoodsSearchIndex(c))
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
        for (const auto& s : shorthandTriggers(c.backend()))
            c.execute(s);
        for (const auto& s : goodsSearchIndexStatements(c.backend()))
            c.execute(s);
        for (const auto& s : schema::seedStatements(c.backend()))
            c.execute(s);
        t.commit();
    } else {
        upgradeSchema(c);
    }
    return isNew;
}

} // namespace vs::db

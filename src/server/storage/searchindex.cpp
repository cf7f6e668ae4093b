#include "server/storage/searchindex.h"

#include "server/sql/syntax.h"

#include <QDebug>

namespace vs::db {

namespace {

std::string joined(const SearchIndex& s, const std::string& prefix) {
    std::string out;
    for (std::string_view c : s.columns) {
        if (!out.empty()) out += ',';
        out += prefix;
        out += c;
    }
    return out;
}

// ---- SQLite ----

std::string createTable(const SearchIndex& s) {
    return "create virtual table if not exists " + std::string(s.index) + " using fts5(" + joined(s, "") +
           ", content='" + std::string(s.table) + "', content_rowid='rowid', tokenize='trigram')";
}

// An external-content index is told the old values to forget and the new ones to learn. Only the
// searched texts matter, so the updates of every sale (stock, balance, points) leave it alone.
std::vector<std::string> triggers(const SearchIndex& s) {
    const std::string fts(s.index), table(s.table), columns = joined(s, "");
    const std::string forget = "insert into " + fts + "(" + fts + ",rowid," + columns +
                               ") values('delete',old.rowid," + joined(s, "old.") + ");";
    const std::string learn =
        "insert into " + fts + "(rowid," + columns + ") values(new.rowid," + joined(s, "new.") + ");";
    const std::string head = "create trigger if not exists tr_" + fts;
    return {
        head + "_ins after insert on " + table + " begin " + learn + " end",
        head + "_del after delete on " + table + " begin " + forget + " end",
        head + "_upd after update of " + columns + " on " + table + " begin " + forget + " " + learn + " end",
    };
}

bool sqliteHas(Connection& c, const char* type, const std::string& name) {
    return c.scalar("select count(*) from sqlite_master where type=? and name=?",
                    {QString::fromLatin1(type), QString::fromStdString(name)})
               .toInt() > 0;
}

std::string triggerName(const std::string& statement) {
    const std::string rest = statement.substr(std::string("create trigger if not exists ").size());
    return rest.substr(0, rest.find(' '));
}

void rebuild(Connection& c, const SearchIndex& s) {
    const std::string fts(s.index);
    c.execute("insert into " + fts + "(" + fts + ") values('rebuild')");
}

void ensureSqliteIndex(Connection& c, const SearchIndex& s, std::vector<std::string>& run) {
    const size_t before = run.size();
    if (!sqliteHas(c, "table", std::string(s.index))) {
        run.push_back(createTable(s));
        c.execute(run.back());
    }
    for (const auto& t : triggers(s)) {
        if (sqliteHas(c, "trigger", triggerName(t))) continue;
        run.push_back(t);
        c.execute(t);
    }
    // Rows written before the index existed (or while a trigger was missing) are learnt anew.
    if (run.size() > before) rebuild(c, s);
}

// ---- PostgreSQL ----

bool ensureTrigramExtension(Connection& c, std::vector<std::string>& run) {
    if (c.scalar("select count(*) from pg_extension where extname='pg_trgm'").toInt() > 0) return true;
    const std::string create = "create extension if not exists pg_trgm";
    // A refused extension must not spoil the rest of the upgrade's transaction.
    c.execute("savepoint vs_trgm");
    try {
        c.execute(create);
    } catch (const DatabaseError& e) {
        c.execute("rollback to savepoint vs_trgm");
        qWarning().noquote() << QStringLiteral(
                                    "搜索索引不可用（无法启用 pg_trgm 扩展），商品和会员查询将逐行比较：")
                             << QString::fromUtf8(e.what());
        return false;
    }
    c.execute("release savepoint vs_trgm");
    run.push_back(create);
    return true;
}

// The translated searches compare under the "C" collation (Latin letters folded only, as on
// SQLite), and an index answers only comparisons in its own collation; an index made before is
// made again.
void ensurePostgresIndexes(Connection& c, const SearchIndex& s, std::vector<std::string>& run) {
    const std::string table = sql::lowerAscii(s.table);
    for (std::string_view column : s.columns) {
        const std::string name = sql::lowerAscii(column);
        const std::string index = "ix_" + table + "_trgm_" + name;
        const QString definition =
            c.scalar("select indexdef from pg_indexes where indexname=?", {QString::fromStdString(index)})
                .toString();
        if (definition.contains(QStringLiteral("COLLATE \"C\""))) continue;
        if (!definition.isEmpty()) {
            run.push_back("drop index " + index);
            c.execute(run.back());
        }
        run.push_back("create index " + index + " on " + table + " using gin (" + name +
                      " collate \"C\" gin_trgm_ops)");
        c.execute(run.back());
    }
}

} // namespace

std::vector<std::string> ensureSearchIndexes(Connection& c) {
    std::vector<std::string> run;
    if (c.backend() == Backend::PostgreSQL && !ensureTrigramExtension(c, run)) return run;
    for (const SearchIndex& s : searchIndexes()) {
        if (c.backend() == Backend::PostgreSQL)
            ensurePostgresIndexes(c, s, run);
        else
            ensureSqliteIndex(c, s, run);
    }
    return run;
}

void rebuildSearchIndexes(Connection& c) {
    if (c.backend() != Backend::SQLite) return;
    for (const SearchIndex& s : searchIndexes())
        rebuild(c, s);
}

} // namespace vs::db

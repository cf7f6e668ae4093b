#include "server/storage/searchindex.h"

#include <QDebug>

namespace vs::db {

namespace {

const std::string kColumns = "G_id,G_Name,G_Shorthand,G_TM";

std::string prefixed(const std::string& prefix) {
    return prefix + "G_id," + prefix + "G_Name," + prefix + "G_Shorthand," + prefix + "G_TM";
}

std::string createTable() {
    return std::string("create virtual table if not exists ") + kGoodsSearchIndex + " using fts5(" +
           kColumns + ", content='Goods', content_rowid='rowid', tokenize='trigram')";
}

// An external-content index is told the old values to forget and the new ones to learn. Only
// the four searched texts matter, so stock and price updates (every sale) leave it alone.
std::vector<std::string> triggers() {
    const std::string fts = kGoodsSearchIndex;
    const std::string forget = "insert into " + fts + "(" + fts + ",rowid," + kColumns +
                               ") values('delete',old.rowid," + prefixed("old.") + ");";
    const std::string learn =
        "insert into " + fts + "(rowid," + kColumns + ") values(new.rowid," + prefixed("new.") + ");";
    return {
        "create trigger if not exists tr_Goods_fts_ins after insert on Goods begin " + learn + " end",
        "create trigger if not exists tr_Goods_fts_del after delete on Goods begin " + forget + " end",
        "create trigger if not exists tr_Goods_fts_upd after update of " + kColumns + " on Goods begin " +
            forget + " " + learn + " end",
    };
}

bool exists(Connection& c, const char* type, const std::string& name) {
    return c.scalar("select count(*) from sqlite_master where type=? and name=?",
                    {QString::fromLatin1(type), QString::fromStdString(name)})
               .toInt() > 0;
}

std::string triggerName(const std::string& statement) {
    const std::string head = "create trigger if not exists ";
    const std::string rest = statement.substr(head.size());
    return rest.substr(0, rest.find(' '));
}

} // namespace

namespace {

// PostgreSQL: pg_trgm, then one GIN index per searched text.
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
                                    "商品搜索索引不可用（无法启用 pg_trgm 扩展），商品查询将逐行比较：")
                             << QString::fromUtf8(e.what());
        return false;
    }
    c.execute("release savepoint vs_trgm");
    run.push_back(create);
    return true;
}

std::vector<std::string> ensurePostgresIndexes(Connection& c) {
    std::vector<std::string> run;
    if (!ensureTrigramExtension(c, run)) return run;
    for (const char* column : {"g_id", "g_name", "g_shorthand", "g_tm"}) {
        const std::string index = std::string("ix_goods_trgm_") + column;
        if (c.scalar("select count(*) from pg_indexes where indexname=?", {QString::fromStdString(index)})
                .toInt() > 0)
            continue;
        run.push_back("create index " + index + " on goods using gin (" + column + " gin_trgm_ops)");
        c.execute(run.back());
    }
    return run;
}

} // namespace

std::vector<std::string> ensureGoodsSearchIndex(Connection& c) {
    if (c.backend() == Backend::PostgreSQL) return ensurePostgresIndexes(c);
    std::vector<std::string> run;
    const bool hadIndex = exists(c, "table", kGoodsSearchIndex);
    if (!hadIndex) {
        run.push_back(createTable());
        c.execute(run.back());
    }
    for (const auto& t : triggers()) {
        if (exists(c, "trigger", triggerName(t))) continue;
        c.execute(t);
        run.push_back(t);
    }
    // Goods written before the index existed (or while a trigger was missing) are learnt anew.
    if (!run.empty()) rebuildGoodsSearchIndex(c);
    return run;
}

void rebuildGoodsSearchIndex(Connection& c) {
    if (c.backend() != Backend::SQLite) return;
    const std::string fts = kGoodsSearchIndex;
    c.execute("insert into " + fts + "(" + fts + ") values('rebuild')");
}

} // namespace vs::db

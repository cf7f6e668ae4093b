#include "server/storage/searchindex.h"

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

std::vector<std::string> goodsSearchIndexStatements(Backend backend) {
    if (backend != Backend::SQLite) return {};
    std::vector<std::string> out{createTable()};
    for (auto& t : triggers())
        out.push_back(std::move(t));
    return out;
}

std::vector<std::string> ensureGoodsSearchIndex(Connection& c) {
    std::vector<std::string> run;
    if (c.backend() != Backend::SQLite) return run;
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

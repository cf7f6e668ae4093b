#include "server/core/clientsql.h"

#include "server/sql/analysis.h"
#include "server/sql/clientstatements.h"
#include "server/sql/dialect.h"
#include "server/sql/textsearch.h"
#include "server/storage/secretreads.h"
#include "server/storage/secretwrites.h"

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace vs::server {

namespace {

using sql::Node;
using sql::NodeKind;
using sql::NodeList;
using sql::Parsed;
using sql::Translation;

constexpr char kMark = '\x1f';

bool holdsMark(const std::string& s) {
    return s.find(kMark) != std::string::npos;
}

bool holdsMark(const NodeList& nodes) {
    for (const Node& n : nodes)
        if (holdsMark(n.lead) || holdsMark(n.text) || holdsMark(n.tail) || holdsMark(n.children)) return true;
    return false;
}

// A literal written as a name: "count(*) as 'Total'", "sum(x) 'Total'". The translation reads
// it (PostgreSQL gets it as a quoted alias), so it is part of the statement's shape.
bool namesAField(const NodeList& l, size_t i) {
    return i > 0 && (l[i - 1].isWord("as") || sql::endsOperand(l[i - 1]));
}

// The literals of a statement that the translation only carries along, in the order of a walk.
void valueLiterals(NodeList& l, std::vector<Node*>& out) {
    for (size_t i = 0; i < l.size(); ++i) {
        if (l[i].kind == NodeKind::String && !namesAField(l, i)) out.push_back(&l[i]);
        if (l[i].kind == NodeKind::Group) valueLiterals(l[i].children, out);
    }
}

std::string placeholder(size_t i) {
    return std::string("'") + kMark + std::to_string(i) + kMark + "'";
}

// Puts the literals back into a translated shape. False when the translation did not keep each
// placeholder as a literal of its own: it read one, and the shape cannot stand for other values.
bool fillLiterals(NodeList& l, const std::vector<std::string>& literals, std::vector<bool>& seen) {
    for (Node& n : l) {
        if (holdsMark(n.lead) || holdsMark(n.tail)) return false;
        if (n.kind == NodeKind::Group && !fillLiterals(n.children, literals, seen)) return false;
        if (!holdsMark(n.text)) continue;
        if (n.kind != NodeKind::String || n.text.size() < 4 || n.text[1] != kMark) return false;
        const size_t i = std::stoul(n.text.substr(2));
        if (i >= literals.size() || n.text != placeholder(i)) return false;
        n.text = literals[i];
        seen[i] = true;
    }
    return true;
}

std::optional<Translation> filled(const Translation& shape, const std::vector<std::string>& literals) {
    Translation out = shape;
    std::vector<bool> seen(literals.size(), false);
    if (!fillLiterals(out.statement.nodes, literals, seen) || holdsMark(out.statement.tail))
        return std::nullopt;
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) return std::nullopt;
    return out;
}

std::string keyOf(const Parsed& p, Backend backend) {
    return char('0' + int(backend)) + sql::render(p.nodes, Backend::SQLite) + p.tail;
}

// Screens send the same statements again and again with other values in their text literals.
// So a statement is translated once with those literals replaced by numbered placeholders, and
// the result is reused with the literals put back. A shape whose translation turns out to read a
// literal is kept by its whole text instead, so the cache never changes a result.
class TranslationCache {
public:
    Translation translate(Parsed statement, Backend backend) {
        if (holdsMark(statement.nodes) || holdsMark(statement.tail))
            return sql::translateStatement(std::move(statement), backend);
        const std::string whole = keyOf(statement, backend);
        std::vector<Node*> literalNodes;
        valueLiterals(statement.nodes, literalNodes);
        std::vector<std::string> literals;
        for (size_t i = 0; i < literalNodes.size(); ++i) {
            literals.push_back(literalNodes[i]->text);
            literalNodes[i]->text = placeholder(i);
        }
        const std::string shape = keyOf(statement, backend);

        std::shared_ptr<const Entry> entry = find(shape);
        if (!entry) {
            auto made = std::make_shared<Entry>();
            made->shape = sql::translateStatement(statement, backend);
            made->readsLiterals = !filled(made->shape, literals);
            entry = store(shape, std::move(made));
        }
        if (!entry->readsLiterals) return *filled(entry->shape, literals);

        if (std::shared_ptr<const Entry> exact = find(whole)) return exact->shape;
        for (size_t i = 0; i < literalNodes.size(); ++i)
            literalNodes[i]->text = literals[i];
        auto exact = std::make_shared<Entry>();
        exact->shape = sql::translateStatement(std::move(statement), backend);
        return store(whole, std::move(exact))->shape;
    }

private:
    struct Entry {
        Translation shape;
        bool readsLiterals = false;
    };

    std::shared_ptr<const Entry> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }

    std::shared_ptr<const Entry> store(const std::string& key, std::shared_ptr<const Entry> entry) {
        std::lock_guard lock(mutex_);
        if (map_.size() >= kCapacity) map_.clear(); // screens use a few hundred shapes; start over rarely
        map_.emplace(key, entry);
        return entry;
    }

    static constexpr size_t kCapacity = 4096;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Entry>> map_;
};

TranslationCache& cache() {
    static TranslationCache c;
    return c;
}

std::vector<Translation> translatedStatements(db::Connection& db, const QString& sql, sql::ClientUse use,
                                              const ClientSqlOptions& options) {
    std::vector<Translation> out;
    for (Parsed& statement : sql::parseStatements(sql.toStdString())) {
        sql::checkClientStatement(statement, use);
        db::refuseSecretReads(statement);
        db::hashSecretWrites(statement);
        out.push_back(options.translationCache ? cache().translate(std::move(statement), db.backend())
                                               : sql::translateStatement(std::move(statement), db.backend()));
    }
    return out;
}

std::string textOf(const Parsed& statement, Backend backend) {
    return sql::render(statement.nodes, backend) + statement.tail;
}

} // namespace

DataSet runClientQuery(db::Connection& db, const QString& sql, const ClientSqlOptions& options) {
    auto statements = translatedStatements(db, sql, sql::ClientUse::Query, options);
    if (statements.size() != 1) throw db::DatabaseError("查询必须是一条 SQL 语句");
    Translation& query = statements.front();
    if (db.backend() == Backend::SQLite && options.searchIndexes) sql::useSearchIndexes(query.statement);
    db::ClientSqlScope scope(db, db::ClientWork::Read);
    DataSet rows = db.clientQuery(textOf(query.statement, db.backend()), query.resultTypes);
    scope.close();
    return rows;
}

void runClientStatements(db::Connection& db, const QString& sql, const ClientSqlOptions& options) {
    const auto statements = translatedStatements(db, sql, sql::ClientUse::Statements, options);
    if (statements.empty()) throw db::DatabaseError("没有可执行的 SQL 语句");
    db::Transaction t(db);
    db::ClientSqlScope scope(db, db::ClientWork::Write);
    for (const auto& s : statements)
        db.execute(textOf(s.statement, db.backend()));
    scope.close();
    t.commit();
}

} // namespace vs::server

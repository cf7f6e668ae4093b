#include "server/core/clientsql.h"

#include "server/sql/dialect.h"
#include "server/sql/textsearch.h"
#include "server/sql/syntax.h"
#include "server/storage/secretwrites.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace vs::server {

namespace {

using Statements = std::vector<std::string>;

Statements translateAll(const std::string& text, Backend backend) {
    Statements out;
    for (const std::string& s : sql::splitStatements(text))
        out.push_back(sql::translate(s, backend));
    return out;
}

// Screens send the same statements again and again with other values in their text literals,
// and the translation never depends on what a literal holds. So a statement is translated once
// with its literals replaced by numbered placeholders, and the result is reused with the
// literals put back.
class TranslationCache {
public:
    Statements translate(const std::string& text, Backend backend) {
        constexpr char kMark = '\x1f';
        if (text.find(kMark) != std::string::npos) return translateAll(text, backend);
        std::vector<std::string> literals;
        std::string key(1, char('0' + int(backend)));
        key.reserve(text.size() + 1);
        size_t copied = 0;
        for (const sql::Token& t : sql::tokenize(text)) {
            if (t.kind != sql::TokenKind::String) continue;
            const size_t quote = text.find('\'', t.offset);
            key.append(text, copied, quote - copied);
            key += '\'';
            key += kMark;
            key += std::to_string(literals.size());
            key += kMark;
            key += '\'';
            literals.push_back(t.text);
            copied = quote + t.text.size();
        }
        key.append(text, copied, std::string::npos);

        std::shared_ptr<const Statements> templ = find(key);
        if (!templ) templ = store(key, translateAll(key.substr(1), backend));
        Statements out = *templ;
        for (std::string& s : out)
            s = fillLiterals(s, literals);
        return out;
    }

private:
    static std::string fillLiterals(const std::string& s, const std::vector<std::string>& literals) {
        std::string out;
        out.reserve(s.size() + 64);
        size_t i = 0;
        while (i < s.size()) {
            const size_t at = s.find("'\x1f", i);
            if (at == std::string::npos) break;
            const size_t end = s.find("\x1f'", at + 2);
            out.append(s, i, at - i);
            out += literals.at(std::stoul(s.substr(at + 2, end - at - 2)));
            i = end + 2;
        }
        out.append(s, i, std::string::npos);
        return out;
    }

    std::shared_ptr<const Statements> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }

    std::shared_ptr<const Statements> store(const std::string& key, Statements statements) {
        auto value = std::make_shared<const Statements>(std::move(statements));
        std::lock_guard lock(mutex_);
        if (map_.size() >= kCapacity) map_.clear(); // screens use a few hundred shapes; start over rarely
        map_.emplace(key, value);
        return value;
    }

    static constexpr size_t kCapacity = 4096;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Statements>> map_;
};

TranslationCache& cache() {
    static TranslationCache c;
    return c;
}

Statements translatedStatements(db::Connection& db, const QString& sql) {
    Statements out = cache().translate(sql.toStdString(), db.backend());
    for (std::string& s : out)
        s = db::hashSecretWrites(s);
    return out;
}

} // namespace

DataSet runClientQuery(db::Connection& db, const QString& sql) {
    const auto statements = translatedStatements(db, sql);
    if (statements.size() != 1) throw db::DatabaseError("查询必须是一条 SQL 语句");
    if (db.backend() == Backend::SQLite) return db.clientQuery(sql::useSearchIndexes(statements.front()));
    return db.clientQuery(statements.front());
}

void runClientStatements(db::Connection& db, const QString& sql) {
    const auto statements = translatedStatements(db, sql);
    if (statements.empty()) throw db::DatabaseError("没有可执行的 SQL 语句");
    db::Transaction t(db);
    for (const auto& s : statements)
        db.execute(s);
    t.commit();
}

} // namespace vs::server

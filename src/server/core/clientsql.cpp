#include "server/core/clientsql.h"

#include "server/sql/dialect.h"
#include "server/storage/secretwrites.h"

#include <stdexcept>

namespace vs::server {

namespace {

std::vector<std::string> translatedStatements(db::Connection& db, const QString& sql) {
    std::vector<std::string> out;
    for (const std::string& s : sql::splitStatements(sql.toStdString())) {
        std::string t = sql::translate(s, db.backend());
        out.push_back(db::hashSecretWrites(t));
    }
    return out;
}

} // namespace

DataSet runClientQuery(db::Connection& db, const QString& sql) {
    const auto statements = translatedStatements(db, sql);
    if (statements.size() != 1) throw db::DatabaseError("查询必须是一条 SQL 语句");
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

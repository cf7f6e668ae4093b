// Every SQL text the counter client composes, translated for PostgreSQL and run against the demo
// shop in a real PostgreSQL database. One test for the whole corpus: the cluster starts once.

#include "pgcluster.h"
#include "server/schema/schema.h"
#include "server/sql/dialect.h"
#include "server/storage/database.h"
#include "sqlcorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace vs;
using vs::test::CorpusStatement;

namespace {

const fs::path kCorpus = fs::path(VS_TEST_DATA_DIR) / "sqlcorpus";

// Runs one translated statement inside a savepoint that is rolled back, so each statement sees the
// same shop. Empty when it ran.
std::string run(db::Connection& c, const CorpusStatement& statement, const std::string& sql) {
    c.execute("savepoint corpus");
    std::string error;
    try {
        if (statement.query)
            c.query(sql);
        else
            c.execute(sql);
    } catch (const db::DatabaseError& e) {
        error = e.what();
        // A sample key that the demo shop happens to hold already is a clash of data, not of SQL.
        if (error.find("duplicate key value violates unique constraint") != std::string::npos) error.clear();
    }
    c.execute("rollback to savepoint corpus");
    return error;
}

} // namespace

TEST(CorpusOnPostgreSQL, EveryStatementRunsAgainstTheDemoShop) {
    db::Database database(
        db::DatabaseConfig{Backend::PostgreSQL, {}, test::PgCluster::shared().createDatabase(), 1});
    ASSERT_TRUE(database.prepare());
    auto c = database.acquire();
    {
        db::Transaction t(*c);
        for (const auto& s : schema::demoStatements(Backend::PostgreSQL))
            c->execute(s);
        t.commit();
    }
    const auto files = test::corpusFiles(kCorpus);
    ASSERT_FALSE(files.empty()) << kCorpus;
    std::ostringstream failures;
    int failed = 0, ran = 0;
    db::Transaction t(*c);
    for (const auto& file : files) {
        for (const auto& statement : test::readCorpusFile(kCorpus / file)) {
            std::string sql, error;
            try {
                sql = sql::translate(statement.text, Backend::PostgreSQL);
                error = sql::isQuery(statement.text) != statement.query ? "isQuery disagrees with the corpus"
                                                                        : run(*c, statement, sql);
            } catch (const sql::DialectError& e) {
                error = std::string("translate: ") + e.what();
            }
            ++ran;
            if (error.empty()) continue;
            ++failed;
            failures << "\n"
                     << file << " |" << statement.about << "\n  " << error << "\n  in:  " << statement.text
                     << "\n  out: " << sql << "\n";
        }
    }
    EXPECT_GT(ran, 100);
    EXPECT_EQ(failed, 0) << failures.str();
}

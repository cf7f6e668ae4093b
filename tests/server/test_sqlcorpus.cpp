// Every SQL text the counter client composes, translated and run on the embedded SQLite database.

#include "server/schema/schema.h"
#include "server/sql/dialect.h"
#include "sqlcorpus.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vs::Backend;
using vs::test::corpusFiles;
using vs::test::CorpusStatement;
using vs::test::readCorpusFile;

namespace {

// VS_TEST_DATA_DIR comes from the build. Every corpus file is read from this directory.
const fs::path kCorpus = fs::path(VS_TEST_DATA_DIR) / "sqlcorpus";

// Lets unique_ptr close the connection when the fixture is destroyed.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Parameterized by a corpus file name relative to kCorpus. Each test opens its own in-memory
// database.
class CorpusFile : public testing::TestWithParam<std::string> {
protected:
    // Create statements run before seed and demo statements so that the tables exist first. A
    // failing ASSERT here ends the test before it runs.
    void SetUp() override {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        db_.reset(raw);
        for (auto* make :
             {vs::schema::createStatements, vs::schema::seedStatements, vs::schema::demoStatements})
            for (const auto& s : make(Backend::SQLite))
                ASSERT_EQ(exec(s), "") << s;
    }

    // Gives an empty string on success and SQLite's message on failure, or "error" when there is
    // none. The message is always freed.
    std::string exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error);
        std::string message = rc == SQLITE_OK ? "" : (error ? error : "error");
        sqlite3_free(error);
        return message;
    }

    // Prepares and runs one translated statement inside a savepoint that is rolled back, so each
    // statement sees the same shop. Empty when it ran.
    std::string run(const CorpusStatement& c, const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        const char* rest = nullptr;
        // rest points just past the first statement, so any non-blank text after it counts as a
        // second statement.
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), int(sql.size()), &raw, &rest) != SQLITE_OK)
            return std::string("prepare: ") + sqlite3_errmsg(db_.get());
        Statement st(raw, sqlite3_finalize);
        // A successful prepare can still yield no statement, for example for blank text.
        if (!st) return "no statement";
        if (std::string(rest).find_first_not_of(" \t\r\n") != std::string::npos)
            return "more than one statement";
        // A statement that returns columns must be marked as a query in the corpus, and one that
        // returns none must not be.
        if (c.query != (sqlite3_column_count(st.get()) > 0)) return "query and statement confused";
        if (exec("SAVEPOINT corpus") != "") return "savepoint";
        int rc;
        // Steps through and discards every row. rc holds the first code that is not SQLITE_ROW.
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
        // A sample key that the demo shop happens to hold already is a clash of data, not of SQL.
        const int extended = sqlite3_extended_errcode(db_.get());
        const bool clash = extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE;
        const std::string error =
            rc == SQLITE_DONE || clash ? "" : std::string("step: ") + sqlite3_errmsg(db_.get());
        // The statement is finalized before the rollback, and the rollback and release results are
        // ignored. The demo shop is restored for the next statement either way.
        st.reset();
        exec("ROLLBACK TO corpus");
        exec("RELEASE corpus");
        return error;
    }

    std::unique_ptr<sqlite3, SqliteCloser> db_;
};

// Gathers every failing statement of the file into one message rather than stopping at the first.
TEST_P(CorpusFile, EveryStatementRunsOnSQLite) {
    const auto statements = readCorpusFile(kCorpus / GetParam());
    ASSERT_FALSE(statements.empty()) << GetParam();
    std::ostringstream failures;
    int failed = 0;
    for (const auto& c : statements) {
        std::string sql, error;
        try {
            sql = vs::sql::translate(c.text, Backend::SQLite);
            // isQuery is checked on the untranslated text, and run only happens when it agrees.
            if (vs::sql::isQuery(c.text) != c.query) error = "isQuery disagrees with the corpus";
            if (error.empty()) error = run(c, sql);
        } catch (const std::exception& e) {
            error = std::string("translate: ") + e.what();
        }
        if (error.empty()) continue;
        ++failed;
        failures << "\n"
                 << GetParam() << " |" << c.about << "\n  " << error << "\n  in:  " << c.text
                 << "\n  out: " << sql << "\n";
    }
    EXPECT_EQ(failed, 0) << failures.str();
}

// Only checks that translation to PostgreSQL does not throw. Nothing is run on PostgreSQL here.
TEST_P(CorpusFile, EveryStatementTranslatesForPostgreSQL) {
    for (const auto& c : readCorpusFile(kCorpus / GetParam()))
        EXPECT_NO_THROW(vs::sql::translate(c.text, Backend::PostgreSQL)) << c.about << "\n" << c.text;
}

// Turns "goods-list.sql" into "goods_list", because a gtest name may hold only letters, digits and
// underscores.
std::string fileTestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFile, testing::ValuesIn(corpusFiles(kCorpus)), fileTestName);
// An empty corpus then does not fail the run as an uninstantiated test. Corpus.IsThere reports it
// instead.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusFile);

TEST(Corpus, IsThere) {
    EXPECT_FALSE(corpusFiles(kCorpus).empty()) << kCorpus;
}

} // namespace

#pragma once
// The remote methods run in-process against a fresh shop database: the database, the method table
// of the methods under test, a counter signed in, a call as the dispatcher makes it and small
// readers of the tables.

#include "server/core/sessions.h"
#include "server/methods/methods.h"
#include "server/storage/database.h"

#include "pgcluster.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vs::test {

// A method's result and its arguments as the call left them (by-reference answers included).
struct MethodAnswer {
    std::int32_t code;
    std::vector<WireValue> args;
    QString text(size_t i) const { return std::get<QString>(args.at(i)); }
    QString reason() const { return text(0); } // Result_Str
};

class MethodFixture : public ::testing::Test {
protected:
    using Register = void (*)(server::MethodTable&);

    explicit MethodFixture(Register registerMethods, int connections = 2,
                           QString client = QStringLiteral("TESTCL-0001"),
                           QString operatorName = QStringLiteral("admin"))
        : register_(registerMethods), connections_(connections), client_(std::move(client)),
          operator_(std::move(operatorName)) {}

    // The backend the shop is kept in; see OnBackend.
    virtual db::Backend backendUnderTest() const { return db::Backend::SQLite; }
    // Settings of the shop's database besides its place (limits, for one).
    virtual void configure(db::DatabaseConfig&) const {}

    void SetUp() override {
        const db::Backend backend = backendUnderTest();
        db::DatabaseConfig config{backend, QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(),
                                  backend == db::Backend::PostgreSQL ? PgCluster::shared().createDatabase()
                                                                     : std::string(),
                                  connections_};
        configure(config);
        database = std::make_unique<db::Database>(config);
        ASSERT_TRUE(database->prepare());
        register_(table);
        sessions.signedIn(client_, operator_);
    }

    MethodAnswer call(MethodId id, std::vector<WireValue> args) {
        auto lease = database->acquire();
        server::CallContext ctx{methodInfo(id), client_, *lease, sessions};
        const WireValue r = (*table.find(id))(ctx, args);
        return {std::get<std::int32_t>(r), std::move(args)};
    }

public: // table cases drive the shop through these too
    void exec(const std::string& sql, const db::SqlParams& params = {}) {
        database->acquire()->execute(sql, params);
    }
    QVariant scalar(const std::string& sql, const db::SqlParams& params = {}) {
        return database->acquire()->scalar(sql, params);
    }
    int count(const std::string& sql, const db::SqlParams& params = {}) {
        return scalar(sql, params).toInt();
    }
    // The query's result on its first row.
    DataSet row(const std::string& sql, const db::SqlParams& params = {}) {
        DataSet ds = database->acquire()->query(sql, params);
        ds.first();
        return ds;
    }
    int logRows() { return count("select count(*) from Log_Work"); }
    // Goods.S_Amount, and the sum of the goods' stock movements it must always equal.
    double stockOf(const QString& goodsId) {
        return scalar("select S_Amount from Goods where G_id=?", {goodsId}).toDouble();
    }
    double movementsOf(const QString& goodsId) {
        return scalar("select coalesce(sum(Amount_IN),0)-coalesce(sum(Amount_OUT),0) from StockChange where "
                      "G_id=?",
                      {goodsId})
            .toDouble();
    }

protected:
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
    server::MethodTable table;
    server::Sessions sessions;

private:
    Register register_;
    int connections_;
    QString client_, operator_;
};

// A method fixture whose tests run once on each backend: TEST_P(Suite, ...) with
//   class Suite : public test::OnBackend<SuiteFixture> {};
//   INSTANTIATE_TEST_SUITE_P(Backends, Suite, test::kBackends, test::backendName);
template <class Fixture> class OnBackend : public Fixture, public ::testing::WithParamInterface<db::Backend> {
protected:
    db::Backend backendUnderTest() const override { return this->GetParam(); }
};

// The same for a table of cases: each case runs on each backend; testCase() is the case.
template <class Fixture, class Case>
class CasesOnBackend : public Fixture, public ::testing::WithParamInterface<std::tuple<db::Backend, Case>> {
protected:
    db::Backend backendUnderTest() const override { return std::get<0>(this->GetParam()); }
    const Case& testCase() const { return std::get<1>(this->GetParam()); }
};

inline const auto kBackends = ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL);

inline std::string backendName(const ::testing::TestParamInfo<db::Backend>& info) {
    return info.param == db::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

template <class Case>
std::string caseOnBackendName(const ::testing::TestParamInfo<std::tuple<db::Backend, Case>>& info) {
    return (std::get<0>(info.param) == db::Backend::SQLite ? "SQLite_case" : "PostgreSQL_case") +
           std::to_string(info.index);
}

} // namespace vs::test

#pragma once
// The remote methods run in-process against a fresh shop database: the database, the method table
// of the methods under test, a counter signed in, a call as the dispatcher makes it and small
// readers of the tables.

#include "server/core/methodtable.h"
#include "server/core/sessions.h"
#include "server/storage/database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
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

    void SetUp() override {
        database = std::make_unique<db::Database>(
            db::DatabaseConfig{db::Backend::SQLite,
                               QDir(dir.path()).filePath(QStringLiteral("shop.db")).toStdString(),
                               {},
                               connections_});
        ASSERT_TRUE(database->prepare());
        register_(table);
        sessions.signedIn(client_, operator_);
    }

    MethodAnswer call(MethodId id, std::vector<WireValue> args) {
        auto lease = database->acquire();
        server::CallContext ctx{methodInfo(id), client_, *lease, sessions};
        server::Args a(args);
        const WireValue r = (*table.find(id))(ctx, a);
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

} // namespace vs::test

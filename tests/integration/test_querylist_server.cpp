// Several queries in one call (GetSearchDataList) on each backend: every statement gets what
// GetSearchData gives it, failures stay with their own statement, and the method answers JSON
// callers too.

#include "clientlink.h"
#include "common/querybatch.h"
#include "serverbackends.h"
#include "shell/gateway.h"
#include "shell/serverlink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;

namespace {

const QStringList kStatements{
    QStringLiteral("select M_id,M_Name,M_Money,M_Integral,AutoUp from Member order by M_id"),
    QStringLiteral("select M_id from Member where 1=0"),
    QStringLiteral("select * from NoSuchTable"),
    QStringLiteral("select count(*) as Total from Member"),
};

class QueryListServer : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        test::linkClientTo(server_, station_.path());
        ASSERT_TRUE(Server);
    }
    void TearDown() override {
        Server.reset();
        Con1.close();
    }
    // What GetSearchData alone answers for a statement.
    DataSet alone(const QString& sql) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        return ds;
    }

    QTemporaryDir station_;
    test::ServerProcess server_{test::serverArgsFor(GetParam()) << QStringLiteral("--demo")};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, QueryListServer, test::kServerBackends, test::backendSuffix);

TEST_P(QueryListServer, EachStatementGetsWhatItWouldGetAlone) {
    std::vector<DataSet> got(kStatements.size());
    std::vector<Query> queries;
    for (qsizetype i = 0; i < kStatements.size(); ++i)
        queries.push_back({kStatements[i], &got[size_t(i)]});
    got[2] = alone(kStatements[3]); // a failed statement leaves its data set as it was
    ui::MessageBox::takeRecords();
    const std::vector<bool> answered = Select_SQLs(queries);
    EXPECT_EQ(answered, (std::vector<bool>{true, true, false, true}));
    // The failure is shown once, as Select_SQL shows it.
    const QStringList shown = test::shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("服务器返回提示！"))) << shown[0].toStdString();
    for (size_t i : {0u, 1u, 3u}) {
        SCOPED_TRACE(i);
        const DataSet expected = alone(kStatements[qsizetype(i)]);
        EXPECT_EQ(got[i].fields(), expected.fields());
        EXPECT_TRUE(got[i] == expected);
        EXPECT_EQ(got[i].recNo(), got[i].isEmpty() ? -1 : 0);
    }
    EXPECT_GT(got[0].rowCount(), 1);
    EXPECT_EQ(got[0].field(u"M_Money").def().type, FieldType::Currency);
    EXPECT_TRUE(got[2] == alone(kStatements[3]));
}

TEST_P(QueryListServer, JsonCallersGetTheSameAnswers) {
    LinkParams link{QStringLiteral("127.0.0.1"), server_.portText(), QStringLiteral("Varnel-JSON"),
                    server_.password()};
    link.binaryAnswers = false;
    TServerMethods1Client json(makeHttpTransport(link));
    QString message;
    RemoteVariant answers;
    ASSERT_EQ(json.GetSearchDataList(message, RemoteVariant(statementsPacket(kStatements)), answers), 0);
    const std::vector<QueryAnswer> back = answersOf(answers.packet());
    ASSERT_EQ(back.size(), size_t(kStatements.size()));
    EXPECT_EQ(back[2].result, 1);
    EXPECT_FALSE(back[2].message.isEmpty());
    for (size_t i : {0u, 1u, 3u}) {
        EXPECT_EQ(back[i].result, 0);
        EXPECT_TRUE(back[i].rows == alone(kStatements[qsizetype(i)]));
    }
    // No statements packet at all is refused with a reason.
    EXPECT_NE(json.GetSearchDataList(message, RemoteVariant(), answers), 0);
    EXPECT_FALSE(message.isEmpty());
}

// Sales by day on each backend: returns net the day's sales, count-card uses and deleted bills
// count nowhere, the operator narrows it, and the days without bills are 0 on the chart's axis.

#include "common/reports/dailysales.h"
#include "methodfixture.h"
#include "server/core/clientsql.h"

namespace vs {
namespace {

using reports::DailySalesOptions;
using reports::DaySales;

// Builds the seeded and expected amounts from decimal text, so values such as 40.40 are compared
// as Currency, not as doubles.
Currency m(const char* amount) {
    return Currency::parseOrThrow(QString::fromLatin1(amount));
}

class DailySalesFixture : public test::MethodFixture {
protected:
    DailySalesFixture() : MethodFixture(server::registerReportMethods) {}

    // Each bill covers one rule. On 12-01, 100 − 30 + 12.5 gives 82.5. On 12-03 only D4's 40.40
    // counts, since D5 is deleted, D6 is a count-card use and D7 falls after the period.
    void SetUp() override {
        MethodFixture::SetUp();
        bill("D1", "2026-12-01 09:00:00", "小王", "100");
        bill("D2", "2026-12-01 18:00:00", "小王", "-30");
        bill("D3", "2026-12-01 19:00:00", "admin", "12.5");
        bill("D4", "2026-12-03 10:00:00", "小王", "40.40");
        bill("D5", "2026-12-03 11:00:00", "小王", "500", 0, 1); // deleted at checkout
        bill("D6", "2026-12-03 12:00:00", "小王", "25", 2);     // count-card use
        bill("D7", "2026-12-04 00:00:00", "小王", "9");         // after the period
    }

    // degree is stored as Consume_Degree and deleted as del_zt; the defaults make an ordinary
    // sale.
    void bill(const char* id, const char* time, const char* op, const char* money, int degree = 0,
              int deleted = 0) {
        exec("insert into M_Consume(Consume_id,Date_Time,U_Name,Consume_Money,Consume_Degree,del_zt) "
             "values(?,?,?,?,?,?)",
             {QString::fromUtf8(id), QString::fromUtf8(time), QString::fromUtf8(op), m(money),
              std::int64_t(degree), std::int64_t(deleted)});
    }

    // Asks for 11-30 through the end of 12-03 and fills the same four days, so days without bills
    // still get an entry. An empty operator covers everyone.
    std::vector<DaySales> days(const QString& op) {
        const DailySalesOptions options{QStringLiteral("2026-11-30 00:00:00"),
                                        QStringLiteral("2026-12-03 23:59:59"), op};
        auto lease = database->acquire();
        DataSet answer = server::runClientQuery(*lease, reports::dailySalesSql(options));
        return reports::dailySales(answer, QDate(2026, 11, 30), QDate(2026, 12, 3));
    }
};

class DailySales : public test::OnBackend<DailySalesFixture> {};
INSTANTIATE_TEST_SUITE_P(Backends, DailySales, test::kBackends, test::backendName);

TEST_P(DailySales, EveryDayOfThePeriodNetOfReturns) {
    const std::vector<DaySales> expected = {{QDate(2026, 11, 30), m("0")},
                                            {QDate(2026, 12, 1), m("82.5")},
                                            {QDate(2026, 12, 2), m("0")},
                                            {QDate(2026, 12, 3), m("40.4")}};
    EXPECT_EQ(days({}), expected);
}

TEST_P(DailySales, OneOperatorOnly) {
    // 小王's 12-01 is 100 − 30 = 70, without admin's 12.5.
    const std::vector<DaySales> mine = days(QStringLiteral("小王"));
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine[1].amount, m("70"));
    EXPECT_EQ(mine[3].amount, m("40.4"));
    EXPECT_EQ(days(QStringLiteral("admin"))[1].amount, m("12.5"));
}

} // namespace
} // namespace vs

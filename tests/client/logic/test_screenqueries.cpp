// The SQL texts the list screens, the member form and the shared look-ups compose: operator input
// always quoted, the period's both days included, optional conditions only when asked for.

#include "common/reports/paymentrecords.h"
#include "goods/stockmovementslogic.h"
#include "members/maintenancelogic.h"
#include "members/memberformlogic.h"
#include "settings/operationloglogic.h"
#include "shell/everydaylogic.h"
#include "shell/rights.h"
#include "shell/routinelogic.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vs::client;

namespace {

// Decodes literals as UTF-8 so the Chinese filter texts and the expected SQL compare as the same
// Unicode text.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// One expectation: compose is called only inside the loop, and what labels the message shown when
// its query differs.
struct QueryCase {
    const char* what;
    std::function<QString()> compose;
    const char* sql;
};

// Uses EXPECT rather than ASSERT, so one wrong query still lets every later case be checked.
void expectQueries(std::initializer_list<QueryCase> cases) {
    for (const QueryCase& c : cases)
        EXPECT_EQ(c.compose(), q(c.sql)) << c.what;
}

} // namespace

TEST(ScreenQueries, OperationLogTakesWholeDaysAndTheTextLiterally) {
    // Captures the arguments by value because the returned lambda is called after this helper has
    // returned.
    const auto log = [](QDate from, QDate to, const char* text) {
        return [=] { return operationLogQuery(from, to, q(text)); };
    };
    // A month-long period shows the start at 00:00:00 of the first day and the end at 23:59:59 of
    // the last. The same day twice still spans the whole day.
    const QDate nov14(2026, 11, 14), dec14(2026, 12, 14);
    expectQueries({
        {"no filter finds every entry of the days", log(nov14, dec14, ""),
         "select id,Log_Time,Content,U_Name from Log_Work where (Log_Time between '2026-11-14 00:00:00' and "
         "'2026-12-14 23:59:59') and (Content like '%%' escape '\\') order by Log_Time desc,id desc"},
        {"one day, filter trimmed", log(dec14, dec14, "  充值 "),
         "select id,Log_Time,Content,U_Name from Log_Work where (Log_Time between '2026-12-14 00:00:00' and "
         "'2026-12-14 23:59:59') and (Content like '%充值%' escape '\\') order by Log_Time desc,id desc"},
        {"quote, percent, underscore and backslash are text", log(nov14, dec14, "O'50%_\\"),
         "select id,Log_Time,Content,U_Name from Log_Work where (Log_Time between '2026-11-14 00:00:00' and "
         "'2026-12-14 23:59:59') and (Content like '%O''50\\%\\_\\\\%' escape '\\') order by Log_Time "
         "desc,id desc"},
    });
}

TEST(ScreenQueries, ListFiltersQuoteTheOperatorsInputAndSkipWhatIsNotChosen) {
    // The fixed head of a one-day payment-record query. The cases compare only the tail after it,
    // so a changed head would shift every slice, and the checks after the cases guard the head
    // itself.
    const QString records =
        q(" select M_Money.id,M_Money.M_id,M_Name,Money_State,M_Money.M_Money,Preferential_Money, "
          "M_Money.C_Name,M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral "
          "from M_Money,Member where M_Money.M_id=Member.M_id and left(Money_DateTime,10)>='2026-12-14'"
          " and left(Money_DateTime,10)<='2026-12-14'");
    // The movements head ends with a space, so an empty tail means no condition was appended.
    const QString movements =
        q(" select StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,"
          "Amount_OUT,Rebate,StockChange.U_Name,StockChange.Bz,M_id, "
          "G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*"
          "StockChange.Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id and "
          "left(Date_Time,10)>='2026-12-14' and left(Date_Time,10)<='2026-12-14' ");
    const QDate day(2026, 12, 14);
    expectQueries({
        {"records: an unknown kind adds no condition",
         [&] {
             // With kind 3 nothing is added before the ordering.
             return vs::reports::paymentRecordsSql({q(""), day, day, 3, q("")}).mid(records.size());
         },
         " order by Money_DateTime desc"},
        {"records: a quote in the member text",
         [&] {
             // With kind 0, the member text becomes three like conditions joined by or: on the
             // card id, the name and M_Shorthand. Each has the quote doubled and the backslash
             // escape.
             return vs::reports::paymentRecordsSql({q("O'Neil"), day, day, 0, q("")}).mid(records.size());
         },
         " and (M_Money.M_id like '%O''Neil%' escape '\\' or M_Name like '%O''Neil%' escape '\\'"
         " or M_Shorthand like '%O''Neil%' escape '\\') order by Money_DateTime desc"},
        {"movements: a quote in the sort",
         [&] {
             // A chosen sort is matched with = rather than like, with its quote doubled.
             return movements::movementsQuery({day, day, q(""), q("饮'料"), {}}).mid(movements.size());
         },
         " and G_Sort='饮''料'"},
        {"movements: a blank goods text and every sort",
         [&] {
             // Goods text made only of blanks and the sort 所有类别 both add no condition, so nothing
             // follows the head.
             return movements::movementsQuery({day, day, q("  "), q("所有类别"), {}}).mid(movements.size());
         },
         ""},
    });
    EXPECT_TRUE(vs::reports::paymentRecordsSql({q(""), day, day, 0, q("")}).startsWith(records));
    EXPECT_TRUE(movements::movementsQuery({day, day, q(""), q(""), {}}).startsWith(movements));
}

TEST(ScreenQueries, MemberLookUpsQuoteTheCard) {
    // Every look-up puts the card or operator id in single quotes with its quote doubled: 0'1
    // becomes '0''1'. The count of a day's uses compares the first ten characters of Date_Time
    // with the date.
    expectQueries({
        {"member form row", [] { return memberform::memberQuery(q("0'1")); },
         "select "
         "M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Money,M_Degree,M_Pass,AutoUp,"
         "M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,ygmc,OpenID,NickName,"
         "M_Introducer from Member where M_id='0''1'"},
        {"member name", [] { return memberform::memberNameQuery(q("0'1")); },
         "select M_name from Member where M_Id='0''1'"},
        {"sub-cards", [] { return memberform::subCardsQuery(q("0'1")); },
         "select C_M_ID from Child_Member where M_ID='0''1'"},
        {"photo", [] { return memberform::memberPhotoQuery(q("0'1")); },
         "select M_Picture from Member where M_id='0''1'"},
        {"card maintenance row", [] { return memberRowQuery(q("0'1")); },
         "select M_id,M_Name,C_B_Name,M_Money,M_Integral,M_Pass from Member where M_id='0''1'"},
        {"one member column", [] { return memberColumnQuery(q("M_Money"), q("0'1")); },
         "select M_Money from Member where M_id='0''1'"},
        {"count-card uses of a day", [] { return dayCountUsesQuery(q("0'1"), QDate(2026, 12, 14)); },
         "select count(Consume_Degree) as Consume_Degree from M_Consume where M_id='0''1' and "
         "Consume_Degree>0"
         " and left(Date_Time,10)='2026-12-14'"},
        {"operator rights", [] { return operatorRightsQuery(q("0'2")); },
         "select * from UserPopedom where u_id='0''2'"},
        {"daily list on", [] { return everydaySettingSql(true); }, "update Sys_Setup set Everyday=-1"},
        {"daily list off", [] { return everydaySettingSql(false); }, "update Sys_Setup set Everyday=0"},
    });
}

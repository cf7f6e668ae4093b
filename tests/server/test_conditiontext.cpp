/*
 * Checks isConditionOnly against a table of texts. Plain WHERE-style conditions pass, including
 * empty text and a keyword or semicolon inside a quoted literal. Semicolons, union, subqueries,
 * comments and unclosed brackets or quotes are refused, whatever the keyword's case.
 */
#include "server/sql/conditiontext.h"

#include <gtest/gtest.h>

using vs::sql::isConditionOnly;

TEST(ConditionText, ConditionsPassAndEverythingElseIsRefused) {
    struct Case {
        const char* text;
        bool condition;
    } const cases[] = {
        {"", true},
        {"Money_State=1", true},
        {"M_id='001' and (Money_State=1 or Money_State=2)", true},
        {"left(Money_DateTime,10)>='2026-01-01' and M_Money>0", true},
        {"Money_Bz like '%select%'", true}, // a word inside a literal is data
        {"Money_Bz='a;b'", true},
        {"1=1; delete from Member", false},
        {"1=1 union select U_Pass from Users", false},
        {"M_id in (select M_id from Member)", false},
        {"1=1 -- and M_id='x'", false},
        {"1=1 /* x */", false},
        {"(M_id='x'", false},
        {"M_id='x", false},
        {"exists(SELECT 1)", false},
        {"1=1 UnIoN all SELECT 1", false},
    };
    // Streaming the text into each expectation names the failing row, since the table has no other
    // label.
    for (const Case& c : cases)
        EXPECT_EQ(isConditionOnly(c.text), c.condition) << c.text;
}

/*
 * Checks the LIKE-clause builders. sqlContains compares one column with a quoted %...% operand,
 * and sqlContainsAny joins one such comparison per column with "or" inside parentheses. Each
 * comparison names backslash as the escape character, so typed wildcards match literally.
 */
#include "common/sqlquote.h"

#include <gtest/gtest.h>

namespace {

struct ContainsCase {
    const char* typed;
    const char* operand; // what every column is compared with
};

class SqlContainsAny : public testing::TestWithParam<ContainsCase> {};

TEST_P(SqlContainsAny, ComparesEveryColumnWithTheEscapedOperand) {
    const QString typed = QString::fromUtf8(GetParam().typed);
    const QString operand = QString::fromUtf8(GetParam().operand);
    // Both builders must produce the same operand for the same typed text, so one table checks
    // both.
    EXPECT_EQ(vs::sqlContainsAny({u"G_id", u"G_Name", u"G_Shorthand"}, typed),
              QStringLiteral("(G_id like %1 escape '\\' or G_Name like %1 escape '\\' or G_Shorthand like %1 "
                             "escape '\\')")
                  .arg(operand));
    EXPECT_EQ(vs::sqlContains(u"M_id", typed), QStringLiteral("M_id like %1 escape '\\'").arg(operand));
}

// The operand doubles single quotes and escapes %, _ and backslash with a backslash, e.g. 50%
// becomes '%50\%%'. Text is not trimmed here, so the trailing space is kept, and empty text still
// gives '%%'.
INSTANTIATE_TEST_SUITE_P(Typed, SqlContainsAny,
                         testing::Values(ContainsCase{"abc", "'%abc%'"},
                                         ContainsCase{"O'Brien", "'%O''Brien%'"},
                                         ContainsCase{"50%", "'%50\\%%'"}, ContainsCase{"a_b", "'%a\\_b%'"},
                                         ContainsCase{"c:\\x", "'%c:\\\\x%'"},
                                         ContainsCase{"苹果 ", "'%苹果 %'"}, ContainsCase{"", "'%%'"}));

TEST(SqlContainsAnyColumns, OneColumnIsStillParenthesised) {
    // Even a single column gets its parentheses, so the clause can be joined with "and" unchanged.
    EXPECT_EQ(vs::sqlContainsAny({u"C_M_ID"}, QStringLiteral("7")),
              QStringLiteral("(C_M_ID like '%7%' escape '\\')"));
}

} // namespace

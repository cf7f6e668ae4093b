/*
 * Checks the three shorthand functions against tables of text and expected initials.
 * vs::shorthandOf reads goods names word by word. vs::memberShorthandOf reads a leading surname as
 * a surname. vs::characterwiseShorthandOf reads every character alone. ShorthandTable is one
 * parameterized test that several INSTANTIATE_TEST_SUITE_P groups feed, covering plain names,
 * polyphones in context, mixed text, dropped characters, full-width and accented letters, and rare
 * characters. Two plain tests check that repeated and concurrent calls give the same answer.
 */
#include "server/text/shorthand.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// One table row: the input as UTF-8 bytes, which each test turns into a QString with fromUtf8, and
// the ASCII code it must give.
struct ShorthandCase {
    const char* name; // UTF-8
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup, since it sits in the same namespace as
// ShorthandCase. A failing row is then printed as "name -> expected" rather than as raw bytes.
void PrintTo(const ShorthandCase& c, std::ostream* os) {
    *os << c.name << " -> " << c.expected;
}

class ShorthandTable : public testing::TestWithParam<ShorthandCase> {};

TEST_P(ShorthandTable, GivesInitials) {
    const ShorthandCase& c = GetParam();
    // Both sides are compared as std::string so that a mismatch prints readable text. toStdString
    // yields UTF-8.
    EXPECT_EQ(vs::shorthandOf(QString::fromUtf8(c.name)).toStdString(), c.expected);
}

// Each instantiation adds its rows under its own prefix to the same GivesInitials test. The empty
// row checks that empty input gives an empty code.
INSTANTIATE_TEST_SUITE_P(Names, ShorthandTable,
                         testing::Values(ShorthandCase{"张三丰", "ZSF"}, ShorthandCase{"李四", "LS"},
                                         ShorthandCase{"王小明", "WXM"}, ShorthandCase{"", ""},
                                         ShorthandCase{"张", "Z"}));

// Goods read word by word: a polyphone takes the reading of the word it stands in.
INSTANTIATE_TEST_SUITE_P(
    WordsInContext, ShorthandTable,
    testing::Values(ShorthandCase{"长城干红", "CCGH"}, ShorthandCase{"重庆火锅底料", "CQHGDL"},
                    ShorthandCase{"银行卡套", "YHKT"}, ShorthandCase{"音乐盒", "YYH"},
                    ShorthandCase{"调味品", "TWP"}, ShorthandCase{"长寿面", "CSM"},
                    ShorthandCase{"可口可乐", "KKKL"}, ShorthandCase{"行李箱", "XLX"},
                    ShorthandCase{"银行", "YH"}, ShorthandCase{"音乐", "YY"}, ShorthandCase{"重阳", "CY"},
                    ShorthandCase{"还原", "HY"}, ShorthandCase{"朝天椒", "CTJ"},
                    ShorthandCase{"单肩包", "DJB"}, ShorthandCase{"重阳糕500g", "CYG500G"},
                    ShorthandCase{"VIP银行卡", "VIPYHK"}, ShorthandCase{"音乐 贺卡", "YYHK"}));

// Members: the first one or two characters are read as a surname when they are one.
class MemberShorthandTable : public testing::TestWithParam<ShorthandCase> {};

// The same names read differently here than as goods. 单雄信 gives SXX, while the goods table reads
// 单肩包 as DJB. Leading spaces are skipped before the surname check, so " 单雄信" is SXX. Text in front
// stops the surname reading, so "VIP单雄信" is VIPDXX.
TEST_P(MemberShorthandTable, ReadsTheSurnameAsASurname) {
    const ShorthandCase& c = GetParam();
    EXPECT_EQ(vs::memberShorthandOf(QString::fromUtf8(c.name)).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, MemberShorthandTable,
                         testing::Values(ShorthandCase{"单雄信", "SXX"}, ShorthandCase{"曾国藩", "ZGF"},
                                         ShorthandCase{"解小东", "XXD"}, ShorthandCase{"查良镛", "ZLY"},
                                         ShorthandCase{"区志强", "OZQ"}, ShorthandCase{"尉迟恭", "YCG"},
                                         ShorthandCase{"仇英", "QY"}, ShorthandCase{"覃明", "QM"},
                                         ShorthandCase{"朴正浩", "PZH"}, ShorthandCase{"万俟卨", "MQX"},
                                         ShorthandCase{"长孙无忌", "ZSWJ"}, ShorthandCase{"尉缭", "WL"},
                                         ShorthandCase{"张三丰", "ZSF"}, ShorthandCase{"欧阳志远", "OYZY"},
                                         ShorthandCase{"曾", "Z"}, ShorthandCase{" 单雄信", "SXX"},
                                         ShorthandCase{"VIP单雄信", "VIPDXX"}, ShorthandCase{"", ""}));

// What older servers stored: every character read alone.
TEST(Shorthand, TheCharacterwiseCodeReadsEachCharacterAlone) {
    // Unlike shorthandOf, which gives YHKT for 银行卡套, each character here takes its own reading,
    // giving YXKT. The space in the second case is dropped and the digit is kept.
    EXPECT_EQ(vs::characterwiseShorthandOf(QString::fromUtf8("银行卡套")), QStringLiteral("YXKT"));
    EXPECT_EQ(vs::characterwiseShorthandOf(QString::fromUtf8("VIP张三 1号")), QStringLiteral("VIPZS1H"));
}

// ASCII letters are upper-cased, so "vip" and "VIP" give the same code. Digits are kept as they
// are.
INSTANTIATE_TEST_SUITE_P(MixedText, ShorthandTable,
                         testing::Values(ShorthandCase{"VIP张三", "VIPZS"}, ShorthandCase{"3号床", "3HC"},
                                         ShorthandCase{"vip张三", "VIPZS"},
                                         ShorthandCase{"可口可乐500ml", "KKKL500ML"},
                                         ShorthandCase{"张三a1b", "ZSA1B"}));

// Spaces, punctuation, an emoji, Cyrillic letters and circled digits give nothing. 元 still gives
// Y, so "¥100元!" becomes 100Y.
INSTANTIATE_TEST_SUITE_P(Dropped, ShorthandTable,
                         testing::Values(ShorthandCase{"张 三", "ZS"}, ShorthandCase{"张三（会员）", "ZSHY"},
                                         ShorthandCase{"A-B_C.D", "ABCD"}, ShorthandCase{"¥100元!", "100Y"},
                                         ShorthandCase{"，。、；：", ""}, ShorthandCase{"张😀三", "ZS"},
                                         ShorthandCase{"Иван张", "Z"}, ShorthandCase{"①②", ""}));

// Full-width letters and digits fold to ASCII, é loses its accent and becomes E, and the
// ideographic space is dropped.
INSTANTIATE_TEST_SUITE_P(FullWidthAndAccents, ShorthandTable,
                         testing::Values(ShorthandCase{"ＡＢＣ１", "ABC1"},
                                         ShorthandCase{"ａｂｃ９张", "ABC9Z"}, ShorthandCase{"Café", "CAFE"},
                                         ShorthandCase{"Ｘ　Ｙ", "XY"}));

// Extension A (U+4DAE), extension B (U+2A6A5, a surrogate pair) and ideographic zero.
INSTANTIATE_TEST_SUITE_P(RareCharacters, ShorthandTable,
                         testing::Values(ShorthandCase{"刘䶮", "LY"}, ShorthandCase{"𪚥", "Z"},
                                         ShorthandCase{"二〇二", "ELE"}));

// The second call on the same QString must give exactly what the first gave.
TEST(Shorthand, RepeatedCharactersGiveTheSameInitialEachTime) {
    const QString name = QString::fromUtf8("张张张");
    EXPECT_EQ(vs::shorthandOf(name), QStringLiteral("ZZZ"));
    EXPECT_EQ(vs::shorthandOf(name), QStringLiteral("ZZZ"));
}

// Eight threads run, results.size() = 4 names × 2. Thread t reads names[t % 4], so each name is
// read by two threads at once, 200 times each.
TEST(Shorthand, ConcurrentCallsAgree) {
    // Distinct characters per thread so that the threads fill the cache at the same time.
    const std::vector<std::pair<QString, QString>> names = {
        {QString::fromUtf8("赵钱孙李周吴郑王"), QStringLiteral("ZQSLZWZW")},
        {QString::fromUtf8("冯陈褚卫蒋沈韩杨"), QStringLiteral("FCCWJSHY")},
        {QString::fromUtf8("朱秦尤许何吕施张"), QStringLiteral("ZQYXHLSZ")},
        {QString::fromUtf8("孔曹严华金魏陶姜"), QStringLiteral("KCYHJWTJ")},
    };
    std::vector<std::vector<QString>> results(names.size() * 2);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        // t is captured by value. Each thread appends only to its own results[t], so the vectors
        // need no lock.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                results[t].push_back(vs::shorthandOf(names[t % names.size()].first));
        });
    }
    // Checks run only after every join, on the main thread. ASSERT_EQ stops at the first wrong
    // result.
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < results.size(); ++t) {
        for (const QString& result : results[t])
            ASSERT_EQ(result.toStdString(), names[t % names.size()].second.toStdString()) << "thread " << t;
    }
}

} // namespace

#include "server/text/shorthand.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct ShorthandCase {
    const char* name; // UTF-8
    const char* expected;
};

void PrintTo(const ShorthandCase& c, std::ostream* os) {
    *os << c.name << " -> " << c.expected;
}

class ShorthandTable : public testing::TestWithParam<ShorthandCase> {};

TEST_P(ShorthandTable, GivesInitials) {
    const ShorthandCase& c = GetParam();
    EXPECT_EQ(vs::shorthandOf(QString::fromUtf8(c.name)).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ShorthandTable,
                         testing::Values(ShorthandCase{"张三丰", "ZSF"}, ShorthandCase{"李四", "LS"},
                                         ShorthandCase{"王小明", "WXM"}, ShorthandCase{"", ""},
                                         ShorthandCase{"张", "Z"}));

INSTANTIATE_TEST_SUITE_P(MixedText, ShorthandTable,
                         testing::Values(ShorthandCase{"VIP张三", "VIPZS"}, ShorthandCase{"3号床", "3HC"},
                                         ShorthandCase{"vip张三", "VIPZS"},
                                         ShorthandCase{"可口可乐500ml", "KKKL500ML"},
                                         ShorthandCase{"张三a1b", "ZSA1B"}));

INSTANTIATE_TEST_SUITE_P(Dropped, ShorthandTable,
                         testing::Values(ShorthandCase{"张 三", "ZS"}, ShorthandCase{"张三（会员）", "ZSHY"},
                                         ShorthandCase{"A-B_C.D", "ABCD"}, ShorthandCase{"¥100元!", "100Y"},
                                         ShorthandCase{"，。、；：", ""}, ShorthandCase{"张😀三", "ZS"},
                                         ShorthandCase{"Иван张", "Z"}, ShorthandCase{"①②", ""}));

INSTANTIATE_TEST_SUITE_P(FullWidthAndAccents, ShorthandTable,
                         testing::Values(ShorthandCase{"ＡＢＣ１", "ABC1"},
                                         ShorthandCase{"ａｂｃ９张", "ABC9Z"}, ShorthandCase{"Café", "CAFE"},
                                         ShorthandCase{"Ｘ　Ｙ", "XY"}));

// Extension A (U+4DAE), extension B (U+2A6A5, a surrogate pair), rarely used and ideographic zero.
INSTANTIATE_TEST_SUITE_P(RareCharacters, ShorthandTable,
                         testing::Values(ShorthandCase{"刘䶮", "LY"}, ShorthandCase{"𪚥", "Z"},
                                         ShorthandCase{"龘", "D"}, ShorthandCase{"二〇二", "ELE"}));

TEST(Shorthand, RepeatedCharactersGiveTheSameInitialEachTime) {
    const QString name = QString::fromUtf8("张张张");
    EXPECT_EQ(vs::shorthandOf(name), QStringLiteral("ZZZ"));
    EXPECT_EQ(vs::shorthandOf(name), QStringLiteral("ZZZ"));
}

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
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                results[t].push_back(vs::shorthandOf(names[t % names.size()].first));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < results.size(); ++t) {
        for (const QString& result : results[t])
            ASSERT_EQ(result.toStdString(), names[t % names.size()].second.toStdString()) << "thread " << t;
    }
}

} // namespace

// Short codes of 100,000 member names and 100,000 goods names: the pinyin table's set-up at the
// first call, then the cost per name, beside the older character-by-character reading. A plain
// program that prints the times.

#include "server/text/shorthand.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// Fractional microseconds keep short spans, such as the first call, from rounding to zero.
double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// A fixed seed of 18 gives the same names on every run, so times compare across runs. Each name is
// a surname from the space-split list followed by one or two characters picked by index from
// given.
QStringList memberNames(int n) {
    const QStringList surnames =
        QString::fromUtf8("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 "
                          "许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 蔡 单 解 查 区 仇 覃 朴 欧阳 尉迟 "
                          "长孙 诸葛 司马 上官")
            .split(u' ');
    const QString given = QString::fromUtf8("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英建华志国雄信"
                                            "小东良镛远海燕红玉春梅文斌辉宇浩然子涵欣怡梓轩");
    std::mt19937 random(18);
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString name = surnames[int(random() % surnames.size())];
        // random() % 2 is 0 or 1, so length is 1 or 2.
        const int length = 1 + int(random() % 2);
        for (int k = 0; k < length; ++k)
            name += given[int(random() % given.size())];
        out << name;
    }
    return out;
}

// Each name joins one to three words and then a suffix; seed 6 fixes the list.
QStringList goodsNames(int n) {
    const QStringList words =
        QString::fromUtf8("长城 干红 重庆 火锅 底料 银行卡 套 音乐盒 调味品 长寿面 可口可乐 行李箱 重阳糕 "
                          "朝天椒 还原 洗发水 牙膏 毛巾 矿泉水 纯牛奶 面包 香皂 护手霜 玫瑰 精油 薰衣草 "
                          "保温杯 充电器 数据线 笔记本 圆珠笔 方便面 饼干 巧克力 绿茶 红茶 咖啡 酸奶")
            .split(u' ');
    // The empty first entry means one pick in six adds no suffix.
    const QStringList sizes = {QString(),
                               QStringLiteral("500ml"),
                               QStringLiteral("1L"),
                               QStringLiteral("XL"),
                               QString::fromUtf8("（大）"),
                               QStringLiteral("2")};
    std::mt19937 random(6);
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString name;
        const int length = 1 + int(random() % 3);
        for (int k = 0; k < length; ++k)
            name += words[int(random() % words.size())];
        out << name + sizes[int(random() % sizes.size())];
    }
    return out;
}

// Times one pass of rule over every name and prints the total and per-name time. For example,
// 250,000 us over 100,000 names prints 250.0 ms and 2.500 us/name.
template <typename Rule> void run(const char* what, const QStringList& names, Rule rule) {
    qsizetype characters = 0;
    const auto start = Clock::now();
    for (const QString& name : names)
        characters += rule(name).size();
    const double total = microseconds(Clock::now() - start);
    std::printf("%-34s %8d names %10.1f ms %8.3f us/name (%lld code letters)\n", what, int(names.size()),
                total / 1000, total / names.size(), static_cast<long long>(characters));
}

} // namespace

int main() {
    // This call comes before any other shorthand call, so its time holds the first call's set-up.
    const auto first = Clock::now();
    const QString code = vs::memberShorthandOf(QString::fromUtf8("银行卡套"));
    std::printf("first call (table set-up): %.1f us -> %s\n", microseconds(Clock::now() - first),
                code.toUtf8().constData());

    constexpr int kNames = 100000;
    const QStringList members = memberNames(kNames), goods = goodsNames(kNames);
    // Timing the first pass apart from the second shows any cost left over from the first use.
    run("members, first pass", members, vs::memberShorthandOf);
    run("members", members, vs::memberShorthandOf);
    // Both goods runs use the same list, so their per-name times compare directly.
    run("goods", goods, vs::shorthandOf);
    run("goods, character by character (old)", goods, vs::characterwiseShorthandOf);
    return 0;
}

// The notice composer, the send checks and the year a birthday greeting is marked with.

#include "shell/calendar.h"
#include "sms/birthdays.h"
#include "sms/notices.h"

#include <gtest/gtest.h>

using namespace vs::client;
using vs::Currency;

namespace {

// Compares as std::string so that a failing check prints the Chinese text readably.
std::string s(const QString& text) {
    return text.toStdString();
}

// Gives the fields distinct values, including negatives, fractions and zero, so each placeholder's
// formatting shows in the results.
Thyxx_SMS filled() {
    Thyxx_SMS n;
    n.hykh = QStringLiteral("A001");
    n.hymc = QStringLiteral("张三");
    n.jfje = Currency::fromDouble(100);
    n.xfje = Currency::fromDouble(12.5);
    n.knje = Currency::fromDouble(87.55);
    n.ljxf = Currency::fromDouble(1234.5678);
    n.bcjf = 12;
    n.dqjf = -3;
    n.hysr = QStringLiteral("农历08-15");
    n.dhjf = 500;
    n.khmc = QStringLiteral("本店");
    n.ysje = Currency::fromDouble(0.1);
    n.ssje = Currency::fromDouble(20);
    n.yhje = Currency::fromDouble(-0.5);
    n.qkje = Currency::fromDouble(0);
    n.zsje = Currency::fromDouble(10.05);
    n.xfcs = 2;
    n.Sycs = 7;
    return n;
}

// Currency prints without trailing zeros: 100 gives "100", 12.5 gives "12.5", 1234.5678 keeps all
// four decimals and 0 gives "0". The date and time use zero-padded yyyy-MM-dd and HH:mm:ss, so
// 9:05:01 becomes "09:05:01".
TEST(ComposeNotice, FillsEveryPlaceholder) {
    const QDateTime now(QDate(2026, 3, 7), QTime(9, 5, 1));
    struct Case {
        const char16_t* templateText;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"<会员卡号><会员姓名>", u"A001张三"},
        {u"交<交费金额>消<消费金额>余<卡内余额>累<累计消费>赠<赠送金额>",
         u"交100消12.5余87.55累1234.5678赠10.05"},
        {u"<本次积分>/<当前积分>/<兑换积分>/<消费次数>/<剩余次数>", u"12/-3/500/2/7"},
        {u"<应收金额>|<实收金额>|<优惠金额>|<欠款金额>", u"0.1|20|-0.5|0"},
        {u"<当前日期> <当前时间>", u"2026-03-07 09:05:01"},
        {u"<生日日期>，<客户名称>", u"农历08-15，本店"},
        // twice written, replaced twice; a template without placeholders goes unchanged
        {u"<会员姓名>您好，<会员姓名>", u"张三您好，张三"},
        {u" 生日快乐！<未知> ", u" 生日快乐！<未知> "},
    };
    for (const Case& c : cases) {
        Thyxx_SMS n = filled();
        n.SMS_nr = QString::fromUtf16(c.templateText);
        // A fresh filled() for each case keeps one template from affecting the next.
        EXPECT_EQ(s(composeNotice(n, now)), s(QString::fromUtf16(c.expected))) << s(n.SMS_nr);
    }
}

// The name's value looks like the card-number placeholder. Because replacement happens in a fixed
// order, the result keeps that value literally.
TEST(ComposeNotice, AValueHoldingAPlaceholderIsNotReplacedAgain) {
    Thyxx_SMS n = filled();
    n.hymc = QStringLiteral("<会员卡号>");
    n.SMS_nr = QStringLiteral("<会员姓名>");
    // The card number is replaced before the name, so the name's text stays as typed.
    EXPECT_EQ(s(composeNotice(n, QDateTime::currentDateTime())), "<会员卡号>");
}

// noticeMessage returns nothing for a template that is only whitespace. Otherwise it bundles the
// composed text, the kind from Sms_lx and the phone from lxdh.
TEST(ComposeNotice, EmptyTemplateGivesNoMessage) {
    Thyxx_SMS n = filled();
    n.SMS_nr = QStringLiteral("  \r\n ");
    EXPECT_FALSE(noticeMessage(n, QDateTime::currentDateTime()));
    n.SMS_nr = QStringLiteral("<会员姓名>");
    n.Sms_lx = QStringLiteral("会员消费");
    n.lxdh = QStringLiteral("13800000001");
    const auto m = noticeMessage(n, QDateTime::currentDateTime());
    ASSERT_TRUE(m);
    EXPECT_EQ(s(m->text), "张三");
    EXPECT_EQ(s(m->kind), "会员消费");
    EXPECT_EQ(s(m->phone), "13800000001");
}

// at is the index of the refused character. The checks go in the order #, %, &, [, ], so "a]&"
// reports & at 2 rather than ] at 1. The full-width look-alikes pass.
TEST(SendChecks, EmptyThenForbiddenCharactersInTheirOrder) {
    struct Case {
        const char16_t* text;
        const char16_t* refusal; // empty: may be sent
        qsizetype at;
    };
    const Case cases[] = {
        {u"", u"短信内容不能为空,请重新输入！", -1},
        {u" \r\n ", u"短信内容不能为空,请重新输入！", -1},
        // "#" is checked before "&" even though "&" comes first in the text
        {u"a&b#c#", u"短信内容中存在非法字符“#”，请修改后再保存！", 3},
        {u"]x[%", u"短信内容中存在非法字符“%”，请修改后再保存！", 3},
        {u"a]&", u"短信内容中存在非法字符“&”，请修改后再保存！", 2},
        {u"x][", u"短信内容中存在非法字符“[”，请修改后再保存！", 2},
        {u"x]", u"短信内容中存在非法字符“]”，请修改后再保存！", 1},
        {u"（全角）＃＆【】 are fine", u"", -1},
    };
    for (const Case& c : cases) {
        const SmsRefusal r = checkSmsContent(QString::fromUtf16(c.text));
        EXPECT_EQ(s(r.text), s(QString::fromUtf16(c.refusal))) << s(QString::fromUtf16(c.text));
        EXPECT_EQ(r.at, c.at) << s(QString::fromUtf16(c.text));
    }
}

// The window runs days ahead of today. A birthday that falls after Dec 31 inside the window is
// marked with the coming year. With days 0, only today's birthday counts.
TEST(BirthdayMark, YearOfTheBirthdayGreeted) {
    const QDate dec30(2026, 12, 30);
    const auto solar = [](const char* mmdd) { return QStringLiteral("公历") + QLatin1String(mmdd); };
    // The lunar month runs on over Dec 31 (the lunar new year is in February).
    const auto lunar = [](const QDate& d) { return QStringLiteral("农历") + vs::calendar::lunarMonthDay(d); };
    struct Case {
        QDate today;
        int days;
        QString remindBz;
        int year;
    };
    const Case cases[] = {
        // a window over the year's end: a birthday after Dec 31 is the coming year's
        {dec30, 5, solar("12-31"), 2026},
        {dec30, 5, solar("01-02"), 2027},
        {QDate(2027, 1, 1), 5, solar("01-02"), 2027},
        {QDate(2026, 6, 1), 0, solar("06-01"), 2026},
        {dec30, 5, lunar(QDate(2026, 12, 31)), 2026},
        {dec30, 5, lunar(QDate(2027, 1, 3)), 2027},
    };
    for (const Case& c : cases)
        EXPECT_EQ(birthdayMarkYear(c.today, c.days, c.remindBz), c.year)
            << s(c.today.toString(Qt::ISODate)) << ' ' << s(c.remindBz);
}

} // namespace

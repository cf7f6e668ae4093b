// The counter shows the reason of a call the server refuses as malformed, as it shows any other
// failure of a call.

#include "clientlink.h"
#include "shell/gateway.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;

TEST(BadInputServer, TheCounterShowsTheReasonOfAMalformedCall) {
    test::DemoShop shop;
    ASSERT_TRUE(shop.linkAsAdmin());
    test::shownTexts();
    EXPECT_FALSE(guardedCall([](TServerMethods1Client& s) {
        return s.Transfer(QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("admin"),
                          QString(), QStringLiteral("总店"), 1e308);
    }));
    const QStringList shown = test::shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("金额超出范围"))) << shown.front().toStdString();
    Server.reset();
    Con1.close();
}

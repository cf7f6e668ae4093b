// Wrong link passwords slow their peer down: a few are free, then the refusals are spaced out
// per peer address however many connections it uses, and the table of peers stays bounded.

#include "server/http/passwordbrake.h"

#include <gtest/gtest.h>

using vs::server::PasswordBrake;
using namespace std::chrono_literals;

namespace {
const auto t0 = PasswordBrake::Clock::time_point{} + 1h;
}

TEST(PasswordBrake, AFewWrongPasswordsAreFreeThenRefusalsAreSpacedOut) {
    PasswordBrake brake;
    for (int i = 0; i < PasswordBrake::kFreeRefusals; ++i)
        EXPECT_EQ(brake.refused("10.0.0.9", t0), 0ms) << i;
    // All at once, as from many connections: each waits behind the one before it, with a
    // growing step: 250, 250+500, 750+750, ...
    EXPECT_EQ(brake.refused("10.0.0.9", t0), 250ms);
    EXPECT_EQ(brake.refused("10.0.0.9", t0), 750ms);
    EXPECT_EQ(brake.refused("10.0.0.9", t0), 1500ms);
    // Another peer is not slowed by this one.
    EXPECT_EQ(brake.refused("10.0.0.10", t0), 0ms);
    // Later guesses by the same peer wait the longest step at most after the last answer.
    PasswordBrake steady;
    auto now = t0;
    for (int i = 0; i < 40; ++i) {
        const auto d = steady.refused("10.0.0.9", now);
        ASSERT_TRUE(d);
        EXPECT_LE(*d, PasswordBrake::kLongestStep);
        now += *d;
    }
    EXPECT_GE(now - t0, 30 * PasswordBrake::kLongestStep); // under one answer a second, sustained
}

TEST(PasswordBrake, AFloodIsDroppedAndAQuietPeerIsForgiven) {
    PasswordBrake brake;
    int answered = 0, dropped = 0;
    for (int i = 0; i < 100; ++i)
        brake.refused("10.0.0.9", t0) ? ++answered : ++dropped;
    EXPECT_LT(answered, 20);
    EXPECT_GT(dropped, 80);
    // A minute without wrong passwords: the next ones are free again.
    EXPECT_EQ(brake.refused("10.0.0.9", t0 + 12s + PasswordBrake::kMemory), 0ms);
}

TEST(PasswordBrake, TheTableOfPeersStaysBoundedAndKeepsTheBusiest) {
    PasswordBrake brake(100);
    for (int i = 0; i < 10; ++i)
        brake.refused("10.0.0.9", t0 + 1s);
    for (int i = 0; i < 1000; ++i)
        brake.refused("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250), t0);
    EXPECT_LE(brake.peersKnown(), 100u);
    // The guesser, the most recent of all, is still remembered and still slowed.
    EXPECT_GT(*brake.refused("10.0.0.9", t0 + 2s), 0ms);
}

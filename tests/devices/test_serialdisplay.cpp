// The pole display's serial port, against a pseudo-terminal standing in for the display: the line
// settings, the bytes as they arrive, and what each call says when the device is missing or goes
// away.

#include "devices/serialdisplay.h"
#include "pseudoterminal.h"

#include <gtest/gtest.h>

using vs::devices::SerialDisplay;
using vs::test::PseudoTerminal;

namespace {

constexpr int kBaud = 2400;

} // namespace

TEST(SerialDisplay, OpensAt2400EightNoneOneWithoutFlowControl) {
    PseudoTerminal pty;
    SerialDisplay display;
    ASSERT_TRUE(display.open(pty.slavePath(), kBaud)) << display.errorString().toStdString();
    EXPECT_TRUE(display.isOpen());
    EXPECT_EQ(display.device(), pty.slavePath());
    const termios t = pty.settings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B2400));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B2400));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
    // Raw output: a carriage return or line feed reaches the display as it was written.
    EXPECT_EQ(t.c_oflag & OPOST, tcflag_t(0));
}

TEST(SerialDisplay, BytesArriveExactlyAsWritten) {
    const QByteArray cases[] = {
        QByteArray("\x0C"),
        QByteArray("\x1B\x73\x32\x1B\x51\x41"
                   "128.5\x0D"),
        QByteArray("\x0D\x0A\x00\xFF\x7F", 5), QByteArray(600, '8'), // more than one read of the other end
    };
    PseudoTerminal pty;
    SerialDisplay display;
    ASSERT_TRUE(display.open(pty.slavePath(), kBaud));
    for (const QByteArray& bytes : cases) {
        EXPECT_TRUE(display.write(bytes));
        EXPECT_EQ(pty.read(bytes.size()), bytes) << bytes.toHex().toStdString();
    }
    EXPECT_TRUE(display.close());
    EXPECT_FALSE(display.isOpen());
    EXPECT_EQ(pty.read(), QByteArray()); // closing sends nothing of its own
}

TEST(SerialDisplay, OpeningAnotherDeviceReleasesTheFirst) {
    PseudoTerminal first, second;
    SerialDisplay display;
    ASSERT_TRUE(display.open(first.slavePath(), kBaud));
    ASSERT_TRUE(display.open(second.slavePath(), kBaud));
    EXPECT_TRUE(display.write("\x0C"));
    EXPECT_EQ(second.read(1), QByteArray("\x0C"));
    EXPECT_EQ(first.read(), QByteArray());
    // The first is free again: another program (or a second display object) may take it.
    SerialDisplay other;
    EXPECT_TRUE(other.open(first.slavePath(), kBaud)) << other.errorString().toStdString();
}

TEST(SerialDisplay, FailuresAreSaidByTheCallThatMeetsThem) {
    SerialDisplay display;
    EXPECT_FALSE(display.write("\x0C")) << "nothing open";
    EXPECT_FALSE(display.errorString().isEmpty());
    EXPECT_TRUE(display.close()) << "nothing to release is no failure";

    EXPECT_FALSE(display.open(QStringLiteral("/nonexistent/ttyUSB7"), kBaud));
    EXPECT_FALSE(display.isOpen());
    EXPECT_FALSE(display.errorString().isEmpty());

    // Unplugged after opening: the next write fails with the port's reason, and the port is
    // given up, so later writes fail at once.
    PseudoTerminal pty;
    ASSERT_TRUE(display.open(pty.slavePath(), kBaud));
    EXPECT_TRUE(display.errorString().isEmpty());
    pty.unplug();
    EXPECT_FALSE(display.write("\x1B\x73\x32"));
    EXPECT_FALSE(display.errorString().isEmpty());
    EXPECT_FALSE(display.isOpen());
    EXPECT_FALSE(display.write("\x0C"));

    // Opened anew, the display works again.
    PseudoTerminal replugged;
    ASSERT_TRUE(display.open(replugged.slavePath(), kBaud));
    EXPECT_TRUE(display.write("\x0C"));
    EXPECT_EQ(replugged.read(1), QByteArray("\x0C"));
}

// The caller-ID modems: the lines a modem sends turned into calls, and the serial lines against
// pseudo-terminals standing in for the modems (what the modem is sent when it is opened, calls on
// several lines, a modem pulled out and plugged back in).

#include "devices/callerid.h"
#include "pseudoterminal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using vs::IniFile;
using vs::devices::CallerIdParser;
using vs::devices::CallerIdSettings;
using vs::devices::SerialCallerId;
using vs::test::PseudoTerminal;

namespace {

// One parser is fed every piece in order, so a line split across pieces is joined before it is
// judged. Only Call events are kept; Ok and Error answers are dropped. A fresh parser per call
// keeps a half line from one case out of the next.
QStringList callsIn(const QList<QByteArray>& pieces) {
    CallerIdParser parser;
    QStringList numbers;
    for (const QByteArray& piece : pieces)
        for (const auto& e : parser.feed(piece))
            if (e.kind == CallerIdParser::Event::Call) numbers << e.number;
    return numbers;
}

// Polls the line until it answers something other than "nothing new" (or gives up after a
// generous while, answering 0).
int receive(SerialCallerId& box, int line, QString& number) {
    // The loop is bounded at ten seconds. On expiry the last answer is returned, which is 0 if the
    // line stayed silent, so a hung test fails instead of blocking.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        // SW_ReceiveCID does not block, so it is polled. In these tests it answers 0 for nothing
        // new, 1 for a call (with `number` set) and -1 for a bad line index or a port that is not
        // open.
        const int r = box.SW_ReceiveCID(line, number);
        if (r != 0 || deadline.hasExpired()) return r;
        // The short sleep gives the pseudo-terminal time to deliver bytes and keeps the loop from
        // spinning a core.
        QThread::msleep(5);
    }
}

QString nextCall(SerialCallerId& box, int line) {
    // The placeholder is never returned on success, because a result of 1 always overwrites
    // `number`.
    QString number = QStringLiteral("(none)");
    const int r = receive(box, line, number);
    // Any result other than a call is returned as text, so a failed EXPECT_EQ shows why. A timeout
    // shows "(result 0)" and a closed port shows "(result -1)", not a stale number.
    return r == 1 ? number : QStringLiteral("(result %1)").arg(r);
}

// Polls while waiting for the modem to be sent `count` bytes; what it was sent.
QByteArray sentWhilePolling(SerialCallerId& box, PseudoTerminal& modem, qsizetype count) {
    QByteArray got;
    const QDeadlineTimer deadline(10000);
    while (got.size() < count && !deadline.hasExpired()) {
        QString number;
        box.SW_ReceiveCID(0, number);
        got += modem.read(0, 20);
    }
    // On timeout this may be shorter than `count`, so the caller's equality check fails and shows
    // what did arrive.
    return got;
}

// Only the ports are set, so baud and init keep their defaults (9600 and "AT+VCID=1", as the
// settings test checks).
CallerIdSettings settingsFor(const QStringList& ports) {
    CallerIdSettings s;
    s.ports = ports;
    return s;
}

} // namespace

// Worked example for the filter case: "(0571) 8888-6666 ext.#12*; DROP" keeps "05718888-6666#12*",
// which is 17 characters. The cut to 16 then drops the trailing '*'.
TEST(CallerIdParser, FindsTheNumberOfEachCall) {
    const struct {
        const char* what;
        QList<QByteArray> pieces;
        QStringList numbers;
    } cases[] = {
        {"a ringing call: the number once",
         {"\r\nRING\r\n\r\nDATE = 1215\r\nTIME = 1405\r\nNMBR = 13812345678\r\nNAME = ZHANG\r\n\r\nRING\r\n"
          "\r\nRING\r\n"},
         {"13812345678"}},
        {"no blanks around '=', bare line feeds", {"RING\nNMBR=057188886666\nRING\n"}, {"057188886666"}},
        {"a line in pieces", {"NM", "BR = 1390", "5712345", "\r", "\n"}, {"13905712345"}},
        {"not finished yet", {"NMBR = 1380000"}, {}},
        {"withheld and out of area: calls without a number",
         {"NMBR = P\r\nNMBR = O\r\nNMBR=p\r\n"},
         {"", "", ""}},
        {"cut to 16", {"NMBR = 12345678901234567890\r\n"}, {"1234567890123456"}},
        {"only digits + - * # kept", {"NMBR = (0571) 8888-6666 ext.#12*; DROP\r\n"}, {"05718888-6666#12"}},
        {"quotes and percent are dropped", {"NMBR = 138'%_\\00\r\n"}, {"13800"}},
        {"nothing left: a call without a number", {"NMBR = UNKNOWN\r\n"}, {""}},
        {"echo, answers and the dialled number are no calls",
         {"ATZ\r\r\nOK\r\nAT+VCID=1\r\r\nOK\r\nERROR\r\nDDN_NMBR = 88886666\r\nMESG = 060342\r\n"},
         {}},
        {"two calls", {"RING\r\nNMBR = 111\r\nRING\r\n", "RING\r\nNMBR = 222\r\n"}, {"111", "222"}},
        {"a runaway line is dropped, the next line counts",
         {"NMBR = 1" + QByteArray(CallerIdParser::kMaxLine + 10, '9'), "\r\nNMBR = 333\r\n"},
         {"333"}},
    };
    // `what` names the failing case, since the table's rows are otherwise indistinguishable in
    // gtest output.
    for (const auto& c : cases)
        EXPECT_EQ(callsIn(c.pieces), c.numbers) << c.what;
}

TEST(CallerIdParser, ReportsTheModemsAnswers) {
    // The echoed command lines produce no events, so exactly one Ok and one Error come out, in the
    // order they arrived.
    CallerIdParser parser;
    const auto events = parser.feed("ATZ\r\r\nOK\r\nAT+VCID=1\r\r\nERROR\r\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, CallerIdParser::Event::Ok);
    EXPECT_EQ(events[1].kind, CallerIdParser::Event::Error);
}

TEST(CallerIdSettings, ReadFromTheWorkstationFile) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("Sys_Setup.ini")));
    // An empty file gives exactly the default settings: no ports, so no line is opened later.
    EXPECT_EQ(vs::devices::readCallerIdSettings(ini), CallerIdSettings{}); // nothing set up: no line
    EXPECT_EQ(CallerIdSettings{}.baud, 9600);
    EXPECT_EQ(CallerIdSettings{}.init, QStringLiteral("AT+VCID=1"));

    vs::devices::writeCallerIdPortsText(ini, QStringLiteral(" /dev/ttyACM0 ,, /dev/ttyUSB1,"));
    ini.writeInteger(QStringLiteral("Telephone"), QStringLiteral("Baud"), 19200);
    ini.writeString(QStringLiteral("Telephone"), QStringLiteral("Init"), QStringLiteral("AT#CID=1"));
    const CallerIdSettings s = vs::devices::readCallerIdSettings(ini);
    EXPECT_EQ(s.ports, (QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB1")}));
    EXPECT_EQ(s.baud, 19200);
    EXPECT_EQ(s.init, QStringLiteral("AT#CID=1"));
    EXPECT_EQ(vs::devices::callerIdPortsText(ini), QStringLiteral("/dev/ttyACM0,/dev/ttyUSB1"));
}

TEST(SerialCallerId, ResetsTheModemThenTurnsCallerIdOn) {
    PseudoTerminal modem;
    CallerIdSettings s = settingsFor({modem.slavePath()});
    s.init = QStringLiteral("AT+VCID=1;S0=0");
    SerialCallerId box(s);
    // Only type 1 is accepted; any other type answers -1 and leaves the box as it was.
    EXPECT_EQ(box.SW_SetType(1), 0);
    EXPECT_EQ(box.SW_SetType(2), -1);
    // SW_Init answers the number of lines it opened, which is 1 here. The two-line test gets 2,
    // and a box with no ports gets -1.
    ASSERT_EQ(box.SW_Init(), 1) << box.errorString(0).toStdString();
    EXPECT_EQ(box.SW_GetCount(), 1);
    // The line is checked as 9600 baud, 8 data bits, no parity, one stop bit and no hardware flow
    // control.
    const termios t = modem.settings();
    EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));

    // The reset command always goes out first, before the configured init string.
    EXPECT_EQ(modem.read(4), QByteArray("ATZ\r"));
    // The reset takes the modem a moment: the next command waits for its answer.
    QString number;
    // Until the modem answers the reset, polling reports nothing new and sends nothing more.
    EXPECT_EQ(box.SW_ReceiveCID(0, number), 0);
    EXPECT_EQ(modem.read(0, 50), QByteArray());
    ASSERT_TRUE(modem.write("ATZ\r\r\nOK\r\n"));
    // After the OK, the init string goes out with a carriage return: 14 characters plus '\r' gives
    // 15 bytes.
    EXPECT_EQ(sentWhilePolling(box, modem, 15), QByteArray("AT+VCID=1;S0=0\r"));
}

TEST(SerialCallerId, ASilentModemGetsItsInitCommandAfterTheAnswerWait) {
    PseudoTerminal modem;
    SerialCallerId box(settingsFor({modem.slavePath()}));
    // With no answer wait, a silent modem does not hold up setup. Four bytes of reset plus ten
    // bytes of "AT+VCID=1\r" give the 14 bytes expected.
    box.setAnswerMillis(0);
    ASSERT_EQ(box.SW_Init(), 1);
    EXPECT_EQ(sentWhilePolling(box, modem, 14), QByteArray("ATZ\rAT+VCID=1\r"));
}

TEST(SerialCallerId, EachCallIsReportedOnceOnItsLine) {
    PseudoTerminal first, second;
    SerialCallerId box(settingsFor({first.slavePath(), second.slavePath()}));
    // Lines are numbered in the order of the port list, from 0.
    ASSERT_EQ(box.SW_Init(), 2);
    ASSERT_EQ(box.SW_GetCount(), 2);
    QString number;
    EXPECT_EQ(box.SW_ReceiveCID(0, number), 0);
    EXPECT_EQ(box.SW_ReceiveCID(1, number), 0);
    EXPECT_EQ(box.SW_ReceiveCID(2, number), -1) << "no such line";

    // The DATE, TIME and NAME lines and the repeated RINGs yield no call; only the NMBR line does.
    ASSERT_TRUE(first.write("RING\r\n\r\nDATE = 1215\r\nTIME = 1405\r\nNMBR = 13812345678\r\n"
                            "NAME = ZHANG\r\n\r\nRING\r\n\r\nRING\r\n"));
    ASSERT_TRUE(second.write("RING\r\nNMBR = P\r\nRING\r\n"));
    EXPECT_EQ(nextCall(box, 0), QStringLiteral("13812345678"));
    // "P" marks a withheld number, which is still a call (result 1) but with an empty number.
    EXPECT_EQ(nextCall(box, 1), QString());
    // The rings that follow are the same call: the next number reported is the next call's.
    ASSERT_TRUE(first.write("RING\r\nNMBR = 0571-8888666612345678\r\n"));
    // Twenty characters are cut to 16, giving "0571-88886666123"; the '-' counts toward the 16.
    EXPECT_EQ(nextCall(box, 0), QStringLiteral("0571-88886666123"));
    ASSERT_TRUE(second.write("NMBR = 139 0571 2345\r\n"));
    // Spaces inside the number are dropped, so "139 0571 2345" becomes 11 digits.
    EXPECT_EQ(nextCall(box, 1), QStringLiteral("13905712345"));
}

TEST(SerialCallerId, AMissingModemIsAnErrorUntilItIsPluggedIn) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("callerid-modem-a"));
    PseudoTerminal other;
    SerialCallerId box(settingsFor({link, other.slavePath()}));
    // The failed line still counts toward SW_GetCount, but not toward what SW_Init answers.
    EXPECT_EQ(box.SW_Init(), 1); // only the second line opened
    EXPECT_FALSE(box.isOpen(0));
    EXPECT_FALSE(box.errorString(0).isEmpty());
    QString number;
    EXPECT_EQ(box.SW_ReceiveCID(0, number), -1);
    // The other line is not disturbed by the missing one.
    ASSERT_TRUE(other.write("NMBR = 8001\r\n"));
    EXPECT_EQ(nextCall(box, 1), QStringLiteral("8001"));

    // Plugged in: opened again once the reopen interval has passed, not at every poll.
    PseudoTerminal modem;
    ASSERT_TRUE(QFile::link(modem.slavePath(), link));
    // The link now exists, but the reopen interval has not passed, so the line stays closed and no
    // reset reaches the modem.
    EXPECT_EQ(box.SW_ReceiveCID(0, number), -1) << "still resting";
    EXPECT_EQ(modem.read(0, 50), QByteArray());
    // With the interval at zero, the next poll reopens the port, sends the reset again and answers
    // 0.
    box.setReopenMillis(0);
    EXPECT_EQ(box.SW_ReceiveCID(0, number), 0);
    EXPECT_TRUE(box.isOpen(0));
    EXPECT_EQ(modem.read(4), QByteArray("ATZ\r"));
    ASSERT_TRUE(modem.write("NMBR = 8002\r\n"));
    EXPECT_EQ(nextCall(box, 0), QStringLiteral("8002"));
}

TEST(SerialCallerId, AModemPulledOutAndPluggedBackInWorksAgain) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("callerid-modem-b"));
    // The pseudo-terminal is held in a pointer so it can be destroyed midway while the link to it
    // is replaced.
    auto modem = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(QFile::link(modem->slavePath(), link));
    SerialCallerId box(settingsFor({link}));
    // A zero reopen interval makes every poll retry the port, so the replug below is noticed on
    // the very next poll.
    box.setReopenMillis(0);
    ASSERT_EQ(box.SW_Init(), 1);
    ASSERT_TRUE(modem->write("NMBR = 111\r\n"));
    EXPECT_EQ(nextCall(box, 0), QStringLiteral("111"));

    // The port hangs up while its device file is still there: an error, then retries that fail.
    modem->unplug();
    QString number;
    // The hang-up is noticed on a later poll, not at once, so receive() polls until a non-zero
    // answer comes.
    EXPECT_EQ(receive(box, 0, number), -1);
    EXPECT_FALSE(box.isOpen(0));
    EXPECT_EQ(box.SW_ReceiveCID(0, number), -1);

    // Unplugged for good (the device file goes), then a modem on the same path again.
    modem.reset();
    ASSERT_TRUE(QFile::remove(link));
    EXPECT_EQ(box.SW_ReceiveCID(0, number), -1);
    PseudoTerminal replugged;
    ASSERT_TRUE(QFile::link(replugged.slavePath(), link));
    // A new pseudo-terminal behind the same path is opened on the next poll and gets the reset
    // like a fresh line.
    EXPECT_EQ(box.SW_ReceiveCID(0, number), 0);
    EXPECT_EQ(replugged.read(4), QByteArray("ATZ\r"));
    ASSERT_TRUE(replugged.write("RING\r\nNMBR = 222\r\n"));
    EXPECT_EQ(nextCall(box, 0), QStringLiteral("222"));
}

TEST(SerialCallerId, AFileRemovedUnderAnOpenPortIsAnError) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("callerid-modem-c"));
    PseudoTerminal modem;
    ASSERT_TRUE(QFile::link(modem.slavePath(), link));
    SerialCallerId box(settingsFor({link}));
    ASSERT_EQ(box.SW_Init(), 1);
    // Only the link goes; the pseudo-terminal itself stays open. The box still reports an error
    // and closes the line.
    ASSERT_TRUE(QFile::remove(link));
    QString number;
    EXPECT_EQ(box.SW_ReceiveCID(0, number), -1);
    EXPECT_FALSE(box.isOpen(0));
}

TEST(SerialCallerId, NoLineSetUp) {
    // With no ports, Init answers -1 and every line index is out of range.
    SerialCallerId box(CallerIdSettings{});
    EXPECT_EQ(box.SW_Init(), -1);
    EXPECT_EQ(box.SW_GetCount(), 0);
    QString number;
    EXPECT_EQ(box.SW_ReceiveCID(0, number), -1);
}

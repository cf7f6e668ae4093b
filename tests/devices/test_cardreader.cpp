// The member-card readers end to end: readMemberCard through libpcsclite and a private pcscd whose
// virtual readers (vpcd) hold simulated SLE 4442 and M1 cards.

#include "devices/cardreader.h"
#include "privatepcscd.h"
#include "virtualcard.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vs::devices;
using vs::test::PrivatePcscd;
using vs::test::VirtualCard;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A card number as a 4442 card keeps it: UTF-16LE, zero units after it (none when it fills all 10).
QByteArray numberBytes(const QString& number) {
    // The string's 16-bit units are copied as raw bytes, two per unit, then padded with zero bytes
    // to 20. A longer number is not cut here. For example, "A00123" gives 12 bytes followed by 8
    // zero bytes.
    QByteArray bytes(reinterpret_cast<const char*>(number.utf16()), number.size() * 2);
    return bytes.leftJustified(20, '\0');
}

// These are the exact commands the virtual card is expected to log; they are compared byte for
// byte with `commands()`.
const QByteArray kSelect = hex("FFA4000001"
                               "06");
const QByteArray kFactoryCode = hex("FF200000"
                                    "03"
                                    "FFFFFF");
const QByteArray kReadNumber = hex("FFB00020"
                                   "14");
const QByteArray kLoadFactoryKey = hex("FF820000"
                                       "06"
                                       "FFFFFFFFFFFF");
const QByteArray kAuthenticate = hex("FF860000"
                                     "05"
                                     "0100046000");
const QByteArray kReadBlock = hex("FFB00004"
                                  "10");
const QByteArray kGetUid = hex("FFCA000000");

// Only the beep's head is checked, since the tests pin down no more of that command.
bool isBeep(const QByteArray& command) {
    return command.startsWith(hex("FF0040"));
}

bool hasCommandStarting(const QList<QByteArray>& commands, const QByteArray& head) {
    return std::any_of(commands.cbegin(), commands.cend(),
                       [&](const QByteArray& c) { return c.startsWith(head); });
}

// An empty code or key makes the reader use the factory value: kFactoryCode for 4442 and
// kLoadFactoryKey for M1, as the tests show.
CardReaderSettings sle4442(const QString& code = {}, int port = 0) {
    return {CardKind::Sle4442, port, code};
}

CardReaderSettings m1(const QString& code = {}, int port = 0) {
    return {CardKind::M1, port, code};
}

class CardReaderTest : public ::testing::Test {
protected:
    // This runs once before any test, so the socket path is fixed before libpcsclite connects
    // anywhere.
    static void SetUpTestSuite() {
        // Before libpcsclite reads it: this process talks only to its own service.
        PrivatePcscd::socketPath();
    }

    void SetUp() override {
        // Without pcscd and vpcd on the machine, each test skips and gives the reason.
        if (const auto why = PrivatePcscd::unavailable()) GTEST_SKIP() << why->toStdString();
    }

    // The reader is closed after each test. The loop tests also close it between cards, so each
    // read starts from a closed reader.
    void TearDown() override { closeCardReader(); }

    void startService(bool withReaders = true) { pcscd = std::make_unique<PrivatePcscd>(withReaders); }

    void insert(VirtualCard& card, int reader = 0) {
        ASSERT_TRUE(card.insert(pcscd->cardPort(reader)));
        // The test waits until the service itself sees the card, so a read cannot race the
        // insertion and report no card.
        pcscd->waitForCard(reader, true);
    }

    void takeOut(VirtualCard& card, int reader = 0) {
        card.remove();
        pcscd->waitForCard(reader, false);
    }

    static std::unique_ptr<VirtualCard> memberCard4442(const QString& number) {
        auto card = std::make_unique<VirtualCard>(VirtualCard::Kind::Sle4442);
        // The number is placed at offset 32 of the card memory, where the read command takes its
        // 20 bytes.
        card->setMemory(32, numberBytes(number));
        return card;
    }

    std::unique_ptr<PrivatePcscd> pcscd;
};

// ---- SLE 4442 ----

TEST_F(CardReaderTest, A4442CardGivesItsNumberThroughTheReadersCommandsInOrder) {
    startService();
    auto card = memberCard4442(u("A00123"));
    insert(*card);

    const CardReadResult read = readMemberCard(sle4442());
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.number, u("A00123"));
    EXPECT_TRUE(read.error.isEmpty());

    const QList<QByteArray> sent = card->commands();
    // Exactly four commands go out, in this order: select, present code, read the number, beep.
    // Nothing extra, such as a write, is allowed.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0], kSelect);
    EXPECT_EQ(sent[1], kFactoryCode);
    EXPECT_EQ(sent[2], kReadNumber);
    EXPECT_TRUE(isBeep(sent[3]));
    // A correct code leaves the card's error counter at its full value.
    EXPECT_EQ(card->errorCounter(), 0x07);
}

TEST_F(CardReaderTest, TheNumberEndsAtTheFirstZeroUnitOrAfterTenAndIsTrimmed) {
    startService();
    const struct {
        QByteArray stored;
        QString number;
    } cases[] = {
        {numberBytes(u("1234567890")), u("1234567890")}, // all ten units, no zero unit
        {numberBytes(u("  8801 ")), u("8801")},
        {numberBytes(u("会员0007")), u("会员0007")},
        {numberBytes(u("12")).replace(8, 4,
                                      QByteArray("9\0"
                                                 "9\0",
                                                 4)),
         u("12")}, // text after the zero unit
    };
    // Each case uses a fresh card. It is closed and taken out before the next, so one reading
    // never sees the previous card.
    for (const auto& c : cases) {
        VirtualCard card(VirtualCard::Kind::Sle4442);
        card.setMemory(32, c.stored);
        insert(card);
        const CardReadResult read = readMemberCard(sle4442());
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.number, c.number);
        closeCardReader();
        takeOut(card);
    }
}

TEST_F(CardReaderTest, AWrongCodeIsRefusedAndTheCardCountsIt) {
    startService();
    auto card = memberCard4442(u("00042"));
    card->setCode(hex("AB12CD"));
    insert(*card);

    const CardReadResult wrong = readMemberCard(sle4442(u("123456")));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error, u(cardmessages::kWrongCode));
    EXPECT_TRUE(wrong.number.isEmpty());
    // After a refused code, no read command is sent.
    EXPECT_FALSE(hasCommandStarting(card->commands(), hex("FFB0")));
    // Each wrong code lowers the counter the test reads: from 0x07 to 0x03 here, then to 0x01.
    EXPECT_EQ(card->errorCounter(), 0x03);
    EXPECT_EQ(readMemberCard(sle4442(u("123456"))).error, u(cardmessages::kWrongCode));
    EXPECT_EQ(card->errorCounter(), 0x01);

    // The right code, in either case, restores the tries.
    const CardReadResult right = readMemberCard(sle4442(u("ab12cd")));
    EXPECT_TRUE(right.ok);
    EXPECT_EQ(right.number, u("00042"));
    EXPECT_EQ(card->errorCounter(), 0x07);

    // Three wrong codes lock the card: the right one is refused from then on.
    for (int i = 0; i < 3; ++i)
        readMemberCard(sle4442(u("000000")));
    EXPECT_EQ(card->errorCounter(), 0x00);
    EXPECT_EQ(readMemberCard(sle4442(u("AB12CD"))).error, u(cardmessages::kWrongCode));
}

TEST_F(CardReaderTest, AMistypedCodeIsRefusedWithoutCostingTheCardATry) {
    startService();
    auto card = memberCard4442(u("00042"));
    insert(*card);
    // The codes are wrong in length ("FFFFF", "FFFFFFF"), not hex ("GFFFFF", "FF FF ") or
    // full-width. They are all refused before anything is sent to the card.
    for (const char* code : {"FFFFF", "FFFFFFF", "GFFFFF", "FF FF ", "ＦＦＦＦＦＦ"}) {
        const CardReadResult read = readMemberCard(sle4442(u(code)));
        EXPECT_EQ(read.error, u(cardmessages::kWrongCode)) << code;
    }
    // Nothing beginning like kFactoryCode was sent, which is why the counter below is unchanged.
    EXPECT_FALSE(hasCommandStarting(card->commands(), hex("FF20")));
    EXPECT_EQ(card->errorCounter(), 0x07);
}

TEST_F(CardReaderTest, NoCardInTheReaderAsksForOne) {
    startService();
    const CardReadResult read = readMemberCard(sle4442());
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, u(cardmessages::kNo4442Card));
}

TEST_F(CardReaderTest, NoReaderOrNoServiceFailsToOpenAtOnce) {
    startService(false);
    // Both card kinds report the same open failure, whether the service has no readers or has
    // stopped.
    EXPECT_EQ(readMemberCard(sle4442()).error, u(cardmessages::kOpenFailed));
    EXPECT_EQ(readMemberCard(m1()).error, u(cardmessages::kOpenFailed));
    pcscd->stop();
    EXPECT_EQ(readMemberCard(sle4442()).error, u(cardmessages::kOpenFailed));
    EXPECT_EQ(readMemberCard(m1()).error, u(cardmessages::kOpenFailed));
}

TEST_F(CardReaderTest, ACardTakenOutMidwayGivesTheFailingStepsMessage) {
    startService();
    const struct {
        int answered;
        const char* message;
    } cases[] = {
        {0, cardmessages::kNo4442Card},
        {1, cardmessages::kWrongCode},
        {2, cardmessages::kReadFailed},
    };
    for (const auto& c : cases) {
        auto card = memberCard4442(u("00042"));
        insert(*card);
        // The card answers `answered` commands and is then removed. The error names the step that
        // failed: 0 is select, 1 is the code, 2 is the read.
        card->removeAfter(c.answered);
        const CardReadResult read = readMemberCard(sle4442());
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, u(c.message)) << c.answered;
        // The failing command is still logged, so one more command appears than was answered.
        EXPECT_EQ(card->commands().size(), c.answered + 1);
        closeCardReader();
        takeOut(*card);
    }
}

TEST_F(CardReaderTest, ThePortPicksTheReaderInTheServicesOrder) {
    startService();
    ASSERT_EQ(pcscd->readers().size(), 2);
    auto second = memberCard4442(u("SECOND"));
    insert(*second, 1);
    // The port is an index into the service's reader list, so port 1 reaches the second reader.
    EXPECT_EQ(readMemberCard(sle4442({}, 1)).number, u("SECOND"));
    EXPECT_EQ(readMemberCard(sle4442({}, 0)).error, u(cardmessages::kNo4442Card));

    // "USB" (3) with fewer readers than that: the first reader.
    auto first = memberCard4442(u("FIRST"));
    insert(*first, 0);
    // Port 3 is beyond the two readers, so the first reader is used instead of failing.
    const CardReadResult usb = readMemberCard(sle4442({}, 3));
    EXPECT_TRUE(usb.ok);
    EXPECT_EQ(usb.number, u("FIRST"));
}

// ---- M1 ----

TEST_F(CardReaderTest, AnM1CardGivesBlockFoursTextWithTheRightKey) {
    startService();
    VirtualCard card(VirtualCard::Kind::M1);
    card.setKeyA(1, hex("A0A1A2A3A4A5"));
    // Block 4 holds a leading space, the number and a zero byte, then junk. The text is cut at the
    // zero byte and trimmed.
    card.setBlock(4, QByteArray(" M1-0042\0junk", 13));
    insert(card);

    // The key is parsed as hex in either case, then loaded, authenticated against sector 1 and
    // read, as the four commands show.
    const CardReadResult read = readMemberCard(m1(u("a0a1a2a3a4a5")));
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.number, u("M1-0042"));
    const QList<QByteArray> sent = card.commands();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0], hex("FF820000"
                           "06"
                           "A0A1A2A3A4A5"));
    EXPECT_EQ(sent[1], kAuthenticate);
    EXPECT_EQ(sent[2], kReadBlock);
    EXPECT_TRUE(isBeep(sent[3]));
}

TEST_F(CardReaderTest, AnM1CardRefusesAWrongOrMistypedKey) {
    startService();
    VirtualCard card(VirtualCard::Kind::M1);
    card.setKeyA(1, hex("A0A1A2A3A4A5"));
    card.setBlock(4, "00042");
    insert(card);

    // The factory key fails authentication, so no block is read.
    const CardReadResult wrong = readMemberCard(m1()); // the factory key
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error, u(cardmessages::kWrongCode));
    EXPECT_EQ(card.commands().value(0), kLoadFactoryKey);
    EXPECT_FALSE(hasCommandStarting(card.commands(), kReadBlock));

    card.clearCommands();
    // Six characters are a 4442-length code, not a 12-digit M1 key. They are refused before any
    // command reaches the card.
    EXPECT_EQ(readMemberCard(m1(u("A0A1A2"))).error, u(cardmessages::kWrongCode)); // a 4442 code
    EXPECT_TRUE(card.commands().isEmpty());
}

TEST_F(CardReaderTest, ABlankM1BlockGivesTheCardsSerialNumber) {
    startService();
    for (char fill : {'\0', '\xFF'}) {
        VirtualCard card(VirtualCard::Kind::M1);
        card.setUid(hex("12345678"));
        // Both all-zero and all-0xFF blocks count as blank, so the number falls back to the card's
        // serial.
        card.setBlock(4, QByteArray(16, fill));
        insert(card);
        const CardReadResult read = readMemberCard(m1());
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.number, u("2018915346")); // 0x78563412
        // The serial is fetched only after the block read turned out blank, which makes it the
        // fourth command.
        EXPECT_EQ(card.commands().value(3), kGetUid);
        closeCardReader();
        takeOut(card);
    }
}

TEST_F(CardReaderTest, NoM1CardSaysNothing) {
    startService();
    const CardReadResult read = readMemberCard(m1());
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.number.isEmpty());
    // Unlike the 4442 case, a missing M1 card gives no message at all.
    EXPECT_TRUE(read.error.isEmpty());
}

TEST(CardNumbers, SerialNumbersAreTenDigitsOfTheFirstFourBytesLittleEndian) {
    const struct {
        const char* uid;
        const char* number;
    } cases[] = {
        {"12345678", "2018915346"},
        {"01000000", "0000000001"},
        {"FFFFFFFF", "4294967295"},
        {"04A1B2C3D4E5F6", "3283263748"}, // seven-byte serial: its first four bytes
    };
    // The first four bytes are read little-endian and printed as ten digits, zero-padded. Worked
    // example: 04 A1 B2 C3 gives 0xC3B2A104 = 3283263748, and the remaining three bytes are
    // ignored.
    for (const auto& c : cases)
        EXPECT_EQ(m1SerialNumber(hex(c.uid)), u(c.number)) << c.uid;
}

} // namespace

// The shared routines that need no window and no server: the scrambler, capital numerals,
// the points correction, timed goods, date presets and parsing, the next member number.

#include "shell/publicroutines.h"
#include "shell/scrambler.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>

// Readable QString values in failure messages (internal linkage: other test files may print their own way).
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vs;
using namespace vs::client;

namespace {

// Converts a UTF-8 literal so that the Chinese case texts and messages in this file reach the
// routines as the characters written.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A fresh workstation folder for the tests that read settings files.
class StationFolder : public ::testing::Test {
protected:
    // Each test gets an empty temporary folder as its workstation folder, so settings one test
    // writes cannot reach the next. A folder that cannot be created stops the test before anything
    // else runs.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The previous folder is kept so that TearDown can put it back for the tests that run
        // after this fixture.
        saved_ = workstationDir();
        setWorkstationDir(dir_.path());
    }
    void TearDown() override { setWorkstationDir(saved_); }

    // Owns the temporary folder. The folder and its settings files go away when the fixture object
    // is destroyed after TearDown.
    QTemporaryDir dir_;
    QString saved_;
};

// ---- Scrambler ----

struct ScrambleCase {
    // Text to scramble. The refusal test shows that the key must use codes below 256 and the start
    // byte must be 0..255.
    const char* src;
    const char* key;
    int start;
    // The start byte as two hex digits, then one pair for each source character.
    const char* expected;
};

// Each expected text opens with the start byte itself as two hex digits, so "103010" begins with
// 10 for start 0x10, and the empty source gives only that pair.
TEST(ScramblerCore, MatchesVectorsWorkedOutByHand) {
    // "AB"/"ab" from 0x10: (16+65)%255=81, 81^97=48; (48+66)%255=114, 114^98=16.
    // "zzz"/"ab" from 0xfa: 372%255=117, 117^97=20; 142^98=236; 358%255=103, 103^97 (key again)=6.
    // "中" (20013) from 0: 20013%255=123, 123^97=26.
    const ScrambleCase cases[] = {
        {"AB", "ab", 0x10, "103010"},
        {"zzz", "ab", 0xfa, "fa14ec06"},
        {"", "ab", 0x3c, "3c"},
        {"中", "a", 0x00, "001a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(scrambler::scramble(u(c.src), u(c.key), c.start), u(c.expected));
    }
    // No start byte is passed here: unscrambling reads it from the first hex pair, then undoes
    // each following pair with the key in the same key order.
    EXPECT_EQ(scrambler::unscramble(u("103010"), u("ab")), u("AB"));
    EXPECT_EQ(scrambler::unscramble(u("fa14ec06"), u("ab")), u("zzz"));
    // A code above 254 comes back as its value modulo 255: 20013 % 255 = 123 = '{'.
    EXPECT_EQ(scrambler::unscramble(u("001a"), u("a")), u("{"));
}

TEST(ScramblerCore, CodesOneTo254SurviveTheRoundTripAsLowerCaseHexPairs) {
    // A fixed seed makes every run draw the same 500 cases, so a failure can be replayed.
    std::mt19937 random(20240513);
    // Source codes stay in 1..254, the only range the next test shows to survive. A length of 0
    // covers the text that is only the start byte.
    std::uniform_int_distribution<int> code(1, 254), length(0, 40), keyLength(1, 9), byte(0, 255);
    const QRegularExpression hexPairs(QStringLiteral("^([0-9a-f]{2})+$"));
    for (int round = 0; round < 500; ++round) {
        QString src, key;
        for (int i = length(random); i > 0; --i)
            src += QChar(code(random));
        // Each key code is byte | 1, which is odd, so a key character is never zero and stays in
        // 1..255.
        for (int i = keyLength(random); i > 0; --i)
            key += QChar(byte(random) | 1); // any code below 256, Latin-1 letters included
        // The start byte covers the whole accepted range 0..255; -1 and 256 are refused further
        // down.
        const int start = byte(random);
        const QString scrambled = scrambler::scramble(src, key, start);
        ASSERT_TRUE(hexPairs.match(scrambled).hasMatch()) << scrambled.toStdString();
        // One pair for the start byte plus one per character, so a 40-character source gives 82
        // digits.
        ASSERT_EQ(scrambled.size(), 2 * (src.size() + 1));
        ASSERT_EQ(scrambler::unscramble(scrambled, key), src) << "start " << start;
    }
}

TEST(ScramblerCore, OtherCodesComeBackAsTheirValueModulo255) {
    // Every UTF-16 unit, after each possible previous byte: what comes back is below 256 and
    // equal to the code modulo 255, so only 1..254 are certain to survive.
    const QString key = QStringLiteral("k");
    // 0 and 255 are the previous bytes where wrap-around matters, as the two checks after the loop
    // show.
    for (int previous : {0, 1, 128, 254, 255}) {
        // 65536 units after five previous bytes makes 327,680 round trips. ASSERT stops at the
        // first mismatch instead of flooding the log.
        for (int d = 0; d <= 0xFFFF; ++d) {
            const QString back =
                scrambler::unscramble(scrambler::scramble(QString(QChar(d)), key, previous), key);
            ASSERT_EQ(back.size(), 1);
            const int code = back[0].unicode();
            // Unscrambling yields one byte per pair, so nothing above 255 can come back.
            ASSERT_LE(code, 255) << d;
            // Example: 256 % 255 = 1, and 1 is the only code up to 255 with that residue, so 256
            // comes back as 1.
            ASSERT_EQ(code % 255, d % 255) << d << " after " << previous;
            // For 1..254 the residue names exactly one code up to 255, so the value itself must
            // return. 0 and 255 share residue 0 and can swap.
            if (d >= 1 && d <= 254) {
                ASSERT_EQ(code, d);
            }
        }
    }
    // Zero does not survive unless it follows 255; 255 survives unless it follows 255.
    EXPECT_EQ(scrambler::unscramble(scrambler::scramble(QString(QChar(0)), key, 7), key),
              QString(QChar(255)));
    EXPECT_EQ(scrambler::unscramble(scrambler::scramble(QString(QChar(255)), key, 255), key),
              QString(QChar(0)));
}

TEST(ScramblerCore, ReadsUpperCaseDigitsAndTheEmptyText) {
    // Hex digits are read in either case, so the upper-case form decodes like the lower-case
    // vector above.
    EXPECT_EQ(scrambler::unscramble(u("FA14EC06"), u("ab")), u("zzz"));
    EXPECT_EQ(scrambler::unscramble(QString(), u("ab")), QString());
    // A text holding only the start byte decodes to nothing.
    EXPECT_EQ(scrambler::unscramble(u("3c"), u("ab")), QString());
}

TEST(ScramblerCore, RefusesUnusableKeysStartBytesAndTexts) {
    // Each refusal is wrapped in a lambda so that one loop can check that every call throws
    // std::invalid_argument in particular, not merely some exception.
    const std::function<void()> refused[] = {
        [] { scrambler::scramble(u("x"), QString(), 0); },
        [] { scrambler::scramble(u("x"), u("密钥"), 0); }, // a value would need more than two digits
        [] { scrambler::scramble(u("x"), u("ab"), -1); },
        [] { scrambler::scramble(u("x"), u("ab"), 256); },
        [] { scrambler::unscramble(u("1030"), QString()); },
        [] { scrambler::unscramble(u("10301"), u("ab")); },  // odd length
        [] { scrambler::unscramble(u("10zz10"), u("ab")); }, // not hexadecimal
        [] { scrambler::unscramble(u("10 110"), u("ab")); },
        [] { scrambler::unscramble(u("10-110"), u("ab")); },
    };
    // The index in the message tells which lambda failed, since a lambda cannot be printed.
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_THROW(refused[i](), std::invalid_argument) << "case " << i;
}

using ScramblerKeys = StationFolder;

// With a fresh workstation folder no key is configured, so defaultKey() and settingsKey() fall
// back to the built-in words.
TEST_F(ScramblerKeys, BuiltInKeysAreTwoDifferentSixLetterWords) {
    const QRegularExpression sixLetters(QStringLiteral("^[A-Za-z]{6}$"));
    EXPECT_TRUE(sixLetters.match(scrambler::builtInDefaultKey()).hasMatch());
    EXPECT_TRUE(sixLetters.match(scrambler::builtInSettingsKey()).hasMatch());
    EXPECT_NE(scrambler::builtInDefaultKey(), scrambler::builtInSettingsKey());
    EXPECT_EQ(defaultKey(), scrambler::builtInDefaultKey());
    EXPECT_EQ(settingsKey(), scrambler::builtInSettingsKey());
}

TEST_F(ScramblerKeys, AnEmptyKeyMeansTheDefaultKey) {
    const QString password = QStringLiteral("FFFFFF");
    // EncrypStr with an empty key scrambles with the default key. The next line checks this by
    // unscrambling with the built-in key directly.
    const QString scrambled = EncrypStr(password, QString());
    EXPECT_EQ(scrambler::unscramble(scrambled, scrambler::builtInDefaultKey()), password);
    EXPECT_EQ(UncrypStr(scrambled, QString()), password);
    EXPECT_EQ(UncrypStr(EncrypStr(password, settingsKey()), settingsKey()), password);
}

TEST_F(ScramblerKeys, TheKeysAreWorkstationSettings) {
    // The settings file lives in the fixture's temporary folder, so these keys disappear with it.
    IniFile ini = sysSetupIni();
    ini.writeString(keys::desSection, keys::desDefaultKey, QStringLiteral("Hgfeda"));
    ini.writeString(keys::desSection, keys::desSettingsKey, QStringLiteral("Mnbvcx"));
    // The keys just written take effect at once, with no reload step between the write and the
    // read.
    EXPECT_EQ(defaultKey(), u("Hgfeda"));
    EXPECT_EQ(settingsKey(), u("Mnbvcx"));
    const QString scrambled = EncrypStr(u("1234"), QString());
    EXPECT_EQ(scrambler::unscramble(scrambled, u("Hgfeda")), u("1234"));

    // A key written with nothing after '=' counts as not set.
    ini.writeString(keys::desSection, keys::desSettingsKey, QString());
    EXPECT_EQ(settingsKey(), scrambler::builtInSettingsKey());
}

TEST_F(ScramblerKeys, EveryScramblingStartsFromARandomByte) {
    QSet<QString> seen;
    // If the start byte were uniform over 256 values, 32 identical outputs would have odds of 1 in
    // 256^31, so this check does not flake.
    for (int i = 0; i < 32; ++i) {
        const QString scrambled = EncrypStr(u("abc"), u("Key"));
        EXPECT_EQ(UncrypStr(scrambled, u("Key")), u("abc"));
        seen.insert(scrambled);
    }
    // 32 equal start bytes in a row would mean the start is not random.
    EXPECT_GT(seen.size(), 1);
}

// ---- Capital numerals ----

TEST(UpperMoney, WritesEveryDigitWithItsUnit) {
    // Each amount is written digit by digit with its unit. Zero places are kept rather than
    // merged, as the case for 100 shows, and a negative amount gets a leading sign character.
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {0, "零元零角零分整"},
        {1234567.89, "壹佰贰拾叁万肆千伍佰陆拾柒元捌角玖分整"},
        {100, "壹佰零拾零元零角零分整"},
        {-5, "负伍元零角零分整"},
        {-1234.5, "负壹千贰佰叁拾肆元伍角零分整"},
        {0.07, "零元零角柒分整"},
        // Rounded as a money display shows "0.00": half away from zero, by the decimal form.
        {0.005, "零元零角壹分整"},
        {0.004999, "零元零角零分整"},
        {1.005, "壹元零角壹分整"},
        {2.675, "贰元陆角捌分整"},
        {9.995, "壹拾零元零角零分整"},
        {-0.005, "负零元零角壹分整"},
        // The hundred-million places use 亿, 十, 佰, 千; beyond them a digit has no unit.
        {123456789012.34, "壹千贰佰叁十肆亿伍千陆佰柒拾捌万玖千零佰壹拾贰元叁角肆分整"},
        {1234567890123.45, "壹贰千叁佰肆十伍亿陆千柒佰捌拾玖万零千壹佰贰拾叁元肆角伍分整"},
    };
    // Example: 9.995 rounds half away from zero to 10.00, so a tens place appears and the ones
    // digit becomes zero. 0.004999 stays below half a fen and gives zero.
    for (const auto& c : cases)
        EXPECT_EQ(UpperMoney(c.amount), u(c.text)) << c.amount;
}

// NaN and infinity have no digits to write. 1e300 is finite yet is still refused, so callers must
// expect an exception for huge amounts too.
TEST(UpperMoney, RefusesWhatIsNoAmount) {
    EXPECT_ANY_THROW(UpperMoney(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_ANY_THROW(UpperMoney(std::numeric_limits<double>::infinity()));
    EXPECT_ANY_THROW(UpperMoney(1e300));
}

// ---- Timed goods ----

TEST(TimedGoods, BillsTheMinutesByTheRule) {
    // The clock carries 59 seconds. The expected end "15:45" shows the seconds are dropped, so
    // 14:15 to now counts as 90 minutes.
    const QDateTime now(QDate(2024, 5, 10), QTime(15, 45, 59));
    // Expected quantities for rules 0..3. Rule 0 bills whole hours, plus 0.5 for a remainder under
    // 30 minutes or 1 for 30 and more. Rule 1 adds 0.5 only for 30 and more. Rule 2 rounds up to
    // whole hours. Rule 3 is the minutes.
    const struct {
        const char* start;
        double rule0, rule1, rule2, rule3;
    } cases[] = {
        {"2024-05-10 14:15", 2, 1.5, 2, 90},
        {"2024-05-10 14:15:59", 2, 1.5, 2, 90}, // seconds of the start are not counted
        {"2024-05-10 15:25", 0.5, 0, 1, 20},
        {"2024-05-10 14:45", 1, 1, 1, 60},
        {"2024-05-10 14:44", 1.5, 1, 2, 61},
        {"2024-05-10 15:45", 0, 0, 0, 0},
        {"2024-05-10 15:16", 0.5, 0, 1, 29},
        {"2024-05-10 15:15", 1, 0.5, 1, 30},
        {"2024-05-09 23:30", 16.5, 16, 17, 975}, // across midnight: 16 h 15 min
        {"2024-05-10", 16, 15.5, 16, 945},       // a bare date starts at midnight
    };
    // Example for 61 minutes: rule 0 gives 1 + 0.5 = 1.5, rule 1 gives 1, rule 2 gives 2 and rule
    // 3 gives 61.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const double expected[] = {c.rule0, c.rule1, c.rule2, c.rule3};
        for (int rule = 0; rule < 4; ++rule) {
            QString jssj;
            const double quantity = Get_Jsspsl(rule, u(c.start), jssj, now);
            EXPECT_EQ(quantity, expected[rule]) << "rule " << rule;
            // Every call writes the end time back through jssj, whatever the rule, at minute
            // precision.
            EXPECT_EQ(jssj, u("2024-05-10 15:45"));
        }
    }
    QString jssj;
    // A rule outside 0..3 bills nothing rather than throwing; only an unreadable start throws.
    EXPECT_EQ(Get_Jsspsl(4, u("2024-05-10 14:15"), jssj, now), 0);
    EXPECT_EQ(Get_Jsspsl(-1, u("2024-05-10 14:15"), jssj, now), 0);
    // A time with no date is not a readable start.
    EXPECT_THROW(Get_Jsspsl(0, u("14:15"), jssj, now), std::invalid_argument);
}

// ---- Dates ----

TEST(ChangeDateTime, ReadsDatesWithOrWithoutATime) {
    // Dates may drop leading zeros and carry surrounding spaces; a missing time means midnight.
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-02-29 13:05:09", QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9))},
        {"2024-05-10 14:15", QDateTime(QDate(2024, 5, 10), QTime(14, 15))},
        {"2024-1-5 9:05:00", QDateTime(QDate(2024, 1, 5), QTime(9, 5))},
        {" 2000-01-01 00:00:00 ", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeDateTime(u(c.text)), c.expected) << c.text;
}

TEST(ChangeDateTime, RefusesOtherTextsWithAReadableMessage) {
    for (const char* text :
         {"", "abc", "2023-02-29", "2024-13-01", "2024/02/01", "2024-01-01T12:00:00", "2024-01-01 24:00:00",
          "2024-01-01 12:60:00", "2024-01-01 12", "24-01-01", "2024-01-01 12:00:00.5"}) {
        // 2023 is no leap year, 24:00:00 and minute 60 are out of range, and the T separator,
        // slashes, two-digit years and fractions of a second are all refused. Any other exception
        // type escapes this catch and fails the test.
        try {
            ChangeDateTime(u(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(u("不是有效的日期时间"))) << e.what();
            // The message must quote the trimmed text so the user sees what was typed. For the
            // empty text this check always holds.
            EXPECT_TRUE(message.contains(u(text).trimmed())) << e.what();
        }
    }
}

TEST(SelectDateRange, PresetsOfTheQuickDateMenu) {
    // Today is a Wednesday, so the current week began on the Monday two days before.
    const QDate wednesday(2024, 3, 13), monday(2024, 3, 11), sunday(2024, 3, 17);
    const QDate january(2024, 1, 15), firstOfMarch(2024, 3, 1);
    // The zt presets are: 0 today, 1 yesterday, 2 the day before yesterday, 3 this week up to
    // today, 4 last Monday-to-Sunday week, 5 this month up to today, 6 last month, 7 a fixed first
    // day up to today.
    const struct {
        QDate today;
        int zt;
        QDate from, to;
    } cases[] = {
        {wednesday, 0, wednesday, wednesday},
        {wednesday, 1, QDate(2024, 3, 12), QDate(2024, 3, 12)},
        {wednesday, 2, monday, monday},
        {wednesday, 3, monday, wednesday},
        {wednesday, 4, QDate(2024, 3, 4), QDate(2024, 3, 10)},
        {wednesday, 5, firstOfMarch, wednesday},
        {wednesday, 6, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {wednesday, 7, QDate(2000, 1, 1), wednesday},
        // Weeks start on Monday, so a Sunday still belongs to the week begun six days before.
        {monday, 3, monday, monday},
        {monday, 4, QDate(2024, 3, 4), QDate(2024, 3, 10)},
        {sunday, 3, monday, sunday},
        {sunday, 4, QDate(2024, 3, 4), QDate(2024, 3, 10)},
        // Month and year boundaries.
        {january, 6, QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {QDate(2024, 1, 2), 4, QDate(2023, 12, 25), QDate(2023, 12, 31)},
        {firstOfMarch, 1, QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {firstOfMarch, 2, QDate(2024, 2, 28), QDate(2024, 2, 28)},
        {firstOfMarch, 5, firstOfMarch, firstOfMarch},
    };
    for (const auto& c : cases) {
        // The result is optional: a preset outside 0..7 gives no range.
        const auto range = selectDateRange(c.today, c.zt);
        ASSERT_TRUE(range) << c.zt;
        // The message names today and the preset, because one loop covers all the cases.
        EXPECT_EQ(range->first, c.from) << c.today.toString(Qt::ISODate).toStdString() << " zt " << c.zt;
        EXPECT_EQ(range->second, c.to) << c.today.toString(Qt::ISODate).toStdString() << " zt " << c.zt;
    }
    for (int zt : {-1, 8, 100})
        EXPECT_FALSE(selectDateRange(wednesday, zt)) << zt;
}

// ---- Member numbers ----

TEST(NextMemberNumber, FollowsTheLargestFiveDigitNumber) {
    const struct {
        QVariant largest;
        const char* next;
    } cases[] = {
        {QVariant(), "00001"},           {QVariant(QString()), "00001"},  {QVariant(u("00041")), "00042"},
        {QVariant(u("00009")), "00010"}, {QVariant(u("12345")), "12346"}, {QVariant(u("99999")), "100000"},
        {QVariant(u("A0001")), ""}, // not a number: no automatic number
    };
    // Example: "00041" plus one is 42, padded to "00042". After "99999" the number grows to six
    // digits instead of wrapping, and an empty or missing value starts at "00001".
    for (const auto& c : cases)
        EXPECT_EQ(nextMemberNumber(c.largest), u(c.next)) << c.largest.toString().toStdString();
}

} // namespace

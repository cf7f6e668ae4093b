/*
 * Tests an INI reader and writer that matches section and key names without regard to case. Reads
 * return the text after the equals sign with leading blanks dropped. Integers and Booleans are
 * parsed with a default. Edits are made in place and keep comments, blank lines, order, line
 * endings and the case first seen. Each test gets a fresh temporary folder, and writeRaw and
 * readRaw move exact bytes so results can be compared byte for byte. The last tests show that
 * every call works from the file's current contents, so changes made by another program or another
 * object on the same path are seen and kept.
 */
#include "common/inifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

class IniFileTest : public testing::Test {
protected:
    // Without a valid temporary folder every path below is meaningless, so the test stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name = QStringLiteral("SysSetup.ini")) const { return dir.filePath(name); }

    // Truncating lets a second call replace the whole file, which the tests that edit behind the
    // object's back need.
    void writeRaw(const QByteArray& bytes, const QString& name = QStringLiteral("SysSetup.ini")) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    std::string readRaw(const QString& name = QStringLiteral("SysSetup.ini")) const {
        QFile file(path(name));
        // A marker instead of empty text lets a check tell a missing file from an empty one.
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }

    QTemporaryDir dir;
};

// ---- reading ----

const char* const kSample = "; workstation settings\n"
                            "[user]\n"
                            "server_name = 192.168.1.10\n"
                            "server_port=8080\n"
                            "SoftVer=1\n"
                            "empty=\n"
                            "spaced =   a = b ; c\n"
                            "quoted=\"abc\"\n"
                            "trailing=abc  \n"
                            "dup=first\n"
                            "dup=second\n"
                            "# hashed=comment\n"
                            "line without equals\n"
                            "  [SMS]  \n"
                            "SMS_Send=0\n"
                            "Bad=abc\n"
                            "Neg=-12\n"
                            "Big=99999999999\n"
                            "Plus=+7\n"
                            "Padded= 5 \n"
                            "[User]\n"
                            "late=hidden\n";

// expected is the text readString must return when the default is "<def>".
struct StringCase {
    const char* section;
    const char* key;
    const char* expected; // default "<def>"
};

class IniReadString : public IniFileTest, public testing::WithParamInterface<StringCase> {};

TEST_P(IniReadString, FindsValue) {
    writeRaw(kSample);
    const StringCase& c = GetParam();
    const vs::IniFile ini(path());
    EXPECT_EQ(
        text(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<def>"))),
        c.expected);
}

// Leading blanks before a value are dropped, while trailing blanks, quotes and text after ; are
// kept. The first duplicate wins. # lines and lines without = are not keys. Keys under a later
// copy of a section, such as late, are not read. An empty section name matches nothing, while the
// padded [SMS] header still counts.
INSTANTIATE_TEST_SUITE_P(
    Sample, IniReadString,
    testing::Values(StringCase{"user", "server_name", "192.168.1.10"},
                    StringCase{"USER", "Server_Name", "192.168.1.10"},
                    StringCase{"user", "server_port", "8080"}, StringCase{"user", "empty", ""},
                    StringCase{"user", "spaced", "a = b ; c"}, StringCase{"user", "quoted", "\"abc\""},
                    StringCase{"user", "trailing", "abc  "}, StringCase{"user", "dup", "first"},
                    StringCase{"user", "# hashed", "<def>"}, StringCase{"user", "missing", "<def>"},
                    StringCase{"user", "late", "<def>"}, StringCase{"sms", "SMS_Send", "0"},
                    StringCase{"nosuch", "server_name", "<def>"}, StringCase{"", "server_name", "<def>"}));

// def is the integer default, and def != 0 serves as the Boolean default.
struct NumberCase {
    const char* key;
    int def;
    int integer;
    bool boolean;
};

class IniReadNumber : public IniFileTest, public testing::WithParamInterface<NumberCase> {};

// readBool follows the integer parse: any nonzero value is true, and unparsable or empty text
// gives the default.
TEST_P(IniReadNumber, ParsesLikeWindows) {
    writeRaw(kSample);
    const NumberCase& c = GetParam();
    const vs::IniFile ini(path());
    // SoftVer and empty are in [user]. Every other key is looked up in [SMS].
    const QString section = c.key == std::string("SoftVer") || c.key == std::string("empty") ? "user" : "SMS";
    EXPECT_EQ(ini.readInteger(section, c.key, c.def), c.integer);
    EXPECT_EQ(ini.readBool(section, c.key, c.def != 0), c.boolean);
}

// Values -12, +7 and " 5 " parse. abc, empty text and a value too large for int fall back to the
// default.
INSTANTIATE_TEST_SUITE_P(Sample, IniReadNumber,
                         testing::Values(NumberCase{"SoftVer", 0, 1, true},
                                         NumberCase{"SMS_Send", 1, 0, false}, NumberCase{"Neg", 0, -12, true},
                                         NumberCase{"Plus", 0, 7, true}, NumberCase{"Padded", 0, 5, true},
                                         NumberCase{"Bad", 3, 3, true}, NumberCase{"Bad", 0, 0, false},
                                         NumberCase{"Big", 4, 4, true}, NumberCase{"empty", 6, 6, true},
                                         NumberCase{"empty", 0, 0, false},
                                         NumberCase{"missing", -1, -1, true}));

// Each name is listed once in the case first seen. The later [User] adds nothing, dup appears
// once, and comment lines and lines without = are absent.
TEST_F(IniFileTest, ListsSectionsAndKeysOnceInFirstSeenCase) {
    writeRaw(kSample);
    const vs::IniFile ini(path());
    EXPECT_EQ(ini.sections(), QStringList({"user", "SMS"}));
    EXPECT_EQ(ini.keys("USER"), QStringList({"server_name", "server_port", "SoftVer", "empty", "spaced",
                                             "quoted", "trailing", "dup"}));
    EXPECT_TRUE(ini.keys("nosuch").isEmpty());
    EXPECT_TRUE(ini.sectionExists("sms"));
    // sectionExists matches the whole name, not a prefix.
    EXPECT_FALSE(ini.sectionExists("sm"));
    EXPECT_TRUE(ini.valueExists("user", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("user", "late"));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreatedByReads) {
    // Reading a missing file returns defaults and does not create the file.
    const vs::IniFile ini(path());
    EXPECT_EQ(text(ini.readString("user", "server_name", "127.0.0.1")), "127.0.0.1");
    EXPECT_EQ(ini.readInteger("user", "server_port", 8080), 8080);
    EXPECT_TRUE(ini.readBool("user", "x", true));
    EXPECT_FALSE(ini.sectionExists("user"));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

// ---- writing ----

TEST_F(IniFileTest, FirstWriteCreatesTheFile) {
    // New sections go at the end after a blank line. Pairs are written as key=value with no
    // spaces, and Booleans as 1 and 0.
    vs::IniFile ini(path());
    ini.writeString("user", "server_name", "127.0.0.1");
    ini.writeInteger("user", "server_port", 211);
    ini.writeBool("member", "print_xp", true);
    ini.writeBool("member", "other", false);
    EXPECT_EQ(readRaw(), "[user]\nserver_name=127.0.0.1\nserver_port=211\n\n[member]\nprint_xp=1\nother=0\n");
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
    vs::IniFile ini(dir.filePath("no/such/folder/Grid.ini"));
    // Folders are not created, so a missing folder makes the write throw runtime_error.
    EXPECT_THROW(ini.writeString("Form1", "a", "b"), std::runtime_error);
}

TEST_F(IniFileTest, ChineseTextRoundTrips) {
    const QString value = QString::fromUtf8("收银台一号 = 前台;备注");
    {
        vs::IniFile ini(path());
        // Text is stored as UTF-8, and = and ; inside a value stay part of the value.
        ini.writeString(QString::fromUtf8("打印机"), QString::fromUtf8("名称"), value);
    }
    EXPECT_EQ(readRaw(), "[打印机]\n名称=收银台一号 = 前台;备注\n");
    const vs::IniFile again(path());
    EXPECT_EQ(again.readString(QString::fromUtf8("打印机"), QString::fromUtf8("名称")), value);
}

TEST_F(IniFileTest, EditingKeepsCommentsBlankLinesAndOrder) {
    writeRaw("; server link\n"
             "[user]\n"
             "server_name = 10.0.0.1   \n"
             "; the port\n"
             "server_port=8080\n"
             "\n"
             "; messages\n"
             "[SMS]\n"
             "SMS_Send=1\n");
    // Replacing a value keeps the blanks around = but drops trailing blanks. A new key goes after
    // the section's last key, before the blank line and the comment that precede the next section.
    // A new section goes at the end after a blank line.
    vs::IniFile ini(path());
    ini.writeString("user", "server_name", "10.0.0.2");
    ini.writeString("user", "SoftVer", "2");
    ini.writeString("Tel", "phone", "13800000000");
    EXPECT_EQ(readRaw(), "; server link\n"
                         "[user]\n"
                         "server_name = 10.0.0.2\n"
                         "; the port\n"
                         "server_port=8080\n"
                         "SoftVer=2\n"
                         "\n"
                         "; messages\n"
                         "[SMS]\n"
                         "SMS_Send=1\n"
                         "\n"
                         "[Tel]\n"
                         "phone=13800000000\n");
}

TEST_F(IniFileTest, WritesMatchIgnoringCaseAndKeepTheFirstSeenCase) {
    writeRaw("[User]\nServer_Name=a\n");
    vs::IniFile ini(path());
    ini.writeString("USER", "server_name", "b");
    ini.writeString("user", "NewKey", "c");
    ini.writeString("USER", "newkey", "d");
    // The second write to newkey updates NewKey, because lookup ignores case and the first written
    // case is kept.
    EXPECT_EQ(readRaw(), "[User]\nServer_Name=b\nNewKey=d\n");
}

TEST_F(IniFileTest, KeepsCrLfBomAndMissingFinalLineBreak) {
    // The byte-order mark is skipped when reading names and kept when writing. New lines end in CR
    // LF like the file's own lines. The missing final break is added before an appended key.
    writeRaw("\xEF\xBB\xBF[user]\r\nname=a\r\n[IC]\r\nICzt=0");
    vs::IniFile ini(path());
    EXPECT_EQ(text(ini.sections().first()), "user");
    ini.writeString("IC", "IClx", "1");
    ini.writeString("user", "name", "b");
    EXPECT_EQ(readRaw(), "\xEF\xBB\xBF[user]\r\nname=b\r\n[IC]\r\nICzt=0\r\nIClx=1\r\n");
}

TEST_F(IniFileTest, EraseSectionRemovesEveryCopyWithItsLines) {
    writeRaw("[a]\nx=1\n; note\n[Form1]\ncol=1\n\n[b]\ny=2\n[FORM1]\ncol=2\n");
    vs::IniFile ini(path());
    // Both copies go with their key lines and the blank line after col=1. The comment before
    // [Form1] follows x=1 and stays.
    ini.eraseSection("form1");
    EXPECT_FALSE(ini.sectionExists("Form1"));
    EXPECT_EQ(readRaw(), "[a]\nx=1\n; note\n[b]\ny=2\n");
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatKey) {
    writeRaw("[a]\nx=1\nX=2\ny=3\n[b]\nx=4\n");
    vs::IniFile ini(path());
    // Every case variant of x under [a] is removed, while x under [b] stays.
    ini.deleteKey("A", "x");
    EXPECT_FALSE(ini.valueExists("a", "x"));
    EXPECT_EQ(ini.readInteger("b", "x", 0), 4);
    EXPECT_EQ(readRaw(), "[a]\ny=3\n[b]\nx=4\n");
}

TEST_F(IniFileTest, RemovingWhatIsNotThereLeavesTheFileAlone) {
    // With no file present, removals neither throw nor create a file.
    vs::IniFile ini(path());
    ini.deleteKey("a", "x");
    ini.eraseSection("a");
    EXPECT_FALSE(QFile::exists(path()));
}

struct BadWrite {
    const char* section;
    const char* key;
    const char* value;
};

class IniRejectsWrite : public IniFileTest, public testing::WithParamInterface<BadWrite> {};

TEST_P(IniRejectsWrite, ThrowsAndLeavesNoFile) {
    const BadWrite& c = GetParam();
    vs::IniFile ini(path());
    // Names that are empty, contain ] or =, start with ; or [, or have outer blanks, and values
    // with line breaks, are refused before anything is written.
    EXPECT_THROW(ini.writeString(c.section, c.key, c.value), std::invalid_argument);
    EXPECT_FALSE(QFile::exists(path()));
}

INSTANTIATE_TEST_SUITE_P(Names, IniRejectsWrite,
                         testing::Values(BadWrite{"", "k", "v"}, BadWrite{"a]b", "k", "v"},
                                         BadWrite{" a", "k", "v"}, BadWrite{"a", "", "v"},
                                         BadWrite{"a", "k=1", "v"}, BadWrite{"a", ";k", "v"},
                                         BadWrite{"a", "[k", "v"}, BadWrite{"a", "k ", "v"},
                                         BadWrite{"a", "k", "line\nbreak"}, BadWrite{"a", "k", "cr\r"}));

TEST_F(IniFileTest, TextThatIsNotUtf8IsRefused) {
    // Bytes that are not valid UTF-8 make the read throw runtime_error instead of returning text.
    writeRaw("[user]\nname=\xD5\xC5\xC8\xFD\n"); // GBK
    const vs::IniFile ini(path());
    EXPECT_THROW(ini.readString("user", "name"), std::runtime_error);
}

// ---- another program edits the file ----

TEST_F(IniFileTest, ChangesMadeBehindItsBackAreSeen) {
    writeRaw("[user]\nserver_port=8080\n");
    vs::IniFile ini(path());
    ASSERT_EQ(ini.readInteger("user", "server_port", 0), 8080);
    // The file is replaced after a read, and the next reads reflect its new contents.
    writeRaw("[user]\nserver_port=211\nSoftVer=2\n");
    EXPECT_EQ(ini.readInteger("user", "server_port", 0), 211);
    EXPECT_TRUE(ini.valueExists("user", "SoftVer"));
}

TEST_F(IniFileTest, WriteKeepsAnotherProgramsChange) {
    writeRaw("[user]\na=1\n");
    vs::IniFile ini(path());
    ASSERT_EQ(ini.readInteger("user", "a", 0), 1);
    writeRaw("[user]\na=1\nadded=by hand\n");
    // The write starts from the file as it now is, so the hand-added line survives.
    ini.writeString("user", "a", "2");
    EXPECT_EQ(readRaw(), "[user]\na=2\nadded=by hand\n");
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
    vs::IniFile first(path());
    vs::IniFile second(path());
    // The two objects share only the file. Each write lands in the file, and the other object's
    // next call sees it.
    first.writeString("Form1", "width", "100");
    EXPECT_EQ(second.readInteger("form1", "WIDTH", 0), 100);
    second.writeString("Form1", "height", "200");
    first.writeString("Form1", "width", "120");
    EXPECT_EQ(readRaw(), "[Form1]\nwidth=120\nheight=200\n");
}

} // namespace

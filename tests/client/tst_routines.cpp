// The shared routines that fill widgets or ask the member server: list fillers, member numbers
// and lookups, the quick date menu, the IC-card read and the payment confirmation TFhint.

#include "clientlink.h"
#include "common/datetext.h"
#include "common/sqlquote.h"
#include "privatepcscd.h"
#include "shell/cardsettings.h"
#include "shell/gateway.h"
#include "shell/hintdialog.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/serverlink.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using vs::devices::CardKind;
using vs::devices::CardReaderSettings;
using vs::devices::CardReadResult;
using vs::ui::MessageBox;
using vs::ui::Modal;

namespace {

// Collects every item text in combo order.
QStringList itemsOf(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

// A card reader that answers as told and remembers what it was asked.
struct FakeReader {
    // Returned unchanged by every read until a test replaces it.
    CardReadResult answer;
    QList<CardKind> asked;
    // Every settings value the reader was called with, in call order, so the port and code of each
    // read can be checked.
    QList<CardReaderSettings> settings;
    // The returned reader captures this object, so the FakeReader must outlive every call made
    // through it. Each test keeps it local and uses it at once.
    CardReader reader() {
        return [this](const CardReaderSettings& s) {
            asked << s.kind;
            settings << s;
            return answer;
        };
    }
};

} // namespace

// Runs against a fresh server process linked to a temporary workstation directory. Each test
// starts without a Sys_Setup.ini there.
class RoutinesTest : public QObject {
    Q_OBJECT
private:
    // Used as the workstation directory, so Sys_Setup.ini and the saved card and print choices
    // live inside it.
    QTemporaryDir station;
    vs::test::ServerProcess server;

    // Shows the gateway's Result_Str when the statement fails.
    void exec(const QString& sql) { QVERIFY2(Exec_SQL(sql), qPrintable(Result_Str)); }

    void insertMember(const QString& id, const QString& name) {
        exec(QStringLiteral("insert into Member(M_id,M_Name,C_R_Name) values(%1,%2,'普通会员')")
                 .arg(sqlQuote(id), sqlQuote(name)));
    }

    // Writes ICzt, the reading on or off switch, and IClx, the card kind. The tests read kind 0 as
    // Sle4442, kind 1 as M1, and kind 2 as a kind that never reaches the reader.
    void writeCardSettings(bool on, int kind) {
        IniFile ini = sysSetupIni2();
        ini.writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), on);
        ini.writeInteger(QStringLiteral("IC"), QStringLiteral("IClx"), kind);
    }

private Q_SLOTS:
    void initTestCase() {
        // Card reads go to this process's own PC/SC socket, where no service runs.
        vs::test::PrivatePcscd::socketPath();
        QVERIFY(station.isValid());
        // Points the client at the test server with the temporary directory as its workstation.
        // The global Server is expected to be set afterwards.
        vs::test::linkClientTo(server, station.path());
        QVERIFY(Server);
    }

    void init() {
        // Removing the file means no card settings and no saved print choice carry over from one
        // test to the next.
        QFile::remove(station.filePath(QStringLiteral("Sys_Setup.ini")));
        MessageBox::setTestMode(true); // clears recorded boxes and queued answers
    }

    void cleanupTestCase() {
        // The server link is dropped before the connection is closed.
        Server.reset();
        Con1.close();
    }

    // ---- member numbers and lookups ----

    void autoHyidCountsOnlyFiveCharacterNumbers() {
        // A new shop has only the walk-in card 88888888.
        QCOMPARE(Auto_Hyid(), QStringLiteral("00001"));
        // 00041 has five characters and so moves the next number to 00042. 123456 has six
        // characters and is ignored, just as the eight-character walk-in card is.
        insertMember(QStringLiteral("00041"), QStringLiteral("甲"));
        insertMember(QStringLiteral("123456"), QStringLiteral("乙"));
        QCOMPARE(Auto_Hyid(), QStringLiteral("00042"));
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    void memberLookupsReadTheMembersRow() {
        // The apostrophe checks that the lookups quote the member number.
        const QString id = QStringLiteral("O'1");
        insertMember(id, QStringLiteral("欧"));
        exec(QStringLiteral("update Member set M_Money=123.4567,M_Integral=77 where M_id=") + sqlQuote(id));
        // 123.4567 keeps all four decimals and compares equal to the raw value 1234567.
        QCOMPARE(Get_M_Money(id), Currency::fromRaw(1234567));
        QCOMPARE(Get_M_Hyjf(id), 77);
        // An unknown member gives zero money and zero points without showing any box.
        QCOMPARE(Get_M_Money(QStringLiteral("nobody")), Currency());
        QCOMPARE(Get_M_Hyjf(QStringLiteral("nobody")), 0);
    }

    void hyxfcsCountsTodaysCountCardUses() {
        const QString id = QStringLiteral("C'9");
        const QString today = todayText(), yesterday = dateText(QDate::currentDate().addDays(-1));
        const struct {
            const char* bill;
            QString member;
            QString time;
            int uses;
        } bills[] = {
            {"b1", id, today + QStringLiteral(" 09:00:00"), 1},
            {"b2", id, today + QStringLiteral(" 10:00:00"), 2},
            {"b3", id, today + QStringLiteral(" 11:00:00"), 0},     // a sale without count-card use
            {"b4", id, yesterday + QStringLiteral(" 23:59:59"), 1}, // not today
            {"b5", QStringLiteral("C9"), today + QStringLiteral(" 09:30:00"), 1}, // someone else
        };
        for (const auto& b : bills)
            exec(QStringLiteral(
                     "insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Degree) values(%1,%2,%3,%4)")
                     .arg(sqlQuote(QString::fromLatin1(b.bill)), sqlQuote(b.time), sqlQuote(b.member))
                     .arg(b.uses));
        // Only b1 and b2 count, which gives 2 and not 1+2=3, so bills are counted rather than uses
        // summed. b3 has no uses, b4 is from yesterday, and b5 belongs to C9, which also shows
        // that the quote in C'9 is kept.
        QCOMPARE(Get_hyxfcs(id), 2);
        QCOMPARE(Get_hyxfcs(QStringLiteral("nobody")), 0);
    }

    // ---- lists ----

    void listFillersAppendToTheItemsAlreadyThere() {
        exec(QStringLiteral("insert into Goods_Unit(G_Unit) values('个')"));
        exec(QStringLiteral("insert into Goods_Unit(G_Unit) values('小时')"));
        exec(QStringLiteral("insert into Goods_Sort(G_Sort) values('饮料')"));
        exec(QStringLiteral("insert into Bank_Card(id,C_B_Name) values('b1','储值卡A')"));
        exec(QStringLiteral("insert into Degree_Card(id,C_D_Name) values('d1','洗车十次')"));
        const struct {
            const char* name;
            // Each filler receives the combo and appends the first field of its list query.
            void (*fill)(QComboBox*);
            QSet<QString> added;
        } fillers[] = {
            {"Load_Unit", Load_Unit, {QStringLiteral("个"), QStringLiteral("小时")}},
            {"Load_Splx", Load_Splx, {QStringLiteral("饮料")}},
            {"Load_U_Name", Load_U_Name, {QStringLiteral("admin")}},
            {"Load_C_R_Name", Load_C_R_Name, {QStringLiteral("普通会员")}},
            {"Load_C_B_Name", Load_C_B_Name, {QStringLiteral("储值卡A")}},
            {"Load_C_D_Name", Load_C_D_Name, {QStringLiteral("洗车十次")}},
        };
        // Every combo starts with an all item, so each filler must append after it and leave it
        // first.
        for (const auto& f : fillers) {
            QComboBox combo;
            combo.addItem(QStringLiteral("所有"));
            f.fill(&combo);
            const QStringList items = itemsOf(combo);
            QVERIFY2(items.value(0) == QStringLiteral("所有"), f.name);
            const QStringList added = items.mid(1);
            // Comparing the sizes as well as the sets catches any item that was appended twice.
            QVERIFY2(QSet<QString>(added.begin(), added.end()) == f.added && added.size() == f.added.size(),
                     qPrintable(QString::fromLatin1(f.name) + u' ' + items.join(u',')));
        }
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    void aFailedListQueryKeepsTheItems() {
        QComboBox combo;
        combo.addItem(QStringLiteral("所有"));
        // The column does not exist, so the query fails. The call returns false and must leave the
        // items untouched.
        QVERIFY(!appendFirstFields(&combo, QStringLiteral("select nosuchcolumn from Goods_Unit")));
        QCOMPARE(itemsOf(combo), QStringList{QStringLiteral("所有")});
        QCOMPARE(MessageBox::takeRecords().size(), 1); // the gateway's message
    }

    void loadChainPairsNamesWithCodes() {
        exec(QStringLiteral("insert into ChainSet(ID,Chain_Name) values('07','东门店')"));
        QComboBox combo;
        combo.addItem(QStringLiteral("所有分店"));
        // The stale code and the combo's first item are both gone afterwards: two names and two
        // codes remain. So Load_Chain refills both lists, pairing each name with the code at the
        // same index.
        QStringList codes{QStringLiteral("stale")};
        Load_Chain(&combo, codes);
        const QStringList names = itemsOf(combo);
        QCOMPARE(names.size(), 2);
        QCOMPARE(codes.size(), 2);
        QCOMPARE(codes.at(names.indexOf(QStringLiteral("总店"))), QStringLiteral("01"));
        QCOMPARE(codes.at(names.indexOf(QStringLiteral("东门店"))), QStringLiteral("07"));
    }

    // ---- quick date menu ----

    void setSelectDateFillsThePickersAndPressesTheButton() {
        QDateEdit from, to;
        QPushButton query;
        int pressed = 0;
        connect(&query, &QPushButton::clicked, [&] { ++pressed; });
        const QDate old(2001, 2, 3);
        from.setDate(old);
        to.setDate(old);

        // 99 is not a known choice, so neither picker changes and the query button is not pressed.
        Set_Select_Date(&from, &to, &query, 99);
        QCOMPARE(pressed, 0);
        QCOMPARE(from.date(), old);

        const QDate today = QDate::currentDate();
        // Choice 7 sets the range from 2000-01-01 to today and presses the query button once.
        Set_Select_Date(&from, &to, &query, 7);
        QCOMPARE(pressed, 1);
        QCOMPARE(from.date(), QDate(2000, 1, 1));
        QVERIFY(to.date() == today || to.date() == QDate::currentDate()); // the day may turn meanwhile
    }

    // ---- IC card ----

    void readingOffOrAnUnknownKindDoesNotAskTheReader() {
        QLineEdit box(QStringLiteral("before"));
        FakeReader fake{{true, QStringLiteral("1001"), {}}, {}, {}};
        // Covers three cases in turn: no settings file, reading switched off, and kind 2. In all
        // three the reader is never asked and the box keeps its text.
        QVERIFY(!readCardInto(nullptr, &box, fake.reader())); // no settings at all
        writeCardSettings(false, 0);
        QVERIFY(!readCardInto(nullptr, &box, fake.reader()));
        writeCardSettings(true, 2);
        QVERIFY(!readCardInto(nullptr, &box, fake.reader()));
        QVERIFY(fake.asked.isEmpty());
        QCOMPARE(box.text(), QStringLiteral("before"));
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    void aCardNumberIsPutIntoTheBoxSelected() {
        const struct {
            int setting;
            CardKind kind;
        } kinds[] = {{0, CardKind::Sle4442}, {1, CardKind::M1}};
        for (const auto& k : kinds) {
            writeCardSettings(true, k.setting);
            QLineEdit box(QStringLiteral("before"));
            FakeReader fake{{true, QStringLiteral("00042"), {}}, {}, {}};
            QVERIFY(readCardInto(nullptr, &box, fake.reader()));
            QCOMPARE(fake.asked, QList<CardKind>{k.kind});
            QCOMPARE(box.text(), QStringLiteral("00042"));
            // The whole number is left selected, so the next thing typed replaces it.
            QCOMPARE(box.selectedText(), QStringLiteral("00042"));
        }
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    void theReaderGetsThePortAndTheUnscrambledCode() {
        writeCardSettings(true, 1);
        IniFile ini = sysSetupIni2();
        // ICdk is passed to the reader as the port. ICPWD is stored scrambled and must reach the
        // reader as the plain code.
        ini.writeInteger(QStringLiteral("IC"), QStringLiteral("ICdk"), 3);
        ini.writeString(QStringLiteral("IC"), QStringLiteral("ICPWD"),
                        scrambledIcPassword(QStringLiteral("a0a1a2a3a4a5")));
        QLineEdit box;
        FakeReader fake{{true, QStringLiteral("1"), {}}, {}, {}};
        QVERIFY(readCardInto(nullptr, &box, fake.reader()));
        QCOMPARE(fake.settings.size(), 1);
        QCOMPARE(fake.settings[0].port, 3);
        QCOMPARE(fake.settings[0].code, QStringLiteral("a0a1a2a3a4a5"));

        // No code: the factory code is the reader's matter. A damaged one reaches it as no code
        // of any card, never as the factory code.
        ini.writeString(QStringLiteral("IC"), QStringLiteral("ICPWD"), QString());
        QVERIFY(readCardInto(nullptr, &box, fake.reader()));
        QVERIFY(fake.settings[1].code.isEmpty());
        ini.writeString(QStringLiteral("IC"), QStringLiteral("ICPWD"), QStringLiteral("not scrambled"));
        QVERIFY(readCardInto(nullptr, &box, fake.reader()));
        QVERIFY(!fake.settings[2].code.isEmpty());
        ini.writeString(QStringLiteral("IC"), QStringLiteral("ICPWD"), QString());
        // Both values are put back so that later reads in this test object see no code and port 0.
        ini.writeInteger(QStringLiteral("IC"), QStringLiteral("ICdk"), 0);
    }

    void aFailedReadShowsTheReadersMessageAndLeavesTheBox() {
        writeCardSettings(true, 0);
        QLineEdit box(QStringLiteral("before"));
        FakeReader fake{{false, {}, QStringLiteral("卡片密码错误！")}, {}, {}};
        QVERIFY(!readCardInto(nullptr, &box, fake.reader()));
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        // The reader's own message is shown under this caption.
        QCOMPARE(shown[0].caption, QStringLiteral("系统信息"));
        QCOMPARE(shown[0].text, QStringLiteral("卡片密码错误！"));

        // No card in an M1 reader: nothing to say, nothing changes.
        writeCardSettings(true, 1);
        // A successful read without a number and a failed read without a message both mean no
        // card: no box is shown and the text stays.
        fake.answer = {true, {}, {}};
        QVERIFY(!readCardInto(nullptr, &box, fake.reader()));
        fake.answer = {false, {}, {}};
        QVERIFY(!readCardInto(nullptr, &box, fake.reader()));
        QVERIFY(MessageBox::takeRecords().isEmpty());
        QCOMPARE(box.text(), QStringLiteral("before"));
    }

    void readIcWithoutAReaderLeavesTheBox() {
        writeCardSettings(true, 0);
        QLineEdit box(QStringLiteral("before"));
        // Read_IC goes to the real reader. With no PC/SC service on the socket chosen in
        // initTestCase, opening the reader fails and that notice is shown.
        QVERIFY(!Read_IC(nullptr, &box));
        QCOMPARE(box.text(), QStringLiteral("before"));
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("打开读卡器失败！"));
    }

    // ---- TFhint ----

    void hintShowsTheQuestionAndItsButtons() {
        TFhint hint;
        hint.setQuestion(QStringLiteral("交费金额为：12.50元。是否确定本次收费？"));
        QCOMPARE(hint.windowTitle(), QStringLiteral("提示信息"));
        QCOMPARE(hint.question(), QStringLiteral("交费金额为：12.50元。是否确定本次收费？"));
        // The label shows exactly the question that was set.
        QCOMPARE(hint.Label1->text(), hint.question());
        QCOMPARE(hint.Button1->text(), QStringLiteral("确定"));
        QCOMPARE(hint.Button2->text(), QStringLiteral("取消"));
        QCOMPARE(hint.CheckBox1->text(), QStringLiteral("打印交费小票"));
        // The ini file was removed in init, so no choice has been saved yet.
        QVERIFY(!hint.printReceipt()); // unchecked while the workstation has no choice saved
    }

    void hintButtonsAndEscapeAnswer() {
        {
            TFhint hint;
            hint.Button1->click();
            QCOMPARE(hint.result(), int(QDialog::Accepted));
        }
        {
            TFhint hint;
            hint.Button2->click();
            QCOMPARE(hint.result(), int(QDialog::Rejected));
        }
        {
            TFhint hint;
            hint.show();
            QVERIFY(QTest::qWaitForWindowExposed(&hint));
            // Escape closes the dialog as a rejection, the same as the second button.
            QTest::keyClick(&hint, Qt::Key_Escape);
            QVERIFY(!hint.isVisible());
            QCOMPARE(hint.result(), int(QDialog::Rejected));
        }
    }

    void thePrintChoiceIsSavedAtOnceAndRemembered() {
        {
            TFhint hint;
            // The operator ticks the box and then cancels: the choice stays saved all the same.
            Modal::setNextHandler([](QDialog& d) {
                auto& h = static_cast<TFhint&>(d);
                h.CheckBox1->click();
                h.Button2->click();
                return h.result();
            });
            QCOMPARE(Modal::exec(hint), int(QDialog::Rejected));
            QVERIFY(hint.printReceipt());
            // The choice is stored as "1" under member/print_xp as soon as the box is ticked, even
            // though the dialog was cancelled.
            QCOMPARE(sysSetupIni2().readString(QStringLiteral("member"), QStringLiteral("print_xp")),
                     QStringLiteral("1"));
        }
        {
            TFhint hint;
            // A new dialog reads the saved choice, so the box starts ticked.
            QVERIFY(hint.CheckBox1->isChecked());
            hint.CheckBox1->click();
            // The default passed here is true, so a false reading proves the unticked state was
            // written at once.
            QVERIFY(!sysSetupIni2().readBool(QStringLiteral("member"), QStringLiteral("print_xp"), true));
        }
        TFhint hint;
        // The last saved choice was unticked, so a third dialog does not print.
        QVERIFY(!hint.printReceipt());
    }
};

QTEST_MAIN(RoutinesTest)
#include "tst_routines.moc"

// F12 on the main window's checkout reads the member card through the PC/SC service: a private
// pcscd with a virtual reader holding a simulated SLE 4442 card, against the demo shop.

#include "checkout/consumeview.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "privatepcscd.h"
#include "shell/cardsettings.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "shell/signin.h"
#include "shell/workstation.h"
#include "virtualcard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// The member number the card carries; initTestCase also adds a member with this number to the
// shop.
const QString kMember = QStringLiteral("IC0042");

// Lays the number out as raw UTF-16 code units in host byte order, two bytes per character, padded
// with NULs to 20 bytes. "IC0042" gives 12 bytes plus 8 NULs. leftJustified does not truncate, so
// a number over 10 characters gives more than 20 bytes.
QByteArray numberBytes(const QString& number) {
    return QByteArray(reinterpret_cast<const char*>(number.utf16()), number.size() * 2)
        .leftJustified(20, '\0');
}

// Rewrites the station's reader settings each time (on or off, kind 0, port 0, the code passed
// through scrambledIcPassword), so each test sets the reader the way it needs.
void writeReader(bool on, const QString& code = {}) {
    IniFile ini = sysSetupIni2();
    ini.writeBool(keys::icSection, keys::icEnabled, on);
    ini.writeInteger(keys::icSection, keys::icKind, 0);
    ini.writeInteger(keys::icSection, keys::icPort, 0);
    ini.writeString(keys::icSection, keys::icPassword, scrambledIcPassword(code));
}

} // namespace

class CardReadingTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;
    std::unique_ptr<test::PrivatePcscd> pcscd;
    std::unique_ptr<test::VirtualCard> card;
    std::unique_ptr<TForm1> window;

    TF_Consume& checkout() { return *window->F_Consume1; }

    // F12 from the checkout's card field, the field holding text beforehand.
    void pressF12(const QString& text) {
        checkout().Edit1->setText(text);
        QTest::keyClick(checkout().Edit1, Qt::Key_F12);
    }

private Q_SLOTS:
    void initTestCase() {
        // Before anything talks PC/SC: only this test's own service is reachable.
        test::PrivatePcscd::socketPath();
        // Skips the whole case with the given reason when the private service cannot run here.
        if (const auto why = test::PrivatePcscd::unavailable()) QSKIP(qPrintable(*why));
        DM = &dm;
        QVERIFY(shop.link());
        QVERIFY(Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,C_R_Name) values(%1,%2,'普通会员')")
                             .arg(sqlQuote(kMember), sqlQuote(QStringLiteral("读卡会员")))));

        pcscd = std::make_unique<test::PrivatePcscd>();
        card = std::make_unique<test::VirtualCard>(test::VirtualCard::Kind::Sle4442);
        card->setCode(QByteArray::fromHex("AB12CD"));
        // The card's code is set to match what the tests write in upper or lower case; its number
        // goes into card memory at offset 32.
        card->setMemory(32, numberBytes(kMember));
        QVERIFY(card->insert(pcscd->cardPort(0)));
        // Waits until the reader reports the card present, so the first F12 does not race the
        // insertion.
        pcscd->waitForCard(0, true);

        // The handlers are taken in order: the first accepts the splash, the second signs in as
        // admin with an empty password.
        Modal::setNextHandler([](QDialog&) { return int(QDialog::Accepted); }); // splash: already linked
        Modal::setNextHandler([](QDialog& d) {
            auto& dl = static_cast<TFdl&>(d);
            dl.ComboBox1->setCurrentText(QStringLiteral("admin"));
            dl.Edit1->clear();
            dl.btnLogin->click();
            return dl.result();
        });
        window = std::make_unique<TForm1>();
        window->show();
        QCOMPARE(window->zt(), 0);
    }

    void init() {
        MessageBox::setTestMode(true);
        // Old message records are dropped and the card's command log is cleared, so each test sees
        // only its own messages and card traffic.
        MessageBox::takeRecords();
        card->clearCommands();
    }

    void cleanupTestCase() {
        // The window is destroyed before the reader is closed.
        window.reset();
        devices::closeCardReader();
    }

    void f12PutsTheCardsNumberIntoTheCheckoutAndSearches() {
        writeReader(true, QStringLiteral("ab12cd"));
        pressF12(QStringLiteral("88888888"));
        // The search ran with the card's number: its member is shown (and the field emptied).
        QCOMPARE(checkout().Label_Card->text(), kMember);
        QCOMPARE(checkout().Label_Name->text(), QStringLiteral("读卡会员"));
        QVERIFY(test::shownTexts().isEmpty());
        // After a read with the right code the card's error counter is at the value it started
        // with.
        QCOMPARE(card->errorCounter(), 0x07);
    }

    void readingOffDoesNothing() {
        writeReader(false, QStringLiteral("ab12cd"));
        pressF12(QStringLiteral("typed"));
        QCOMPARE(checkout().Edit1->text(), QStringLiteral("typed"));
        QVERIFY(card->commands().isEmpty());
        QVERIFY(test::shownTexts().isEmpty());
    }

    void aFailedReadSaysSoOnceAndLeavesTheField() {
        writeReader(true, QStringLiteral("123456"));
        const QString shown = checkout().Label_Card->text();
        pressF12(QStringLiteral("typed"));
        QCOMPARE(test::shownTexts(), QStringList{QStringLiteral("卡片密码错误！")});
        QCOMPARE(checkout().Edit1->text(), QStringLiteral("typed"));
        QCOMPARE(checkout().Label_Card->text(), shown); // no search
        // The wrong code lowered the counter; the read with the right code that follows brings it
        // back.
        QCOMPARE(card->errorCounter(), 0x03);
        writeReader(true, QStringLiteral("AB12CD")); // the card gets its tries back
        pressF12(QString());
        QCOMPARE(card->errorCounter(), 0x07);
    }
};

QTEST_MAIN(CardReadingTest)
#include "tst_cardreading.moc"

// The customer display on a pseudo-terminal standing in for its serial port: the routines' bytes,
// the ports' devices, a sale rung up with the display watching, a display that is missing or
// pulled out during a sale, and the settings dialog TF_Set_KX.

#include "checkout/customerdisplay.h"
#include "checkout/displaysetup.h"
#include "checkout/saledialog.h"
#include "clientlink.h"
#include "pseudoterminal.h"
#include "shell/fields/moneyedit.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"
#include "shownmember.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vs;
using namespace vs::client;
using test::PseudoTerminal;
using ui::MessageBox;

namespace {

const QString kWater = QStringLiteral("00019"); // 矿泉水550ml, 2.00
// The byte the display routines send to clear the display; every open, clear and close in these
// tests is checked against it.
const QByteArray kClear("\x0C");

// Builds the bytes expected for a total: a fixed prefix, the value's text exactly as given and a
// carriage return, e.g. totalBytes("7") ends in "7\r".
QByteArray totalBytes(const char* value) {
    return QByteArray("\x1B\x73\x32\x1B\x51\x41") + value + '\x0D';
}

// The display set up on port `port`, standing for `device`.
void setUpDisplay(int port, const QString& device) {
    // Port 0 means no display, so no device is stored for it.
    setCustomerDisplayPort(port);
    if (port != 0) setCustomerDisplayDevice(port, device);
}

// Picks the first active member, by card number, with at least 100 on the card; throws instead of
// returning an empty card number when the demo data has none.
QString memberWithBalance() {
    DataSet m;
    if (!Select_SQL(QStringLiteral("select M_id from Member where M_Money>=100 and M_State=0 order by M_id"),
                    m) ||
        m.isEmpty())
        throw std::runtime_error("no demo member with a balance");
    return m.field(0).asString();
}

// Return in the search field adds the item whose code was typed there.
void addByCode(TF_C_Consume& dialog, const QString& code) {
    dialog.Edit_Search->setText(code);
    QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
}

} // namespace

class CustomerDisplayTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(shop.linkAsAdmin()); }

    void init() {
        MessageBox::setTestMode(true);
        // The notice about an unusable display is rearmed so each test can see it again, and the
        // recorded display calls are discarded so a test sees only its own.
        rearmCustomerDisplayNotice();
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        MinusStock = true;
        ModMoney = false;
        Decimal_Digits = 2;
        sysSetupIni2().eraseSection(QStringLiteral("F_Set_KX")); // no display, every port as it comes
        takeCustomerDisplayCalls();
    }

    void cleanup() {
        // Closing here keeps a port opened by one test from carrying over into the next.
        COM_Close();
        QVERIFY(!customerDisplayOpen());
        QCOMPARE(ui::Modal::pendingHandlers(), 0);
    }

    void routinesSendTheirBytesToThePort() {
        PseudoTerminal pty;
        setUpDisplay(3, pty.slavePath());
        // Opening sends one clear at once, and the line must be set to 2400 baud.
        QVERIFY(COM_Open(3, kCustomerDisplayBaud));
        QVERIFY(customerDisplayOpen());
        QCOMPARE(pty.read(1), kClear);
        const termios line = pty.settings();
        QCOMPARE(cfgetospeed(&line), speed_t(B2400));

        struct Case {
            const char* value;
            QByteArray bytes;
        };
        // Each value is sent as its own text, untouched: a negative total keeps its sign and
        // 0.0001 keeps four decimals rather than being rounded to two.
        const Case values[] = {
            {"128.5", QByteArray::fromHex("1B73321B5141") + "128.5\x0D"}, // written out, as it must arrive
            {"100", totalBytes("100")},
            {"0", totalBytes("0")},
            {"12.34", totalBytes("12.34")},
            {"-3.5", totalBytes("-3.5")}, // a return
            {"0.0001", totalBytes("0.0001")},
        };
        for (const Case& c : values) {
            QVERIFY(COM_Data(kDisplayTotal, Currency::parseOrThrow(QString::fromLatin1(c.value))));
            // Reading exactly one total's length per case makes a stray or missing byte show up in
            // the case where it happens.
            QCOMPARE(pty.read(c.bytes.size()), c.bytes);
        }
        QVERIFY(COM_Clear());
        QCOMPARE(pty.read(1), kClear);
        // Closing clears the display once more before the port is let go.
        QVERIFY(COM_Close());
        QCOMPARE(pty.read(), kClear);
        QVERIFY(!customerDisplayOpen());
        // Closed, the routines send nothing and say nothing.
        QVERIFY(!COM_Data(kDisplayTotal, Currency::fromYuan(1)));
        QVERIFY(!COM_Clear());
        QCOMPARE(pty.read(), QByteArray());
        QCOMPARE(texts(), QStringList());
    }

    void portsStandForDevices() {
        // Ports with no device set map to /dev/ttyS with the port number less one, e.g. port 5 to
        // /dev/ttyS4.
        for (int port = 1; port <= kCustomerDisplayPorts; ++port)
            QCOMPARE(customerDisplayDevice(port), QStringLiteral("/dev/ttyS%1").arg(port - 1));
        setCustomerDisplayDevice(4, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(customerDisplayDevice(4), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(customerDisplayDevice(5), QStringLiteral("/dev/ttyS4"));
        // A device set for a port is written under the F_Set_KX section as COMn_Device.
        QCOMPARE(sysSetupIni2().readString(QStringLiteral("F_Set_KX"), QStringLiteral("COM4_Device")),
                 QStringLiteral("/dev/ttyUSB0"));
        // Puts the default back so the device setting does not outlive the test.
        setCustomerDisplayDevice(4, defaultCustomerDisplayDevice(4));
    }

    // A sale rung up in the sale dialog: the display is opened and cleared, shows every new total
    // and is cleared and released when the sale is saved.
    void saleShowsItsTotalsOnThePort() {
        PseudoTerminal pty;
        setUpDisplay(1, pty.slavePath());
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance());
        {
            TF_C_Consume dialog(member, SaleMode::Sale);
            // Opening the sale dialog sends a clear and a zero total, then shows its zero total
            // again.
            QCOMPARE(pty.read(), kClear + totalBytes("0") + totalBytes("0")); // prepared, then shown
            addByCode(dialog, kWater);
            // Each added line sends the new total, formatted by displayValueText from the dialog's
            // amount.
            QCOMPARE(pty.read(), totalBytes(qPrintable(displayValueText(dialog.amount()))));
            const Currency one = dialog.amount();
            addByCode(dialog, kWater);
            QVERIFY(dialog.amount() > one);
            QCOMPARE(pty.read(), totalBytes(qPrintable(displayValueText(dialog.amount()))));
            // F5 saves the sale with no message shown; the display then gets a clear and, on
            // closing, another.
            QTest::keyClick(&dialog, Qt::Key_F5);
            QCOMPARE(texts(), QStringList());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(pty.read(), kClear + kClear);
        }
        // Leaving the dialog's scope releases the port, and nothing more is written after it.
        QVERIFY(!customerDisplayOpen());
        QCOMPARE(pty.read(), QByteArray());
    }

    void missingDisplayIsSaidOnceForTwoSales() {
        const QString device = QStringLiteral("/nonexistent/ttyUSB0");
        // A device path that cannot exist makes every open fail.
        setUpDisplay(1, device);
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance());
        for (int sale = 0; sale < 2; ++sale) {
            TF_C_Consume dialog(member, SaleMode::Sale);
            addByCode(dialog, kWater);
            QCOMPARE(dialog.ordinaryLines().rowCount(), 1);
            // Rejecting drops each sale after one line, so the loop runs two separate sales; the
            // item is still added although the display cannot open.
            dialog.reject();
        }
        const QStringList shown = texts();
        // The failure is reported once for the whole run and names the device.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("客显端口 %1 无法打开：").arg(device)),
                 qPrintable(shown[0]));
        QVERIFY(shown[0].endsWith(QStringLiteral("。本次运行不再提示。")));
        // A further open still fails but shows no new text, since the notice has not been rearmed.
        QVERIFY(!COM_Open(1, kCustomerDisplayBaud));
        QCOMPARE(texts(), QStringList());
    }

    void unpluggedDisplayIsSaidOnceAndTheSaleGoesOn() {
        PseudoTerminal pty;
        setUpDisplay(1, pty.slavePath());
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance());
        TF_C_Consume dialog(member, SaleMode::Sale);
        addByCode(dialog, kWater);
        QCOMPARE(texts(), QStringList());
        // Unplugging after the first line makes the writes of the next lines fail in the middle of
        // the sale.
        pty.unplug();
        addByCode(dialog, kWater);
        addByCode(dialog, kWater);
        // Both later lines are still added, the write failure is reported only once with the
        // device's name, and saving still succeeds with a consume id.
        QCOMPARE(dialog.ordinaryLines().rowCount(), 3);
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("客显端口 %1 出错：").arg(pty.slavePath())),
                 qPrintable(shown[0]));
        QTest::keyClick(&dialog, Qt::Key_F5);
        QCOMPARE(texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.lastConsumeId().isEmpty());
    }

    void setupDialogOpensTheStoredPort() {
        PseudoTerminal pty;
        // The stored port is 10, to see that the dialog selects it and opens its device.
        setUpDisplay(10, pty.slavePath());
        TF_Set_KX dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("客显设置"));
        QStringList entries;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            entries << dialog.ComboBox1->itemText(i);
        // Entry 0 is no display and each other entry's index equals its port number; the tenth
        // port's entry reads CM10 as it stands.
        QCOMPARE(entries, (QStringList{"不使用客显", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
                                       "COM8", "COM9", "CM10"}));
        QCOMPARE(dialog.ComboBox1->currentIndex(), 10);
        QCOMPARE(dialog.ComboBox_Device->currentText(), pty.slavePath());
        QVERIFY(dialog.ComboBox_Device->isEditable());
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("0.00"));
        // Opening the dialog opens the stored port, which sends a clear, and the state label names
        // the device.
        QCOMPARE(pty.read(), kClear);
        QVERIFY(customerDisplayOpen());
        QVERIFY(dialog.Label_State->text().contains(pty.slavePath()));

        dialog.Edit1->setText(QStringLiteral("128.5"));
        // Test sends the typed value as a total to the open port.
        dialog.Button_Test->click();
        QCOMPARE(pty.read(), totalBytes("128.5"));

        // Esc closes without saving, and leaves the display clear and the port free.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Escape clears and releases the display but leaves the stored port as it was.
        QCOMPARE(pty.read(), kClear + kClear);
        QVERIFY(!customerDisplayOpen());
        QCOMPARE(customerDisplayPort(), 10);
        QCOMPARE(texts(), QStringList());
    }

    void choosingAPortOpensItBeforeSaving() {
        PseudoTerminal first, second, typed;
        // Port 2 is given the second device, then port 1 is stored with the first, so the dialog
        // opens on port 1 while port 2 still knows its device.
        setUpDisplay(2, second.slavePath());
        setUpDisplay(1, first.slavePath());
        TF_Set_KX dialog;
        QCOMPARE(first.read(), kClear);
        // Choosing port 2 fills in its device and opens it at once, which clears it, while the
        // stored port stays 1 until Save.
        dialog.ComboBox1->setCurrentIndex(2);
        QCOMPARE(dialog.ComboBox_Device->currentText(), second.slavePath());
        QCOMPARE(second.read(), kClear);
        QCOMPARE(customerDisplayPort(), 1); // not saved yet

        // A device typed in for the port is tried at once too, and the test goes to it.
        dialog.ComboBox_Device->setCurrentText(typed.slavePath());
        dialog.Edit1->setText(QStringLiteral("7"));
        dialog.Button_Test->click();
        QCOMPARE(typed.read(), kClear + totalBytes("7"));
        // Once another device is typed, the device chosen before gets nothing from the test.
        QCOMPARE(second.read(), QByteArray());

        // Saving stores port 2 with the typed device, clears and releases the display, and leaves
        // port 1's device and its display untouched.
        dialog.Button_Save->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(typed.read(), kClear + kClear);
        QVERIFY(!customerDisplayOpen());
        QCOMPARE(customerDisplayPort(), 2);
        QCOMPARE(customerDisplayDevice(2), typed.slavePath());
        QCOMPARE(customerDisplayDevice(1), first.slavePath());
        QCOMPARE(first.read(), QByteArray());
    }

    void savingNoDisplayStoresZeroAndTheSaleOpensNothing() {
        PseudoTerminal pty;
        setUpDisplay(1, pty.slavePath());
        {
            TF_Set_KX dialog;
            dialog.ComboBox1->setCurrentIndex(0);
            // With no display chosen the device field is disabled and Test has nothing to send to.
            QVERIFY(!dialog.ComboBox_Device->isEnabled());
            dialog.Button_Test->click(); // nothing to test
            dialog.Button_Save->click();
        }
        QCOMPARE(customerDisplayPort(), 0);
        QCOMPARE(pty.read(), kClear + kClear + kClear); // opened, then let go when no display was chosen
        // The calls made by the settings dialog are discarded so that only the sale's calls are
        // checked below.
        takeCustomerDisplayCalls();
        CheckoutMember member = test::checkoutMemberOf(memberWithBalance());
        {
            TF_C_Consume dialog(member, SaleMode::Sale);
            addByCode(dialog, kWater);
            dialog.reject();
        }
        // With port 0 stored, the sale writes nothing to the device that used to be set.
        QCOMPARE(pty.read(), QByteArray());
        // The sale still clears and closes the display it does not have, as it always does.
        const auto calls = takeCustomerDisplayCalls();
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.front().routine, QStringLiteral("COM_Data"));
        QCOMPARE(calls.last().routine, QStringLiteral("COM_Close"));
        QCOMPARE(texts(), QStringList());
    }

    void aDisplayThatCannotBeOpenedIsShownInTheDialog() {
        setUpDisplay(5, QStringLiteral("/nonexistent/ttyS4"));
        TF_Set_KX dialog;
        QVERIFY(!customerDisplayOpen());
        // The state label reports the failed open and names the device; the texts() call after it
        // discards whatever the failed open showed, so it cannot reach a later test's checks.
        QVERIFY2(dialog.Label_State->text().startsWith(QStringLiteral("无法打开 /nonexistent/ttyS4：")),
                 qPrintable(dialog.Label_State->text()));
        texts();
    }
};

QTEST_MAIN(CustomerDisplayTest)
#include "tst_customerdisplay.moc"

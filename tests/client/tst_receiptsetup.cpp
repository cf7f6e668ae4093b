// The receipt settings screen "打印设置" on a workstation folder of its own: what it shows from
// Sys_Setup.ini and writes back, the printer kinds, the refusals, the keys, the test print and
// the template link. No member server and no real printer: the spooler is a fake that lists queues.

#include "clientlink.h"
#include "devices/escpos.h"
#include "devices/rawprinter.h"
#include "rawjobrecorder.h"
#include "settings/receiptsetup.h"
#include "settings/settingsscreens.h"
#include "shell/filedialog.h"
#include "shell/panels.h"
#include "shell/receipts.h"
#include "shell/receiptsettings.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using devices::ReceiptSettings;
using ui::MessageBox;
using ui::Modal;

namespace {

// The item boxes by caption and the key each one writes.
const char* const kItemKeys[][2] = {
    {"标题一", "bt1"},      {"标题二", "bt2"},    {"流水单号", "lsdh"}, {"会员卡号", "hykh"},
    {"会员姓名", "hyxm"},   {"当前积分", "dqjf"}, {"卡内金额", "knye"}, {"商品编号", "G_id"},
    {"商品名称", "G_Name"}, {"单价", "Price"},    {"折扣", "Rebate"},   {"数量", "Amount"},
    {"总额", "sum"},        {"消费合计", "xfhj"}, {"消费备注", "xfbz"}, {"本次积分", "bcjf"},
    {"应付金额", "yfje"},   {"实付金额", "sfje"}, {"付款方式", "fkfs"}, {"操作员", "czy"},
    {"出单时间", "cdsj"},   {"结尾一", "jz1"},    {"结尾二", "jz2"}};
// Opens the 打印设置 screen, TFposxp, from settings panel button 9 in a temporary workstation folder,
// and checks through its widgets what it reads from and writes to the sysSetupIni2 file.
// ListedQueues stands in as the raw printer, so each test sets the printer list and any print by
// the screen aborts the run; only testPrintReachesTheChosenQueue swaps in a RawJobRecorder. init
// deletes the file and resets the queues, the Sys_Setup entry of Qx, the message records and the
// queued file names, so each test starts from what it writes with toFile. The assert keeps
// kItemKeys at one row per receiptsetup item.
static_assert(std::size(kItemKeys) == vs::client::receiptsetup::kItemCount);

// The spooler as the screen sees it: the queues it lists; nothing is ever printed.
struct ListedQueues : devices::RawPrinter {
    // What printers() reports: POS58 and Kitchen from init, replaced by single tests.
    QStringList queues;
    QStringList printers() override { return queues; }
    // qFatal ends the whole run, so a print the test did not route to a printTest hook or a
    // recorder cannot pass unnoticed.
    devices::RawPrintResult print(const QString&, const QString&, const QByteArray&) override {
        qFatal("the settings screen printed by itself");
    }
};

// Decodes the UTF-8 literals used for Chinese captions.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// The settings file in the workstation folder; init deletes it, and tests check that it is absent
// or put a folder in its place.
QString iniPath() {
    return sysSetupIni2().path();
}

// fromFile and toFile move whole ReceiptSettings through loadReceiptSettings and
// saveReceiptSettings, so tests compare complete structs.
ReceiptSettings fromFile() {
    return loadReceiptSettings(sysSetupIni2());
}

void toFile(const ReceiptSettings& s) {
    IniFile ini = sysSetupIni2();
    saveReceiptSettings(ini, s);
}

// Finds an item box by its visible caption; a caption not on screen stops the run with qFatal.
QCheckBox* itemBox(TFposxp& d, const QString& caption) {
    for (QCheckBox* b : d.CheckBox_Items)
        if (b->text() == caption) return b;
    qFatal("no item box %s", qPrintable(caption));
}

// Opens the screen from settings button 9 and plays the operator on it; the dialog's result.
int openFromPanel(std::function<void(TFposxp&)> play) {
    // Stays -1 unless the play ran. The pendingHandlers check catches a screen that never opened,
    // since its handler would still be queued.
    int result = -1;
    Modal::setNextHandler(test::playOn<TFposxp>([&](TFposxp& d) {
        play(d);
        result = d.result();
    }));
    runPanelButton(PanelId::Settings, 9, nullptr);
    if (Modal::pendingHandlers() != 0) qFatal("the receipt settings did not open");
    return result;
}

} // namespace

class ReceiptSetupTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir station;
    // Installed for the whole run, reinstalled after the recorder test and removed in
    // cleanupTestCase.
    ListedQueues spooler;

    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(station.isValid());
        setWorkstationDir(station.path());
        MessageBox::setTestMode(true);
        devices::setRawPrinter(&spooler);
        registerSettingsScreens();
    }

    // Removing the file means a test without toFile sees the screen's defaults, such as every item
    // box on.
    void init() {
        QFile::remove(iniPath());
        spooler.queues = QStringList{QStringLiteral("POS58"), QStringLiteral("Kitchen")};
        Qx[int(RightArea::Sys_Setup)] = QString(10, u'1');
        MessageBox::takeRecords();
        ui::clearFileNames();
    }

    void cleanupTestCase() { devices::setRawPrinter(nullptr); }

    // Counting from 0, place 6 of the Sys_Setup entry decides button 9. 1111110111 has '0' there
    // and brings only the no-rights message, so no handler is queued; 0000001000, with only that
    // place '1', opens the screen titled 打印设置.
    void button9NeedsTheReceiptRight() {
        Qx[int(RightArea::Sys_Setup)] = QStringLiteral("1111110111");
        runPanelButton(PanelId::Settings, 9, nullptr);
        QCOMPARE(texts(), QStringList{q("您没有权限操作该功能！")});

        Qx[int(RightArea::Sys_Setup)] = QStringLiteral("0000001000");
        QString title;
        openFromPanel([&](TFposxp& d) { title = d.windowTitle(); });
        QCOMPARE(title, q("打印设置"));
        QCOMPARE(texts(), QStringList());
    }

    // Every key goes file -> controls, then controls -> file, through the operator's hands.
    void everySettingRoundTripsThroughTheFile() {
        // Every field gets a set value and every second item switch (0, 2, 4, …) is turned off, so
        // each control is seen to load its own key.
        ReceiptSettings saved;
        saved.qydyj_YN = true;
        saved.dyfs = 1;
        saved.printer_name = QStringLiteral("Kitchen");
        saved.kd = 1;
        saved.p_sl = QStringLiteral("3");
        saved.blankline = QStringLiteral("12");
        saved.C1_name = q("会员消费");
        saved.C2_name = q("欢迎光临");
        saved.F1_name = q("谢谢惠顾");
        saved.F2_name = q("电话 123");
        saved.CheckBox25 = true;
        saved.AdvEdit11 = QStringLiteral("/pics/logo.bmp");
        saved.CheckBox26 = true;
        saved.AdvEdit12 = QStringLiteral("/pics/qr.jpg");
        for (std::size_t i = 0; i < receiptsetup::kItemCount; i += 2)
            saved.items.*receiptsetup::itemSwitches()[i].item = false;
        toFile(saved);
        // qx is written straight into section F_xp. With no control for it, it must come through
        // the save unchanged.
        sysSetupIni2().writeBool(QStringLiteral("F_xp"), QStringLiteral("qx"), false);
        saved.qx = false;

        ReceiptSettings expected;
        const int result = openFromPanel([&](TFposxp& d) {
            QVERIFY(d.CheckBox_Print->isChecked());
            QCOMPARE(d.ComboBox_Kind->currentText(), q("POS打印机"));
            QCOMPARE(d.ComboBox_Printer->currentText(), QStringLiteral("Kitchen"));
            QCOMPARE(d.ComboBox_Width->currentText(), QStringLiteral("76mm"));
            QCOMPARE(d.Edit_Copies->text(), QStringLiteral("3"));
            QCOMPARE(d.Edit_BlankLines->text(), QStringLiteral("12"));
            QCOMPARE(d.Edit_Title1->text(), saved.C1_name);
            QCOMPARE(d.Edit_Footer2->text(), saved.F2_name);
            QVERIFY(d.CheckBox_Logo->isChecked() && d.Edit_LogoPath->isEnabled());
            QCOMPARE(d.Edit_QrPath->text(), saved.AdvEdit12);
            QVERIFY(!itemBox(d, q("标题一"))->isChecked());
            QVERIFY(itemBox(d, q("标题二"))->isChecked());
            // settingsOnScreen equals the saved struct, so every control shows its key: kd 1
            // appears as 76mm and dyfs 1 as POS打印机.
            QCOMPARE(d.settingsOnScreen(), saved);

            // Each control is then changed by hand: copies by backspace and 2, blank lines retyped
            // as 0, each text given a '!', the QR path typed on, every item box clicked to flip
            // it, and the kind set back to ordinary last.
            d.CheckBox_Print->setChecked(false);
            d.ComboBox_Printer->setCurrentIndex(d.ComboBox_Printer->findText(QStringLiteral("POS58")));
            d.ComboBox_Width->setCurrentIndex(0);
            QTest::keyClicks(d.Edit_Copies, QStringLiteral("\b2"));
            d.Edit_BlankLines->clear();
            QTest::keyClicks(d.Edit_BlankLines, QStringLiteral("0"));
            for (QLineEdit* e : {d.Edit_Title1, d.Edit_Title2, d.Edit_Footer1, d.Edit_Footer2})
                e->setText(e->text() + QStringLiteral("!"));
            d.CheckBox_Logo->setChecked(false); // its file is written empty
            QTest::keyClicks(d.Edit_QrPath, QStringLiteral("x"));
            for (QCheckBox* b : d.CheckBox_Items)
                b->click();
            d.ComboBox_Kind->setCurrentIndex(0);
            d.Button_Save->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, q("提示"));
        QCOMPARE(shown[0].text, q("保存成功！"));

        // After the save every field is edited or flipped. AdvEdit11 is empty because the unticked
        // logo box writes an empty path, and the printer POS58 is kept though the kind is
        // ordinary.
        expected.qydyj_YN = false;
        expected.dyfs = 0;
        expected.printer_name = QStringLiteral("POS58");
        expected.kd = 0;
        expected.p_sl = QStringLiteral("2");
        expected.blankline = QStringLiteral("0");
        expected.C1_name = saved.C1_name + u'!';
        expected.C2_name = saved.C2_name + u'!';
        expected.F1_name = saved.F1_name + u'!';
        expected.F2_name = saved.F2_name + u'!';
        expected.CheckBox25 = false;
        expected.AdvEdit11 = QString();
        expected.CheckBox26 = true;
        expected.AdvEdit12 = saved.AdvEdit12 + u'x';
        // Each item switch is the opposite of the saved one, since every box was clicked once.
        for (const auto& s : receiptsetup::itemSwitches())
            expected.items.*s.item = !(saved.items.*s.item);
        expected.qx = false; // no screen writes the drawer switch
        QCOMPARE(fromFile(), expected);
    }

    // The box of each caption writes the key the receipt reads for that item.
    void eachItemBoxWritesItsKey_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        for (const auto& row : kItemKeys)
            QTest::newRow(row[1]) << q(row[0]) << QString::fromLatin1(row[1]);
    }
    // From a fresh file every box is on. Turning one off and calling save() writes every key of
    // kItemKeys into section printer, with only that one false.
    void eachItemBoxWritesItsKey() {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        openFromPanel([&](TFposxp& d) {
            QCOMPARE(d.GroupBox_Items->title(), q("消费小票内容设计(使用POS打印机可用)"));
            for (QCheckBox* b : d.CheckBox_Items)
                QVERIFY2(b->isChecked(), qPrintable(b->text())); // every item is on by default
            itemBox(d, caption)->setChecked(false);
            d.save();
        });
        const IniFile ini = sysSetupIni2();
        const QStringList keys = ini.keys(QStringLiteral("printer"));
        for (const auto& row : kItemKeys) {
            const QString k = QString::fromLatin1(row[1]);
            QVERIFY2(keys.contains(k), row[1]);
            // readBool falls back to true, so a missing key would read as on; the contains check
            // above keeps that from passing.
            QCOMPARE(ini.readBool(QStringLiteral("printer"), k, true), k != key);
        }
    }

    void printerKindShowsAndResizes_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pos");
        QTest::addColumn<int>("height");
        QTest::newRow("to POS") << 0 << 1 << true << 600;
        QTest::newRow("to ordinary") << 1 << 0 << false << 200;
    }
    // The file's dyfs sets the opening height: 600 for POS and 200 for ordinary. Switching the
    // kind shows or hides the printer list, item group, width and design link, changes the printer
    // label and resizes the dialog. It is then centred vertically in the available area: y = top +
    // (area height - height) / 2, e.g. 0 + (1000 - 600) / 2 = 200.
    void printerKindShowsAndResizes() {
        QFETCH(int, from);
        QFETCH(int, kind);
        QFETCH(bool, pos);
        QFETCH(int, height);
        ReceiptSettings s;
        s.dyfs = from;
        toFile(s);
        openFromPanel([&](TFposxp& d) {
            QCOMPARE(d.height(), from == 1 ? 600 : 200);
            d.ComboBox_Kind->setCurrentIndex(kind);
            QCOMPARE(d.ComboBox_Printer->isHidden(), !pos);
            QCOMPARE(d.ComboBox_Printer->isEnabled(), pos);
            QCOMPARE(d.GroupBox_Items->isVisibleTo(&d), pos);
            QCOMPARE(d.ComboBox_Width->isVisibleTo(&d), pos);
            QCOMPARE(d.Label_Design->isHidden(), pos);
            QVERIFY(d.Label_Design->text().contains(q("点击设计小票")));
            QCOMPARE(d.Label_Printer->text() == q("自设计小票样式，只支持普通打印机"), !pos);
            QCOMPARE(d.height(), height);
            const QRect area = d.screen()->availableGeometry();
            QCOMPARE(d.y(), area.top() + (area.height() - height) / 2);
        });
    }

    // What stops a save: the message, the field that gets the focus; nothing is written.
    void refusalsKeepTheFileAndTheScreen_data() {
        // Each row gives the expected message, the key of the field that should get focus, and the
        // edit that makes the screen refuse.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::function<void(TFposxp&)>>("edit");
        using F = std::function<void(TFposxp&)>;
        QTest::newRow("logo without file")
            << q("请选择要打印的图片！") << QStringLiteral("logo") << F([](TFposxp& d) {
                   d.CheckBox_Logo->setChecked(true);
                   d.CheckBox_QrCode->setChecked(true); // the logo is said first
               });
        QTest::newRow("QR code without file")
            << q("请选择要打印的二维码图片！") << QStringLiteral("qr") << F([](TFposxp& d) {
                   d.CheckBox_Logo->setChecked(true);
                   d.Edit_LogoPath->setText(QStringLiteral("/pics/logo.bmp"));
                   d.CheckBox_QrCode->setChecked(true);
                   // A path of spaces counts as no file.
                   d.Edit_QrPath->setText(QStringLiteral("   "));
               });
        // 0 copies is outside 1 to 9, and 51 blank lines is outside 0 to 50.
        QTest::newRow("no copies") << q("打印份数必须是1到9之间的整数！") << QStringLiteral("copies")
                                   << F([](TFposxp& d) { d.Edit_Copies->setText(QStringLiteral("0")); });
        QTest::newRow("too many blank lines")
            << q("结尾空行数必须是0到50之间的整数！") << QStringLiteral("lines")
            << F([](TFposxp& d) { d.Edit_BlankLines->setText(QStringLiteral("51")); });
        QTest::newRow("POS receipts without a printer")
            << q("请选择POS打印机！") << QStringLiteral("printer") << F([](TFposxp& d) {
                   // An empty printer list with receipts on is refused while the kind is POS,
                   // which the file's dyfs 1 makes it.
                   d.ComboBox_Printer->clear();
                   d.CheckBox_Print->setChecked(true);
               });
    }
    void refusalsKeepTheFileAndTheScreen() {
        QFETCH(QString, message);
        QFETCH(QString, field);
        QFETCH(std::function<void(TFposxp&)>, edit);
        ReceiptSettings s;
        s.dyfs = 1;
        // dyfs 1 puts the POS controls in use when each edit runs.
        toFile(s);
        int printed = 0;
        const int result = openFromPanel([&](TFposxp& d) {
            d.printTest = [&](const ReceiptSettings&) { ++printed; };
            edit(d);
            // The hook counts calls, so printed staying 0 shows the test print was refused before
            // it ran. F5 then tries the save, giving the same message a second time.
            d.Button_TestPrint->click(); // the test print is refused alike
            QTest::keyClick(&d, Qt::Key_F5);
            const QMap<QString, QWidget*> fields{{QStringLiteral("logo"), d.Edit_LogoPath},
                                                 {QStringLiteral("qr"), d.Edit_QrPath},
                                                 {QStringLiteral("copies"), d.Edit_Copies},
                                                 {QStringLiteral("lines"), d.Edit_BlankLines},
                                                 {QStringLiteral("printer"), d.ComboBox_Printer}};
            // After the second refusal, focus rests on the field the row names.
            QCOMPARE(d.focusWidget(), fields.value(field));
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(texts(), (QStringList{message, message}));
        QCOMPARE(printed, 0);
        // The dialog ends rejected and the file is exactly what toFile wrote.
        QCOMPARE(fromFile(), s);
    }

    // A hand-edited file never opens the screen with counts it would refuse.
    void storedCountsAreShownInRange_data() {
        // Shown values are trimmed and clamped: " 2 " shows as 2, 20 copies as 9, 80 lines as 50,
        // 0 copies as 1 and -3 lines as 0. Text that is not a number, or no text, gives 1 copy and
        // 8 lines.
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("shownCopies");
        QTest::addColumn<QString>("shownLines");
        QTest::newRow("as stored") << QStringLiteral(" 2 ") << QStringLiteral("0") << QStringLiteral("2")
                                   << QStringLiteral("0");
        QTest::newRow("no numbers") << QStringLiteral("two") << QString() << QStringLiteral("1")
                                    << QStringLiteral("8");
        QTest::newRow("too high") << QStringLiteral("20") << QStringLiteral("80") << QStringLiteral("9")
                                  << QStringLiteral("50");
        QTest::newRow("too low") << QStringLiteral("0") << QStringLiteral("-3") << QStringLiteral("1")
                                 << QStringLiteral("0");
    }
    void storedCountsAreShownInRange() {
        QFETCH(QString, copies);
        QFETCH(QString, lines);
        QFETCH(QString, shownCopies);
        QFETCH(QString, shownLines);
        ReceiptSettings s;
        s.p_sl = copies;
        s.blankline = lines;
        toFile(s);
        openFromPanel([&](TFposxp& d) {
            QCOMPARE(d.Edit_Copies->text(), shownCopies);
            QCOMPARE(d.Edit_BlankLines->text(), shownLines);
            // Saving at once writes the shown values back, replacing what was stored.
            d.save();
        });
        QCOMPARE(texts(), QStringList{q("保存成功！")});
        QCOMPARE(fromFile().p_sl, shownCopies);
        QCOMPARE(fromFile().blankline, shownLines);
    }

    // The list shows what the spooler has now and keeps a saved printer it no longer lists; the
    // name saved is the entry's, or the part after " on ".
    void printerListAndSavedName_data() {
        QTest::addColumn<QStringList>("queues");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("listed") << QStringList{QStringLiteral("POS58"), QStringLiteral("Kitchen")}
                                << QStringLiteral("Kitchen")
                                << QStringList{QStringLiteral("POS58"), QStringLiteral("Kitchen")}
                                << QStringLiteral("Kitchen");
        // A saved queue that is no longer listed is shown first with （未找到） appended, yet saved
        // under its plain name.
        QTest::newRow("saved but gone")
            << QStringList{QStringLiteral("POS58")} << QStringLiteral("Bar")
            << QStringList{q("Bar（未找到）"), QStringLiteral("POS58")} << QStringLiteral("Bar");
        QTest::newRow("nothing listed") << QStringList{} << QStringLiteral("Bar")
                                        << QStringList{q("Bar（未找到）")} << QStringLiteral("Bar");
        // An entry of the form "name on USB001" writes only USB001.
        QTest::newRow("name on a port")
            << QStringList{QStringLiteral("EPSON TM-T58 on USB001")} << QString()
            << QStringList{QStringLiteral("EPSON TM-T58 on USB001")} << QStringLiteral("USB001");
        // No queues and no saved name leave the list empty and write an empty name.
        QTest::newRow("none at all") << QStringList{} << QString() << QStringList{} << QString();
    }
    void printerListAndSavedName() {
        QFETCH(QStringList, queues);
        QFETCH(QString, saved);
        QFETCH(QStringList, shown);
        QFETCH(QString, written);
        spooler.queues = queues;
        ReceiptSettings s;
        // dyfs 1 puts the printer list in use; save() is called directly rather than through the
        // button.
        s.dyfs = 1;
        s.printer_name = saved;
        toFile(s);
        openFromPanel([&](TFposxp& d) {
            QStringList entries;
            for (int i = 0; i < d.ComboBox_Printer->count(); ++i)
                entries << d.ComboBox_Printer->itemText(i);
            QCOMPARE(entries, shown);
            d.save();
        });
        QCOMPARE(texts(), QStringList{q("保存成功！")});
        QCOMPARE(fromFile().printer_name, written);
    }

    void unwritableFileSaysSaveFailed() {
        // A folder made at the file's path after the screen opened makes the save fail: one 提示
        // message starting 保存失败！ appears, and the dialog is not accepted.
        const int result = openFromPanel([&](TFposxp& d) {
            // The file cannot be written once a folder stands in its place.
            QVERIFY(QDir().mkdir(iniPath()));
            d.Edit_Title1->setText(q("会员消费"));
            d.Button_Save->click();
        });
        // Removed before the checks, so a failed check cannot leave a folder that init's
        // QFile::remove would not delete.
        QVERIFY(QDir().rmdir(iniPath()));
        QCOMPARE(result, int(QDialog::Rejected)); // the screen stays open
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, q("提示"));
        QVERIFY2(shown[0].text.startsWith(q("保存失败！")), qPrintable(shown[0].text));
    }

    void leavingWritesNothing_data() {
        QTest::addColumn<std::function<void(TFposxp&)>>("leave");
        using F = std::function<void(TFposxp&)>;
        QTest::newRow("Esc") << F([](TFposxp& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        QTest::newRow("F4") << F([](TFposxp& d) { QTest::keyClick(&d, Qt::Key_F4); });
        QTest::newRow("退出") << F([](TFposxp& d) { d.Button_Exit->click(); });
    }
    // Esc, F4 and 退出 each reject the dialog after an edit, with no message and no file created;
    // the connect catches rejected before the play returns.
    void leavingWritesNothing() {
        QFETCH(std::function<void(TFposxp&)>, leave);
        bool closed = false;
        openFromPanel([&](TFposxp& d) {
            connect(&d, &QDialog::rejected, [&] { closed = true; });
            d.Edit_Title1->setText(q("会员消费"));
            leave(d);
        });
        QVERIFY(closed);
        QCOMPARE(texts(), QStringList());
        QVERIFY(!QFile::exists(iniPath()));
    }

    void enterMovesOnAndSavesInTheLastFooter() {
        ReceiptSettings s;
        s.dyfs = 1;
        toFile(s);
        // Return moves to the next field: Title1 to Title2 and the logo box to the QR box. Enter
        // on the last item box goes to Footer1, and Return in Footer1 goes to Footer2 without
        // saving; only Return in Footer2 saves and accepts.
        const int result = openFromPanel([&](TFposxp& d) {
            QTest::keyClick(d.Edit_Title1, Qt::Key_Return);
            QCOMPARE(d.focusWidget(), d.Edit_Title2);
            // The picture's file is skipped while its box is off.
            QTest::keyClick(d.CheckBox_Logo, Qt::Key_Return);
            QCOMPARE(d.focusWidget(), d.CheckBox_QrCode);
            QTest::keyClick(d.CheckBox_Items.back(), Qt::Key_Enter);
            QCOMPARE(d.focusWidget(), d.Edit_Footer1);
            QTest::keyClick(d.Edit_Footer1, Qt::Key_Return);
            QCOMPARE(d.focusWidget(), d.Edit_Footer2);
            QVERIFY(d.result() != QDialog::Accepted);
            d.Edit_Footer2->setText(q("谢谢惠顾"));
            QTest::keyClick(d.Edit_Footer2, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(texts(), QStringList{q("保存成功！")});
        QCOMPARE(fromFile().F2_name, q("谢谢惠顾"));
    }

    void pictureBoxesOpenTheirFilesAndBrowse() {
        ReceiptSettings s;
        s.dyfs = 1;
        toFile(s);
        // Both path edits and browse buttons start disabled, and ticking a box enables only its
        // own pair. A browse click takes the next name queued with setNextFileName, an empty name
        // leaves the edit as it was, and every queued name must be used.
        openFromPanel([&](TFposxp& d) {
            QCOMPARE(d.Label_PictureNote->text(),
                     q("图片像素不能超过500*500。二维码图片可由第三方软件生成。"));
            QVERIFY(!d.Edit_LogoPath->isEnabled() && !d.Button_BrowseLogo->isEnabled());
            QVERIFY(!d.Edit_QrPath->isEnabled() && !d.Button_BrowseQr->isEnabled());
            d.CheckBox_QrCode->click();
            QVERIFY(d.Edit_QrPath->isEnabled() && d.Button_BrowseQr->isEnabled());
            QVERIFY(!d.Edit_LogoPath->isEnabled());
            ui::setNextFileName(QStringLiteral("/pics/qr.jpg"));
            d.Button_BrowseQr->click();
            QCOMPARE(d.Edit_QrPath->text(), QStringLiteral("/pics/qr.jpg"));
            ui::setNextFileName(QString()); // cancelled: the file stays
            d.Button_BrowseQr->click();
            QCOMPARE(d.Edit_QrPath->text(), QStringLiteral("/pics/qr.jpg"));
            d.CheckBox_Logo->click();
            ui::setNextFileName(QStringLiteral("/pics/logo.bmp"));
            d.Button_BrowseLogo->click();
            QCOMPARE(d.Edit_LogoPath->text(), QStringLiteral("/pics/logo.bmp"));
            QCOMPARE(d.Edit_QrPath->text(), QStringLiteral("/pics/qr.jpg"));
        });
        QCOMPARE(ui::pendingFileNames(), 0);
    }

    // The test print takes the settings as they are on screen, unsaved; the file stays as it was.
    void testPrintTakesTheScreenNotTheFile() {
        ReceiptSettings saved;
        saved.qydyj_YN = true;
        saved.dyfs = 1;
        saved.printer_name = QStringLiteral("POS58");
        toFile(saved);
        QList<ReceiptSettings> printed;
        ReceiptSettings onScreen;
        // The file says POS58. On screen the queue becomes Kitchen, title one changes and the
        // card-number item goes off, and the printTest hook gets exactly settingsOnScreen() once.
        openFromPanel([&](TFposxp& d) {
            d.printTest = [&](const ReceiptSettings& s) { printed.append(s); };
            d.ComboBox_Printer->setCurrentIndex(d.ComboBox_Printer->findText(QStringLiteral("Kitchen")));
            d.Edit_Title1->setText(q("测试小票"));
            itemBox(d, q("会员卡号"))->setChecked(false);
            d.Button_TestPrint->click();
            onScreen = d.settingsOnScreen();
        });
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0], onScreen);
        QCOMPARE(printed[0].printer_name, QStringLiteral("Kitchen"));
        QCOMPARE(printed[0].C1_name, q("测试小票"));
        QVERIFY(!printed[0].items.hykh);
        QCOMPARE(fromFile(), saved);
        QCOMPARE(texts(), QStringList());
    }

    // With its own hook the test print goes out as a raw job on the queue chosen on screen.
    void testPrintReachesTheChosenQueue() {
        ReceiptSettings saved;
        saved.qydyj_YN = true;
        saved.dyfs = 1;
        saved.printer_name = QStringLiteral("POS58");
        toFile(saved);
        // Takes the raw printer's place, so without a printTest override the button's job reaches
        // it.
        test::RawJobRecorder recorder;
        openFromPanel([&](TFposxp& d) {
            d.Edit_Title1->setText(q("本店试打"));
            d.Button_TestPrint->click();
        });
        // Puts the listing fake back before any check can end the test early.
        devices::setRawPrinter(&spooler);
        QCOMPARE(recorder.jobs.size(), std::size_t(1));
        QCOMPARE(recorder.jobs[0].queue, QStringLiteral("POS58")); // kept though not listed now
        QCOMPARE(recorder.jobs[0].name, QStringLiteral("POS_Print"));
        // Title one and the sample card number 88888888 appear in the job in the form
        // toPrinterText gives them.
        QVERIFY(recorder.jobs[0].bytes.contains(devices::escpos::toPrinterText(q("本店试打"))));
        QVERIFY(recorder.jobs[0].bytes.contains(devices::escpos::toPrinterText(q("会员卡号:88888888"))));
        QCOMPARE(texts(), QStringList());
    }

    // The design link of the ordinary kind goes to the PrintPOS template through the openDocument
    // hook. A missing file brings 找不到小票模板文件： plus the path and opens nothing; once an empty file
    // exists, it opens its local-file URL with no message. The file is removed at the end so later
    // runs find none.
    void designLinkOpensTheTemplate() {
        const QString path = receiptTemplatePath(QStringLiteral("PrintPOS"));
        QList<QUrl> opened;
        auto play = [&](TFposxp& d) {
            d.openDocument = [&](const QUrl& url) {
                opened.append(url);
                return true;
            };
            d.ComboBox_Kind->setCurrentIndex(0);
            emit d.Label_Design->linkActivated(QStringLiteral("design"));
        };
        QFile::remove(path);
        openFromPanel(play);
        QCOMPARE(opened, QList<QUrl>());
        QCOMPARE(texts(), QStringList{q("找不到小票模板文件：") + path});

        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        openFromPanel(play);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(texts(), QStringList());
        QVERIFY(QFile::remove(path));
    }
};

QTEST_MAIN(ReceiptSetupTest)
#include "tst_receiptsetup.moc"

// The goods import: rows of the shop's template read from real workbooks (saved by LibreOffice
// Calc) become goods packets; the dialog sends them to a real member server (demo shop).

#include "clientlink.h"
#include "common/sqlquote.h"
#include "goods/goodsimport.h"
#include "shell/filedialog.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using namespace vs::client::goodsimport;
using ui::MessageBox;
using ui::Modal;

namespace {

// Fixtures are found relative to this source file through __FILE__, so the path does not depend on
// the working directory.
QString fixture(const char* name) {
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .filePath(QStringLiteral("../fixtures/spreadsheets/") + QString::fromUtf8(name));
}

sheets::Sheet goodsSheet(const char* file) {
    // The workbook must hold at least one sheet, as first() is taken without a check.
    return sheets::readWorkbook(fixture(file)).first();
}

// Turns a brace list into one sheet row, so rows that mix text and numbers can be written inline.
QList<QVariant> row(std::initializer_list<QVariant> cells) {
    return QList<QVariant>(cells);
}

// The fixtures' goods sheet: four rows to import (the fifth has no code and ends the import).
const QStringList kImportedCodes{"10001", "10002", "10003", "10004"};

// Holds what one dialog run saw: the import log lines, whether the next button was enabled, how
// many preview rows the file gave, and every message box text.
struct DialogRun {
    QStringList log;
    bool nextEnabled = false;
    int previewRows = 0;
    QStringList shown;
};

// Opens the import dialog, chooses the file and, when "下一步" is enabled, imports.
DialogRun runDialog(const QString& path) {
    DialogRun run;
    // The handler is called with the dialog that importGoods opens, and its return value becomes
    // the dialog's result. It captures run by reference, which stays alive until importGoods
    // returns.
    Modal::setNextHandler([&](QDialog& d) {
        // The path is set before btnFile is clicked, so it is in place when the button asks for a
        // file.
        ui::setNextFileName(path);
        d.findChild<QPushButton*>(QStringLiteral("btnFile"))->click();
        auto* next = d.findChild<QPushButton*>(QStringLiteral("btnNext"));
        run.nextEnabled = next->isEnabled();
        run.previewRows = d.findChild<QTableWidget*>(QStringLiteral("preview"))->rowCount();
        // A refused file ends the run as a rejected dialog, and the log is left empty.
        if (!run.nextEnabled) return int(QDialog::Rejected);
        next->click();
        // The log is read only after next is clicked, so by this point the import has run; it is
        // split into one entry per line.
        run.log = d.findChild<QPlainTextEdit*>(QStringLiteral("memoLog"))->toPlainText().split(u'\n');
        d.findChild<QPushButton*>(QStringLiteral("btnDone"))->click();
        return d.result();
    });
    // Init puts message boxes in test mode, so takeRecords collects what the dialog showed without
    // anything blocking.
    importGoods(nullptr);
    for (const auto& r : MessageBox::takeRecords())
        run.shown << r.text;
    return run;
}

} // namespace

class GoodsImportTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    // Deletes the four fixture codes so an import starts on a server without them. Each code is
    // quoted with sqlQuote before it goes into the IN list.
    void dropImportedGoods() {
        QStringList quoted;
        for (const QString& code : kImportedCodes)
            quoted << vs::sqlQuote(code);
        QVERIFY(Exec_SQL(QStringLiteral("delete from Goods where G_id in (%1)").arg(quoted.join(u','))));
    }

private Q_SLOTS:
    // One admin link, made once for all tests, carries every server call below.
    void initTestCase() { QVERIFY(shop.linkAsAdmin()); }
    void init() {
        MessageBox::setTestMode(true);
        // Empties any records left by the previous test, so each test sees only its own messages.
        MessageBox::takeRecords();
    }

    void rowsStopAtTheFirstEmptyCode_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "goods.xlsx";
        QTest::newRow("xls") << "goods.xls";
    }
    // Both file formats must give the same codes. cellText and trimmed turn numeric cells and
    // space-padded text into the same strings.
    void rowsStopAtTheFirstEmptyCode() {
        QFETCH(QString, file);
        const auto rows = importRows(goodsSheet(file.toUtf8().constData()));
        QStringList codes;
        for (const auto& r : rows)
            codes << sheets::cellText(r.value(0)).trimmed();
        QCOMPARE(codes, kImportedCodes);
    }

    void emptySecondRowImportsNothing() {
        // The first row is the header. The second row has only spaces as its code, which counts as
        // empty, so reading stops there and even the valid 10001 row after it is never read.
        sheets::Sheet sheet{QStringLiteral("spxx"),
                            {row({"商品编号"}), row({QStringLiteral("  "), "名称"}), row({"10001", "可乐"})}};
        const auto rows = importRows(sheet);
        QVERIFY(rows.isEmpty());
        // With no rows, runImport still writes the start line and the summary with zero counts.
        const ImportResult result =
            runImport(rows, "admin", "总店", [](const DataSet&) { return QString(); });
        QCOMPARE(result.succeeded, 0);
        QCOMPARE(result.failed, 0);
        QCOMPARE(result.log, QStringList({QStringLiteral("开始导入数据"),
                                          QStringLiteral("导入商品完成；导入成功0个，导入失败0个")}));
    }

    // Row index r holds the number r. Index 0 is the header, and reading stops after sheet row
    // 65535, so indexes 1 to 65534 are read: 65534 rows, the last holding 65534.
    void rowsEndAtSheetRow65535() {
        sheets::Sheet sheet{QStringLiteral("spxx"), {}};
        for (int r = 0; r < 70000; ++r)
            sheet.rows.append(row({double(r)}));
        const auto rows = importRows(sheet);
        QCOMPARE(rows.size(), 65534); // sheet rows 2..65535
        QCOMPARE(sheets::cellText(rows.last().first()), QStringLiteral("65534"));
    }

    void onlyASheetNamedSpxxFirstIsAccepted() {
        QCOMPARE(workbookProblem(sheets::readWorkbook(fixture("goods.xlsx"))), QString());
        QCOMPARE(workbookProblem(sheets::readWorkbook(fixture("wrongsheet.xlsx"))),
                 QStringLiteral("打开失败，该文件不是本系统的Excel文件"));
        // An empty list of sheets gets the same refusal as a workbook built on another template.
        QCOMPARE(workbookProblem({}), QStringLiteral("打开失败，该文件不是本系统的Excel文件"));
    }

    void rowBecomesANewEnabledGoods_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        // Each expected money value is parsed into a Currency, so the packet's values are compared
        // as Currency rather than as text.
        const auto money = [](const char* text) {
            return QVariant::fromValue(Currency::parseOrThrow(QString::fromUtf8(text)));
        };
        QTest::newRow("code trimmed") << "G_id" << QVariant(QStringLiteral("10002"));
        QTest::newRow("name") << "G_Name" << QVariant(QStringLiteral("矿泉水"));
        QTest::newRow("sort trimmed") << "G_Sort" << QVariant(QStringLiteral("饮料"));
        QTest::newRow("unit") << "G_Unit" << QVariant(QStringLiteral("瓶"));
        QTest::newRow("short code left to the server") << "G_Shorthand" << QVariant(QString());
        QTest::newRow("stock goods") << "Stock_State" << QVariant(0);
        QTest::newRow("empty purchase price") << "P_Price" << money("0");
        QTest::newRow("sale price") << "S_Price" << money("2");
        QTest::newRow("no discount") << "S_Rebate" << money("1");
        QTest::newRow("no special price") << "Price_State" << QVariant(false);
        QTest::newRow("special price 0") << "Special_offer" << money("0");
        QTest::newRow("no first day") << "Date_Time1" << QVariant(QString());
        QTest::newRow("no points") << "Special_Goods" << QVariant(false);
        QTest::newRow("no exchange") << "Exchange_State" << QVariant(false);
        QTest::newRow("empty quantity") << "S_Amount" << money("0");
        QTest::newRow("cost 0") << "Cost_Price" << money("0");
        QTest::newRow("enabled") << "G_State" << QVariant(true);
        QTest::newRow("no barcode") << "G_TM" << QVariant(QString());
        QTest::newRow("new goods") << "zt" << QVariant(0);
        QTest::newRow("operator") << "U_Name" << QVariant(QStringLiteral("张三"));
        QTest::newRow("branch") << "C_Name" << QVariant(QStringLiteral("总店"));
    }
    void rowBecomesANewEnabledGoods() {
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // Index 1 is the second goods row of the sheet, and each data row checks one of its
        // fields. The field count of 25 fixes exactly which columns the packet carries.
        const auto rows = importRows(goodsSheet("goods.xls"));
        // The operator and branch passed here come back as U_Name and C_Name.
        DataSet packet = rowPacket(rows.at(1), QStringLiteral("张三"), QStringLiteral("总店"));
        QCOMPARE(packet.rowCount(), 1);
        QCOMPARE(packet.fieldCount(), 25); // no editor-only fields
        QCOMPARE(packet.value(0, field), expected);
    }

    void numbersComeFromTheirCells() {
        const auto rows = importRows(goodsSheet("goods.xlsx"));
        DataSet first = rowPacket(rows.at(0), "admin", "总店");
        QCOMPARE(first.value(0, u"P_Price").value<Currency>(), Currency::parseOrThrow(u"2.5"));
        QCOMPARE(first.value(0, u"S_Price").value<Currency>(), Currency::parseOrThrow(u"3.5"));
        // S_Amount is held as a Currency, so the quantity cell 100 compares equal to
        // fromYuan(100).
        QCOMPARE(first.value(0, u"S_Amount").value<Currency>(), Currency::fromYuan(100));
        QCOMPARE(first.value(0, u"G_TM").toString(), QStringLiteral("6901234567890"));
        QCOMPARE(first.value(0, u"G_Bz").toString(), QStringLiteral("冰镇"));
        DataSet third = rowPacket(rows.at(2), "admin", "总店");
        QCOMPARE(third.value(0, u"G_id").toString(), QStringLiteral("10003")); // typed as a number
        QCOMPARE(third.value(0, u"S_Price").value<Currency>(), Currency::parseOrThrow(u"6.8"));
    }

    void aFailingRowIsLoggedAndTheOthersGoOn() {
        // Each row fails in its own way. The second has "abc" in its fifth cell, the purchase
        // price column; the third gets a refusal string; the fourth throws. Only the first
        // succeeds, and the failures are logged in row order.
        const QList<QList<QVariant>> rows{row({"1", "甲"}), row({"2", "乙", "", "", "abc"}), row({"3", "丙"}),
                                          row({"4", "丁"})};
        // The callback stands in for the server. An empty string means success, any other text is
        // the refusal reason, and a thrown std::runtime_error gives its message as the reason.
        const ImportResult result = runImport(rows, "admin", "总店", [](const DataSet& p) {
            const QString code = p.value(0, u"G_id").toString();
            if (code == QStringLiteral("3")) return QStringLiteral("商品编号重复");
            if (code == QStringLiteral("4")) throw std::runtime_error("连接服务器失败！");
            return QString();
        });
        QCOMPARE(result.succeeded, 1);
        QCOMPARE(result.failed, 3);
        QCOMPARE(result.log,
                 QStringList({QStringLiteral("开始导入数据"), QStringLiteral("导入商品：甲成功"),
                              QStringLiteral("导入商品：乙失败，失败原因：“进货价”列的“abc”不是数字"),
                              QStringLiteral("导入商品：丙失败，失败原因：商品编号重复"),
                              QStringLiteral("导入商品：丁失败，失败原因：连接服务器失败！"),
                              QStringLiteral("导入商品完成；导入成功1个，导入失败3个")}));
    }

    void dialogRefusesWorkbooksItCannotUse_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("other template")
            << fixture("wrongsheet.xlsx") << QStringLiteral("打开失败，该文件不是本系统的Excel文件");
        QTest::newRow("not a workbook")
            << QString::fromUtf8(__FILE__) << QStringLiteral("打开EXCEL失败,错误信息:");
    }
    void dialogRefusesWorkbooksItCannotUse() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        const DialogRun run = runDialog(path);
        // Either refusal leaves next disabled, fills no preview rows and shows exactly one
        // message.
        QVERIFY(!run.nextEnabled);
        QCOMPARE(run.previewRows, 0);
        QCOMPARE(run.shown.size(), 1);
        QVERIFY2(run.shown.first().startsWith(message), qPrintable(run.shown.first()));
    }

    void dialogImportsIntoTheServer_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "goods.xlsx";
        QTest::newRow("xls") << "goods.xls";
    }
    void dialogImportsIntoTheServer() {
        QFETCH(QString, file);
        // The server is real, so goods left over from an earlier run would turn this run's
        // successes into duplicate-code failures.
        dropImportedGoods();
        const DialogRun run = runDialog(fixture(file.toUtf8().constData()));
        QVERIFY(run.nextEnabled);
        QCOMPARE(run.previewRows, 4);
        QCOMPARE(run.log.first(), QStringLiteral("开始导入数据"));
        QCOMPARE(run.log.mid(1, 3),
                 QStringList({QStringLiteral("导入商品：可口可乐成功"),
                              QStringLiteral("导入商品：矿泉水成功"), QStringLiteral("导入商品：薯片成功")}));
        // The server refuses the goods without a name; its reason is logged.
        QVERIFY2(run.log.at(4).startsWith(QStringLiteral("导入商品：失败，失败原因：")),
                 qPrintable(run.log.at(4)));
        // Three of the four rows succeed, and the nameless one is counted as failed.
        QCOMPARE(run.log.last(), QStringLiteral("导入商品完成；导入成功3个，导入失败1个"));

        DataSet ds;
        // Reading 10001 back checks what the server stored, not just what was sent. coerce turns
        // the stored S_Price into a Currency before the compare.
        QVERIFY(Select_SQL(
            QStringLiteral("select G_id, G_Name, G_Sort, S_Price, S_Amount, G_TM, G_State from Goods "
                           "where G_id = '10001'"),
            ds));
        QCOMPARE(ds.rowCount(), 1);
        QCOMPARE(ds.value(0, u"G_Name").toString(), QStringLiteral("可口可乐"));
        QCOMPARE(ds.value(0, u"G_Sort").toString(), QStringLiteral("饮料"));
        QCOMPARE(ds.value(0, u"G_TM").toString(), QStringLiteral("6901234567890"));
        QCOMPARE(DataSet::coerce(ds.value(0, u"S_Price"), FieldType::Currency).value<Currency>(),
                 Currency::parseOrThrow(u"3.5"));

        // The same file again: every code exists, so every row is refused, none stops the others.
        const DialogRun again = runDialog(fixture(file.toUtf8().constData()));
        // All four rows fail this time: the three codes now exist and the nameless row is refused
        // again.
        QCOMPARE(again.log.last(), QStringLiteral("导入商品完成；导入成功0个，导入失败4个"));
    }
};

QTEST_MAIN(GoodsImportTest)
#include "tst_goodsimport.moc"

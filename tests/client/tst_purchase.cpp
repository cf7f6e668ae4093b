// The purchase, return-to-supplier and stock movement screens against a real member server
// (demo shop): three purchase lines then one return, the movements by kind, a return beyond
// stock refused with the server's reason, and the checks made before anything is sent. The
// operator is played through the message-box and dialog seam.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "goods/goodseditor.h"
#include "goods/purchase.h"
#include "goods/purchaseline.h"
#include "goods/stockentry.h"
#include "goods/stockmovements.h"
#include "goods/stockscreens.h"
#include "goods/supplierreturn.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"
#include "shell/serverlink.h"
#include "shell/systemparams.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Drives the stock screens of the demo shop through their widgets and checks the server's Goods
// and StockChange tables with stockOf and movementCount. Each screen and line dialog opens
// modally, so its answer is queued with Modal::setNextHandler before the click or call that opens
// it. cleanup fails if a queued handler was never used. The saving tests change real stock, so
// figures are read before each action. movementsListThemByKind reads the purchase and return that
// purchaseThreeLinesThenReturnOne saved just before it.
const QString kMask = QStringLiteral("00001");     // 玻尿酸补水面膜, 60 in stock
const QString kCleanser = QStringLiteral("00002"); // 氨基酸洁面乳, 45 in stock
const QString kWater = QStringLiteral("00019");    // 矿泉水550ml, 240 in stock
const QString kService = QStringLiteral("00012");  // service goods
const QString kTimed = QStringLiteral("00018");    // timed goods

// Reads S_Amount straight from the server; -1 stands for a failed query or a code with no row.
double stockOf(const QString& code) {
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select S_Amount from Goods where G_id=") + sqlQuote(code), ds) ||
        ds.isEmpty())
        return -1;
    return ds.field(u"S_Amount").asFloat();
}

// Counts every StockChange row, or gives -1 on a failed query. Tests compare it before and after a
// save: a save adds one row per line, and a refused or empty save adds none.
int movementCount() {
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select count(*) as n from StockChange"), ds)) return -1;
    return ds.field(0).asInteger();
}

// The line dialog: type price and quantity, confirm; keeps what the dialog showed.
struct LinePlay {
    // Text typed into the line dialog. An empty price keeps the price the dialog proposes; the
    // quantity is always typed.
    QString price, quantity;
    // When set, the handler copies the price caption and the history box title here before
    // editing, which lets a test tell the purchase dialog from the return one.
    QString* priceCaption = nullptr;
    QString* historyTitle = nullptr;
};

// The handler casts to TFjhsl, so it may only be queued for a line dialog; it confirms and hands
// dialog.result() back to the modal seam.
Modal::Handler onLine(const LinePlay& play) {
    return [=](QDialog& d) {
        auto& dialog = static_cast<TFjhsl&>(d);
        if (play.priceCaption) *play.priceCaption = dialog.Label_Price->text();
        if (play.historyTitle) *play.historyTitle = dialog.Box_History->title();
        if (!play.price.isEmpty()) dialog.Edit_Price->setText(play.price);
        dialog.Edit_Amount->setText(play.quantity);
        dialog.confirm();
        return dialog.result();
    };
}

// Plays the operator on a purchase or return screen and leaves the screen's own result.
const auto onScreen = test::playOn<TStockEntry>;

// The code must leave exactly one goods row, because Enter in the search box opens the line dialog
// only then; with two rows it just moves to the grid. The handler is queued before the key that
// opens the dialog.
void addGoods(TStockEntry& screen, const QString& code, const LinePlay& play) {
    screen.Edit_Search->setText(code);
    QCOMPARE(screen.goods().rowCount(), 1);
    Modal::setNextHandler(onLine(play));
    QTest::keyClick(screen.Edit_Search, Qt::Key_Return);
}

} // namespace

class PurchaseTest : public QObject {
    Q_OBJECT
private:
    // Linked once as admin and shared by all tests, so stock and movement figures are read
    // relative to the start of each test.
    test::DemoShop shop;

    // Messages shown since the last call; init calls it only to throw away what an earlier test
    // left.
    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        registerStockScreens();
    }

    // Before every test, message boxes are recorded instead of shown, leftover texts are dropped,
    // the eight Goods characters of Qx are set to '1', and MinusStock is set to false.
    void init() {
        MessageBox::setTestMode(true);
        texts();
        Qx[int(RightArea::Goods)] = QString(8, u'1');
        MinusStock = false;
    }

    // A handler still queued means an expected dialog never opened, and it would otherwise answer
    // the next test's first dialog.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    // The TFth goods grid must hold exactly the rows with G_State=1 and Stock_State=0, which
    // leaves out the service and timed goods. It shows S_Amount and has no new-goods button.
    void goodsListHoldsOnlyEnabledStockGoods() {
        TFth screen;
        DataSet expected;
        QVERIFY(
            Select_SQL(QStringLiteral("select G_id from Goods where G_State=1 and Stock_State=0"), expected));
        QCOMPARE(screen.goods().rowCount(), expected.rowCount());
        QVERIFY(!screen.goods().locate(u"G_id", kService));
        QVERIFY(!screen.goods().locate(u"G_id", kTimed));
        QCOMPARE(screen.Grid_Goods->footerValue(0), QStringLiteral("记录数："));
        QVERIFY(screen.Grid_Goods->columnOfField(QStringLiteral("S_Amount")) >= 0);
        QCOMPARE(screen.Edit_Search->placeholderText(), QStringLiteral("可以输入商品编号、名称或简码查询"));
        QVERIFY(screen.Button_NewGoods == nullptr);

        // The category 饮料 leaves two rows, a name fragment leaves one, and a lone '%' leaves none,
        // so '%' is not taken as a match-all pattern.
        screen.ComboBox_Sort->setCurrentText(QStringLiteral("饮料"));
        QCOMPARE(screen.goods().rowCount(), 2); // the juice and the tea are not stock goods
        screen.Edit_Search->setText(QStringLiteral("苏打"));
        QCOMPARE(screen.goods().rowCount(), 1);
        screen.Edit_Search->setText(QStringLiteral("%"));
        QCOMPARE(screen.goods().rowCount(), 0);
        QCOMPARE(texts(), QStringList());
    }

    void purchaseScreenHasNoStockColumnAndOffersNewGoods() {
        TFjh screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("商品进货"));
        QCOMPARE(screen.Grid_Goods->columnOfField(QStringLiteral("S_Amount")), -1);
        QCOMPARE(screen.Button_Add->text(), QStringLiteral("添加进货"));
        QVERIFY(screen.Button_NewGoods);
        // A '0' in the first place of the Goods entry makes the click show only the no-rights
        // message and open nothing, which is why no handler is queued yet.
        Qx[int(RightArea::Goods)] = QStringLiteral("01111111");
        screen.Button_NewGoods->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("您没有权限操作该功能！")});
        Qx[int(RightArea::Goods)] = QString(8, u'1');
        bool adding = false;
        // Answers the second click by recording whether TFsp opened in adding mode, then returns 0
        // as its result.
        Modal::setNextHandler([&](QDialog& d) {
            auto* editor = qobject_cast<TFsp*>(&d);
            adding = editor && editor->adding();
            return 0;
        });
        screen.Button_NewGoods->click();
        QVERIFY(adding);
        QCOMPARE(texts(), QStringList());
    }

    // The dialog proposes price 45.00 and quantity 1.000 and shows the stock 60.000. Enter with
    // quantity 0 shows 数量不能为0 and leaves the dialog open; -2 is taken, giving -2 × 45.00 = -90.00
    // in footer column 4.
    void lineDialogRefusesZeroAndTakesNegativeQuantities() {
        TFjh screen;
        QString caption, title;
        screen.Edit_Search->setText(kMask);
        Modal::setNextHandler([&](QDialog& d) {
            auto& dialog = static_cast<TFjhsl&>(d);
            caption = dialog.Label_Price->text();
            title = dialog.Box_History->title();
            // QCOMPARE ends with a bare return, which an int-returning handler cannot use, so the
            // checks run in void lambdas and the handler still reaches its own return.
            [&] {
                QCOMPARE(dialog.Edit_Price->text(), QStringLiteral("45.00"));
                QCOMPARE(dialog.Edit_Amount->text(), QStringLiteral("1.000"));
                QCOMPARE(dialog.Label_Stock->text(), QStringLiteral("60.000"));
            }();
            dialog.Edit_Amount->setText(QStringLiteral("0"));
            QTest::keyClick(dialog.Edit_Amount, Qt::Key_Return);
            [&] {
                QCOMPARE(dialog.result(), int(QDialog::Rejected));
                QCOMPARE(texts(), QStringList{QStringLiteral("数量不能为0")});
            }();
            dialog.Edit_Amount->setText(QStringLiteral("-2"));
            QTest::keyClick(dialog.Edit_Amount, Qt::Key_Return);
            return dialog.result();
        });
        QTest::keyClick(screen.Edit_Search, Qt::Key_Return);
        QCOMPARE(caption, QStringLiteral("进货价格："));
        QCOMPARE(title, QStringLiteral("[玻尿酸补水面膜]进货记录"));
        QCOMPARE(screen.lines().rowCount(), 1);
        QCOMPARE(screen.lines().value(0, u"Amount").toDouble(), -2.0);
        QCOMPARE(screen.Grid_Lines->footerValue(4), QStringLiteral("-90.00"));
    }

    // Down and Up in the search box move the current goods row and stop at the ends: Down from row
    // 0 gives 1, Down again stays on the last of the two rows, and Up returns to 0.
    void searchBoxKeysMoveAndGridEnterAdds() {
        TFjh screen;
        screen.ComboBox_Sort->setCurrentText(QStringLiteral("饮料"));
        QCOMPARE(screen.goods().rowCount(), 2);
        screen.goods().first();
        QTest::keyClick(screen.Edit_Search, Qt::Key_Down);
        QCOMPARE(screen.goods().recNo(), 1);
        QTest::keyClick(screen.Edit_Search, Qt::Key_Down);
        QCOMPARE(screen.goods().recNo(), 1);
        QTest::keyClick(screen.Edit_Search, Qt::Key_Up);
        QCOMPARE(screen.goods().recNo(), 0);
        // Two goods listed: Enter only goes on to the grid, no dialog.
        QTest::keyClick(screen.Edit_Search, Qt::Key_Return);
        QCOMPARE(screen.lines().rowCount(), 0);
        // Enter on the grid adds the current row, the water. With the proposed price kept, 6
        // bottles give zje 4.8, so the proposed price is 0.80.
        Modal::setNextHandler(onLine({{}, QStringLiteral("6")}));
        QTest::keyClick(screen.Grid_Goods, Qt::Key_Return);
        QCOMPARE(screen.lines().rowCount(), 1);
        QCOMPARE(screen.lines().value(0, u"G_id").toString(), kWater);
        QCOMPARE(screen.lines().value(0, u"zje").toDouble(), 4.8);
        QCOMPARE(texts(), QStringList());
    }

    // Two lines of the same goods stay separate. Change edits the current, first line: 4 × 41.5 =
    // 166.0. Delete asks the same question each time; No keeps both lines and Yes removes the
    // current one.
    void changeAndDeleteWorkOnTheCurrentLine() {
        TFjh screen;
        addGoods(screen, kMask, {QStringLiteral("40"), QStringLiteral("1")});
        addGoods(screen, kMask, {QStringLiteral("40"), QStringLiteral("2")});
        QCOMPARE(screen.lines().rowCount(), 2);
        screen.lines().first();
        Modal::setNextHandler(onLine({QStringLiteral("41.5"), QStringLiteral("4")}));
        screen.Button_Change->click();
        QCOMPARE(screen.lines().value(0, u"zje").toDouble(), 166.0);
        MessageBox::setNextAnswer(QMessageBox::No);
        screen.Button_Delete->click();
        QCOMPARE(screen.lines().rowCount(), 2);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        screen.Button_Delete->click();
        QCOMPARE(screen.lines().rowCount(), 1);
        QCOMPARE(texts(),
                 (QStringList{QStringLiteral("是否要删除该记录?"), QStringLiteral("是否要删除该记录?")}));
    }

    // An empty list is refused before anything is sent: only the message appears, the screen is
    // not accepted and no StockChange row is added.
    void savingNothingCallsNothing() {
        const int before = movementCount();
        TFjh screen;
        screen.Button_Save->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("请先选择商品后再保存！")});
        QCOMPARE(screen.result(), int(QDialog::Rejected));
        QCOMPARE(movementCount(), before);
    }

    // openPurchase runs the screen modally, so the whole play is queued first. The footer 618.00
    // is 10 × 44 + 24 × 0.75 = 458 plus 5 cleansers at the proposed price, which must therefore be
    // 32.00.
    void purchaseThreeLinesThenReturnOne() {
        const double mask = stockOf(kMask), cleanser = stockOf(kCleanser), water = stockOf(kWater);
        const int moves = movementCount();
        Modal::setNextHandler(onScreen([](TStockEntry& s) {
            addGoods(s, kMask, {QStringLiteral("44"), QStringLiteral("10")});
            addGoods(s, kCleanser, {{}, QStringLiteral("5")});
            addGoods(s, kWater, {QStringLiteral("0.75"), QStringLiteral("24")});
            QCOMPARE(s.Grid_Lines->footerValue(4), QStringLiteral("618.00"));
            s.Button_Save->click();
        }));
        openPurchase(nullptr);
        QCOMPARE(texts(), QStringList{QStringLiteral("保存成功")});
        QCOMPARE(stockOf(kMask), mask + 10);
        QCOMPARE(stockOf(kCleanser), cleanser + 5);
        QCOMPARE(stockOf(kWater), water + 24);
        QCOMPARE(movementCount(), moves + 3);

        QString caption;
        // The return screen shares the line dialog, with the caption 退货价格：. Returning 3 masks
        // leaves the mask at its start value + 10 - 3 = 7.
        Modal::setNextHandler(onScreen([&](TStockEntry& s) {
            LinePlay play{QStringLiteral("44"), QStringLiteral("3")};
            play.priceCaption = &caption;
            addGoods(s, kMask, play);
            s.Button_Save->click();
        }));
        openReturnToSupplier(nullptr);
        QCOMPARE(caption, QStringLiteral("退货价格："));
        QCOMPARE(texts(), QStringList{QStringLiteral("保存成功")});
        QCOMPARE(stockOf(kMask), mask + 7);
        // Newest first, so the first row is the return: State 1, 3 out at 44 yuan, booked under
        // 总店.
        DataSet last;
        QVERIFY(Select_SQL(
            QStringLiteral("select State,Amount_IN,Amount_OUT,Price,U_Name,C_Name from StockChange "
                           "where G_id=") +
                sqlQuote(kMask) + QStringLiteral(" order by id desc"),
            last));
        QCOMPARE(last.field(u"State").asInteger(), 1);
        QCOMPARE(last.field(u"Amount_OUT").asFloat(), 3.0);
        QCOMPARE(last.field(u"Price").asCurrency(), Currency::fromYuan(44));
        QCOMPARE(last.field(u"C_Name").asString(), QStringLiteral("总店"));
    }

    // Goods panel button 4 opens TFspChange, and every check runs while it is up. With only the
    // second kind, queryByKinds lists the three 商品进货 lines saved earlier. Ticking List_Kinds item
    // 2 leaves the one return, 3 × 44 = 132.00 in zje, and adding item 0 gives four rows.
    void movementsListThemByKind() {
        const QString pdfPath = shop.station.filePath(QStringLiteral("movements.pdf"));
        Modal::setNextHandler([pdfPath](QDialog& d) {
            auto& screen = static_cast<TFspChange&>(d);
            screen.query();
            DataSet& rows = screen.data();
            [&] {
                QVERIFY(rows.rowCount() >= 4);
                QCOMPARE(screen.Grid->footerValue(0), QStringLiteral("记录数："));
                screen.queryByKinds({false, true, false, false, false});
                QCOMPARE(rows.rowCount(), 3);
                for (int r = 0; r < rows.rowCount(); ++r)
                    QCOMPARE(rows.value(r, u"StateBz").toString(), QStringLiteral("商品进货"));
                screen.List_Kinds->item(2)->setCheckState(Qt::Checked);
                screen.confirmKindPanel();
                QCOMPARE(rows.rowCount(), 1);
                QCOMPARE(rows.value(0, u"StateBz").toString(), QStringLiteral("商品退货"));
                QCOMPARE(rows.value(0, u"Amount_OUT").toDouble(), 3.0);
                QCOMPARE(screen.Grid->footerValue(screen.Grid->columnOfField(QStringLiteral("zje"))),
                         QStringLiteral("132.00"));
                screen.List_Kinds->item(0)->setCheckState(Qt::Checked);
                screen.confirmKindPanel();
                QCOMPARE(rows.rowCount(), 4);
                screen.Edit_Goods->setText(QStringLiteral("矿泉"));
                QTest::keyClick(screen.Edit_Goods, Qt::Key_Return);
                QCOMPARE(rows.rowCount(), 1);
                QCOMPARE(rows.value(0, u"Amount_IN").toDouble(), 24.0);

                QPdfWriter pdf(pdfPath);
                // printPrintedList is expected to give 1 for this list; with no category chosen,
                // the heading's second line names 所有类别.
                QCOMPARE(movements::printPrintedList(screen.currentPrintedList(), pdf), 1);
                QCOMPARE(screen.currentPrintedList().heading.at(1), QStringLiteral("商品类别：'所有类别'"));
            }();
            // The preview opens only while this screen is up, so its handler is queued from inside
            // this one. It answers a QPrintPreviewDialog with 7 and any other dialog with -1.
            Modal::setNextHandler(
                [](QDialog& preview) { return qobject_cast<QPrintPreviewDialog*>(&preview) ? 7 : -1; });
            screen.Button_Print->click();
            return 0;
        });
        runPanelButton(PanelId::Goods, 4, nullptr);
        QCOMPARE(texts(), QStringList());
    }

    // Returning 9999 cleansers is refused by the server: there is one message starting 服务器返回提示！
    // that mentions 库存, the line stays on screen, and stock and StockChange are unchanged.
    void returnBeyondStockIsRefusedWithTheServersReason() {
        const double cleanser = stockOf(kCleanser);
        const int moves = movementCount();
        int linesKept = 0;
        Modal::setNextHandler(onScreen([&](TStockEntry& s) {
            addGoods(s, kCleanser, {{}, QStringLiteral("9999")});
            s.Button_Save->click();
            // Read inside the handler, while the screen still exists, right after the refused
            // save.
            linesKept = s.lines().rowCount();
        }));
        openReturnToSupplier(nullptr);
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("服务器返回提示！")) &&
                     shown[0].contains(QStringLiteral("库存")),
                 qPrintable(shown[0]));
        QCOMPARE(linesKept, 1);
        QCOMPARE(stockOf(kCleanser), cleanser);
        QCOMPARE(movementCount(), moves);
    }

    void panelButtonsOpenTheScreens() {
        // Buttons 2 and 3 open the purchase and return screens. Each pass queues one handler that
        // keeps the title and returns 0.
        for (int number : {2, 3}) {
            QString title;
            Modal::setNextHandler([&](QDialog& d) {
                title = d.windowTitle();
                return 0;
            });
            runPanelButton(PanelId::Goods, number, nullptr);
            QCOMPARE(title, number == 2 ? QStringLiteral("商品进货") : QStringLiteral("商品退货"));
        }
        QCOMPARE(texts(), QStringList());
    }
};

QTEST_MAIN(PurchaseTest)
#include "tst_purchase.moc"

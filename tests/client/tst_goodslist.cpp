// The goods list, the goods editor and the price adjustment against a real member server (demo shop).

#include "clientlink.h"
#include "goods/goodseditor.h"
#include "goods/goodslist.h"
#include "goods/goodsscreens.h"
#include "goods/goodssorts.h"
#include "goods/levelpriceedit.h"
#include "goods/priceadjustment.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/rights.h"
#include "shell/workstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Eight '1' characters, one per right of the Goods area; tests copy it into Qx and then swap in
// strings with single positions set to '0' to withdraw those rights.
const QString kAllRights = QStringLiteral("11111111");

// Runs a query through the server link and returns the first column of its first row. A failed
// query or an empty result gives an invalid QVariant, so toInt() then yields 0 and toString() an
// empty string.
QVariant scalar(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds) || ds.isEmpty()) return {};
    return ds.value(0, 0);
}

// Collects the G_id of every row by row index, in the order the data set holds them.
QStringList codesOf(DataSet& ds) {
    QStringList codes;
    for (int row = 0; row < ds.rowCount(); ++row)
        codes << ds.value(row, u"G_id").toString();
    return codes;
}

// Numeric successor of a goods code, zero-padded to five digits: "00041" becomes "00042". A
// non-numeric code parses as 0 and gives "00001", and the width is a minimum, so 99999 becomes
// "100000".
QString nextCode(const QString& code) {
    return QStringLiteral("%1").arg(code.toInt() + 1, 5, 10, QLatin1Char('0'));
}

// Only visibleColumns() is searched, so a column that exists but is hidden counts as not visible.
bool visible(DataGrid* grid, const char* field) {
    for (const GridColumn& c : grid->visibleColumns())
        if (c.field == QLatin1String(field)) return true;
    return false;
}

// Plays the operator in a dialog of type D: fill it, then report how it ended.
template <typename D> Modal::Handler operate(std::function<void(D&)> play) {
    // The handler casts the dialog and throws if another type arrives, so a misplaced handler
    // fails loudly instead of driving the wrong dialog. The exit code is whatever result() holds
    // once play returns, so the button that play clicks decides it.
    return [play](QDialog& d) {
        auto* dialog = dynamic_cast<D*>(&d);
        if (!dialog) throw std::logic_error("unexpected dialog");
        play(*dialog);
        return dialog->result();
    };
}

} // namespace

// Tests run against one linked demo shop whose data they change as they go: goods are added,
// edited and deleted. One test disables goods 00011 and then enables it again.
class GoodsListTest : public QObject {
    Q_OBJECT
private:
    // Linked once in initTestCase and shared by every test slot, so the database state carries
    // over from one test to the next.
    test::DemoShop shop;

    // Fails when the server answers that it does not serve a method.
    void failWhenNotServed(const QStringList& shown) {
        // Each recorded message text is checked for the server's not-implemented reply, and the
        // offending text becomes the failure message. This is called right after actions that save
        // through the server.
        for (const QString& text : shown)
            QVERIFY2(!text.contains(QStringLiteral("服务器尚未实现该功能")), qPrintable(text));
    }

private Q_SLOTS:
    // Without a server link the whole test case stops here.
    void initTestCase() { QVERIFY(shop.link()); }

    // Runs before every test. Test mode records message boxes instead of showing them, and
    // clearing the records keeps an earlier test's messages out of this test's checks.
    void init() {
        MessageBox::setTestMode(true);
        MessageBox::takeRecords();
        // Restores full Goods rights, since several tests narrow them.
        Qx[int(RightArea::Goods)] = kAllRights;
        Czy = QStringLiteral("admin");
    }

    void goodsButtonOpensTheList() {
        // The goods screens are registered first so that button 1 of the goods panel has a screen
        // to open.
        registerGoodsListScreens();
        bool opened = false;
        // The handler only notes whether the modal dialog is the goods list and rejects it at
        // once, so the test never waits on a window.
        Modal::setNextHandler([&](QDialog& d) {
            opened = dynamic_cast<TFspxx*>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
        runPanelButton(PanelId::Goods, 1, nullptr);
        QVERIFY(opened);
    }

    void listIsEmptyUntilQueried() {
        TFspxx list;
        // A new list holds no goods until it is queried.
        QCOMPARE(list.goods().rowCount(), 0);
        QCOMPARE(list.sortPicker->itemText(0), QStringLiteral("所有类别"));
        QCOMPARE(list.sortPicker->currentIndex(), 0);
        // The all-sorts entry must be followed by the real sorts loaded from the shop.
        QVERIFY(list.sortPicker->count() > 1);
        list.queryButton->click();
        // An unfiltered query must list exactly the goods whose G_State is not 0, so disabled
        // goods are left out.
        QCOMPARE(list.goods().rowCount(),
                 scalar(QStringLiteral("select count(*) from Goods where G_State<>0")).toInt());
        QVERIFY(list.goods().rowCount() > 0);
    }

    // Each row names one Goods column that the search box must match against.
    void searchMatchesEveryKey_data() {
        QTest::addColumn<QString>("column");
        QTest::newRow("code") << "G_id";
        QTest::newRow("name") << "G_Name";
        QTest::newRow("shortCode") << "G_Shorthand";
        QTest::newRow("barcode") << "G_TM";
    }
    void searchMatchesEveryKey() {
        QFETCH(QString, column);
        // mid(1,4) takes the 2nd to 5th characters of goods 00001's value; a code "00001" gives
        // "0001". This makes the search match inside a value, not only at its start.
        const QString text =
            scalar(QStringLiteral("select ") + column + QStringLiteral(" from Goods where G_id='00001'"))
                .toString()
                .mid(1, 4);
        QVERIFY2(!text.isEmpty(), "the demo goods 00001 has the value searched");
        TFspxx list;
        list.searchEdit->setText(text);
        QTest::keyClick(list.searchEdit, Qt::Key_Return);
        QVERIFY(codesOf(list.goods()).contains(QStringLiteral("00001")));
        // Every returned row must contain the text in at least one of the four searched columns,
        // ignoring case.
        for (int row = 0; row < list.goods().rowCount(); ++row) {
            const QString hay = QStringList{list.goods().value(row, u"G_id").toString(),
                                            list.goods().value(row, u"G_Name").toString(),
                                            list.goods().value(row, u"G_Shorthand").toString(),
                                            list.goods().value(row, u"G_TM").toString()}
                                    .join(QLatin1Char('|'));
            QVERIFY2(hay.contains(text, Qt::CaseInsensitive), qPrintable(hay));
        }
    }

    void searchTakesWildcardsLiterally() {
        TFspxx list;
        // "_" is a single-character wildcard in SQL LIKE; the zero-row result shows the search
        // treats it as a plain character and that no demo goods contains one.
        list.searchEdit->setText(QStringLiteral("_"));
        QVERIFY(list.query());
        QCOMPARE(list.goods().rowCount(), 0);
    }

    void sortAndDisabledFilters() {
        TFspxx list;
        // Picks the 彩妆 sort, and every row the query returns must then belong to it.
        list.sortPicker->setCurrentText(QStringLiteral("彩妆"));
        QVERIFY(list.query());
        QVERIFY(list.goods().rowCount() > 0);
        for (int row = 0; row < list.goods().rowCount(); ++row)
            QCOMPARE(list.goods().value(row, u"G_Sort").toString(), QStringLiteral("彩妆"));

        // Index 0 is the all-sorts entry, so this query lists every enabled goods again.
        list.sortPicker->setCurrentIndex(0);
        list.query();
        // setGoodsEnabled acts on the current row, which is why 00011 is located first.
        list.goods().locate(u"G_id", QStringLiteral("00011"));
        list.setGoodsEnabled(false);
        QCOMPARE(scalar(QStringLiteral("select G_State from Goods where G_id='00011'")).toInt(), 0);
        list.query();
        QVERIFY(!codesOf(list.goods()).contains(QStringLiteral("00011")));
        list.showDisabled->setChecked(true); // toggling queries
        QVERIFY(codesOf(list.goods()).contains(QStringLiteral("00011")));
        list.goods().locate(u"G_id", QStringLiteral("00011"));
        // 00011 is enabled again before the test ends so that later tests still find it in plain
        // queries.
        list.setGoodsEnabled(true);
        QVERIFY(list.goods().field(u"G_State").asBoolean());
        QVERIFY(scalar(QStringLiteral("select G_State from Goods where G_id='00011'")).toInt() != 0);
    }

    void costColumnsNeedRightSeven() {
        // The seventh character is '0', so only the seventh Goods right is withdrawn: the purchase
        // and cost columns go, and the sale price stays.
        Qx[int(RightArea::Goods)] = QStringLiteral("11111101");
        TFspxx hidden;
        QVERIFY(!visible(hidden.grid, "P_Price"));
        QVERIFY(!visible(hidden.grid, "Cost_Price"));
        QVERIFY(visible(hidden.grid, "S_Price"));
        hidden.reject(); // the layout saved keeps the columns for the next operator
        Qx[int(RightArea::Goods)] = kAllRights;
        TFspxx shown;
        QVERIFY(visible(shown.grid, "P_Price"));
        QVERIFY(visible(shown.grid, "Cost_Price"));
    }

    void commandsCheckTheirRights() {
        // The first three Goods rights are withdrawn. Adding and editing each show the no-right
        // message once, and no dialog handler is left queued.
        Qx[int(RightArea::Goods)] = QStringLiteral("00011111");
        TFspxx list;
        list.query();
        list.addGoods();
        list.editGoods();
        QCOMPARE(test::shownTexts(), QStringList(2, QStringLiteral("您没有权限操作该功能！")));
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void addGoodsWithAutomaticCode() {
        // auto_id makes the editor propose a code. With sp_next off, saving closes the editor
        // rather than starting the next goods.
        IniFile ini = sysSetupIni2();
        ini.writeBool(QStringLiteral("spxx"), QStringLiteral("auto_id"), true);
        ini.writeBool(QStringLiteral("spxx"), QStringLiteral("sp_next"), false);
        // The expected code is the largest five-character code plus one, zero-padded: a maximum of
        // "00042" gives "00043".
        const QString expected = QStringLiteral("%1").arg(
            scalar(QStringLiteral("select max(G_id) from Goods where len(G_id)=5")).toInt() + 1, 5, 10,
            QLatin1Char('0'));
        QString codeShown;
        // This handler is consumed by the TFsp dialog that addGoods opens. It checks that the
        // opening box is shown for a new goods, fills every field and saves.
        Modal::setNextHandler(operate<TFsp>([&](TFsp& e) {
            codeShown = e.codeEdit->text();
            QVERIFY(e.openingBox->isVisibleTo(&e));
            e.sortPicker->setCurrentText(QStringLiteral("护肤品"));
            e.nameEdit->setText(QStringLiteral("玫瑰纯露"));
            e.unitPicker->setEditText(QStringLiteral("罐"));
            e.barcodeEdit->setText(QStringLiteral("6900000000999"));
            e.purchaseEdit->setText(QStringLiteral("20.00"));
            e.saleEdit->setText(QStringLiteral("58.50"));
            e.specialBox->setChecked(true);
            e.specialEdit->setText(QStringLiteral("49.90"));
            e.exchangeBox->setChecked(true);
            e.exchangeEdit->setText(QStringLiteral("600"));
            e.periodPicker->setCurrentIndex(1);
            e.limitEdit->setText(QStringLiteral("2"));
            e.quantityEdit->setText(QStringLiteral("12.500"));
            e.costEdit->setText(QStringLiteral("21.00"));
            e.saveButton->click();
        }));
        TFspxx list;
        list.addGoods();
        failWhenNotServed(test::shownTexts());
        QCOMPARE(codeShown, expected);
        // The stored row is read back and each typed value is compared with its column.
        DataSet row;
        QVERIFY(Select_SQL(
            QStringLiteral("select * from Goods where G_id='") + expected + QStringLiteral("'"), row));
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.field(u"G_Name").asString(), QStringLiteral("玫瑰纯露"));
        QCOMPARE(row.field(u"S_Price").asCurrency(), Currency::parseOrThrow(u"58.5"));
        QCOMPARE(row.field(u"Special_offer").asCurrency(), Currency::parseOrThrow(u"49.9"));
        QCOMPARE(row.field(u"E_Integral").asInteger(), 600);
        QCOMPARE(row.field(u"Xzzt").asInteger(), 1);
        QCOMPARE(row.field(u"Xzsl").asInteger(), 2);
        QCOMPARE(row.field(u"G_TM").asString(), QStringLiteral("6900000000999"));
        // A shorthand is stored even though none was typed.
        QVERIFY(!row.field(u"G_Shorthand").asString().isEmpty());
        // The new unit typed into the unit picker is saved once in Goods_Unit.
        QCOMPARE(scalar(QStringLiteral("select count(*) from Goods_Unit where G_Unit='罐'")).toInt(), 1);
        QCOMPARE(list.goods().field(u"G_id").asString().isEmpty(), false); // the list was queried again
        QVERIFY(codesOf(list.goods()).contains(expected));
    }

    void editorChecksBeforeSaving() {
        TFsp editor;
        editor.startAdding();
        // Saving is refused while the code field contains a '-', with the message shown.
        editor.codeEdit->setText(QStringLiteral("A-1"));
        editor.nameEdit->setText(QStringLiteral("x"));
        QVERIFY(!editor.save());
        QCOMPARE(test::shownTexts(), QStringList{QStringLiteral("商品名称中不能包括-号，请重新输入！")});

        editor.codeEdit->setText(QStringLiteral("Z9001"));
        // A quantity with a cost of 0 makes the editor ask for confirmation. Answering No cancels
        // the save, so no Goods row is written.
        editor.quantityEdit->setText(QStringLiteral("5"));
        editor.costEdit->setText(QStringLiteral("0"));
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(!editor.save());
        QCOMPARE(test::shownTexts(), QStringList{QStringLiteral("该商品的成本价确定为0吗?")});
        QCOMPARE(scalar(QStringLiteral("select count(*) from Goods where G_id='Z9001'")).toInt(), 0);
    }

    void saveAndContinueClearsForTheNextGoods() {
        IniFile ini = sysSetupIni2();
        ini.writeBool(QStringLiteral("spxx"), QStringLiteral("auto_id"), true);
        // sp_next makes the editor stay open after saving, ready for the next goods, and the
        // continue box starts checked.
        ini.writeBool(QStringLiteral("spxx"), QStringLiteral("sp_next"), true);
        TFsp editor;
        editor.startAdding();
        QVERIFY(editor.continueBox->isChecked());
        const QString first = editor.codeEdit->text();
        editor.nameEdit->setText(QStringLiteral("薄荷茶"));
        // Kind 1 is chosen; as the later focus test shows, it disables the purchase price.
        editor.kindButtons[1]->setChecked(true);
        editor.saleEdit->setText(QStringLiteral("12.00"));
        editor.pointsBox->setChecked(true);
        editor.pointsEdit->setText(QStringLiteral("5"));
        QVERIFY(editor.save());
        failWhenNotServed(test::shownTexts());
        // After the save the editor is still open, the saved code is kept, the code field has
        // advanced with nextCode, and the fields are back to their defaults: sale price 0.00, cost
        // 1.00, points unchecked.
        QCOMPARE(editor.result(), 0); // still open for the next goods
        QCOMPARE(editor.savedCode(), first);
        QCOMPARE(editor.codeEdit->text(), nextCode(first));
        QVERIFY(editor.nameEdit->text().isEmpty());
        QCOMPARE(editor.saleEdit->text(), QStringLiteral("0.00"));
        QCOMPARE(editor.costEdit->text(), QStringLiteral("1.00"));
        QVERIFY(!editor.pointsBox->isChecked());
        // The points typed before saving went to G_Integral of the first code.
        QCOMPARE(
            scalar(QStringLiteral("select G_Integral from Goods where G_id='") + first + QStringLiteral("'"))
                .toInt(),
            5);
    }

    void enterMovesThroughTheFields() {
        TFsp editor;
        editor.startAdding();
        // The editor must be shown and active, or focus changes do not happen and focusWidget()
        // stays null.
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.codeEdit->setFocus();
        // Pressing Return in each field moves focus to the next widget in this list, ending on the
        // save button.
        const QList<QWidget*> order{editor.nameEdit,     editor.unitPicker,   editor.barcodeEdit,
                                    editor.remarkEdit,   editor.purchaseEdit, editor.saleEdit,
                                    editor.discountEdit, editor.saveButton};
        for (QWidget* expected : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        editor.kindButtons[1]->setChecked(true); // purchase price disabled: remark goes to the sale price
        editor.remarkEdit->setFocus();
        QTest::keyClick(editor.remarkEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), editor.saleEdit);
    }

    void functionKeysSaveAndClose() {
        TFsp editor;
        editor.startAdding();
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.codeEdit->setText(QStringLiteral("Z9100"));
        // F5 saves. With no name, it shows the empty-name message and puts focus on the name
        // field.
        QTest::keyClick(&editor, Qt::Key_F5); // no name yet
        QCOMPARE(test::shownTexts(), QStringList{QStringLiteral("商品名称不能为空，请重新输入！")});
        QCOMPARE(QApplication::focusWidget(), editor.nameEdit);
        // F4 closes the editor as rejected.
        QTest::keyClick(&editor, Qt::Key_F4);
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }

    void sortListIsSavedAndRefillsThePickers() {
        TFsp editor;
        editor.startAdding();
        QStringList announced;
        // sortsChanged carries the full sort list, and this test captures it to refill a goods
        // list later.
        connect(&editor, &TFsp::sortsChanged, this, [&](const QStringList& s) { announced = s; });
        editor.sortPanel->open();
        DataSet* sorts = editor.sortPanel->grid->dataSet();
        sorts->append();
        sorts->field(u"G_Sort").setValue(QStringLiteral("茶饮"));
        // OK saves the new row to Goods_Sort, announces the list, refills the editor's sort picker
        // and hides the panel.
        editor.sortPanel->okButton->click();
        failWhenNotServed(test::shownTexts());
        QVERIFY(announced.contains(QStringLiteral("茶饮")));
        QVERIFY(editor.sortPicker->findText(QStringLiteral("茶饮")) >= 0);
        QVERIFY(!editor.sortPanel->isVisible());
        QCOMPARE(scalar(QStringLiteral("select count(*) from Goods_Sort where G_Sort='茶饮'")).toInt(), 1);
        TFspxx list;
        // refillSorts keeps the all-sorts entry at index 0, so a real sort such as 茶饮 must land
        // after it.
        list.refillSorts(announced);
        QCOMPARE(list.sortPicker->itemText(0), QStringLiteral("所有类别"));
        QVERIFY(list.sortPicker->findText(QStringLiteral("茶饮")) > 0);
    }

    void timedGoodsHideTheirBoxes() {
        TFsp editor;
        editor.startAdding();
        // Kind 2 hides the price and opening boxes and shows the timing box instead.
        editor.kindButtons[2]->setChecked(true);
        QVERIFY(!editor.priceBox->isVisibleTo(&editor));
        QVERIFY(!editor.openingBox->isVisibleTo(&editor));
        QVERIFY(editor.timingBox->isVisibleTo(&editor));
        // Rule 3 switches the rate label to a per-minute charge.
        editor.ruleButtons[3]->click();
        QCOMPARE(editor.rateLabel->text(), QStringLiteral("每分钟收费："));
        // Kind 1 brings the opening box back but disables the purchase price.
        editor.kindButtons[1]->setChecked(true);
        QVERIFY(!editor.purchaseEdit->isEnabled());
        QVERIFY(editor.openingBox->isVisibleTo(&editor));
    }

    void editKeepsTheCodeAndSaves() {
        TFspxx list;
        list.query();
        QVERIFY(list.goods().locate(u"G_id", QStringLiteral("00002")));
        // When editing, the code and the automatic-code switch are locked and the opening box is
        // hidden. The handler changes only the sale price and the discount, then saves.
        Modal::setNextHandler(operate<TFsp>([](TFsp& e) {
            QVERIFY(!e.codeEdit->isEnabled());
            QVERIFY(!e.autoCode->isEnabled());
            QVERIFY(!e.openingBox->isVisibleTo(&e));
            QCOMPARE(e.nameEdit->text(), QStringLiteral("氨基酸洁面乳"));
            e.saleEdit->setText(QStringLiteral("66.00"));
            e.discountEdit->setText(QStringLiteral("0.95"));
            e.saveButton->click();
        }));
        list.editGoods();
        failWhenNotServed(test::shownTexts());
        // After editing, the list's current row is still 00002 and shows the new sale price.
        QCOMPARE(list.goods().field(u"G_id").asString(), QStringLiteral("00002"));
        QCOMPARE(list.goods().field(u"S_Price").asCurrency(), Currency::fromYuan(66));
        // S_Amount is not among the edited fields; it must read 45 after the save.
        QCOMPARE(scalar(QStringLiteral("select S_Amount from Goods where G_id='00002'")).toInt(), 45);
    }

    void levelPricesAreLoadedAndSaved() {
        TFspxx list;
        list.query();
        QVERIFY(list.goods().locate(u"G_id", QStringLiteral("00004")));
        // adjustPrice opens TFsptj for the current goods, 00004. It has level prices, so the level
        // box starts checked with two lines.
        Modal::setNextHandler(operate<TFsptj>([](TFsptj& d) {
            QVERIFY(d.levelBox->isChecked());
            QCOMPARE(d.lines().size(), 2);
            QCOMPARE(d.lines().at(0).discount, QStringLiteral("无"));
            QCOMPARE(d.lines().at(0).price, QStringLiteral("258.00"));
            // This handler is queued inside the outer one, so it serves the line editor that
            // editCurrentLine opens rather than the adjustment dialog itself.
            Modal::setNextHandler(operate<TFsptj_dj>([](TFsptj_dj& dj) {
                QVERIFY(dj.priceRadio->isChecked());
                dj.discountRadio->setChecked(true);
                // A discount of 1.20 is refused with the message below and the line editor stays
                // open; 0.90 is then accepted.
                dj.discountEdit->setText(QStringLiteral("1.20"));
                dj.okButton->click(); // refused
                QCOMPARE(test::shownTexts(), QStringList{QStringLiteral("请输入正确的折扣率！")});
                dj.discountEdit->setText(QStringLiteral("0.90"));
                dj.okButton->click();
            }));
            d.editCurrentLine();
            QCOMPARE(d.lines().at(0).discount, QStringLiteral("0.90"));
            QCOMPARE(d.lines().at(0).finalPrice, Currency::parseOrThrow(u"268.2"));
            d.saveButton->click();
        }));
        list.adjustPrice();
        failWhenNotServed(test::shownTexts());
        DataSet rows;
        QVERIFY(
            Select_SQL(QStringLiteral("select C_R_Name,dj_zt,DJ_Rebate from Grade_Rebate where G_ID='00004' "
                                      "order by C_R_Name"),
                       rows));
        // Both level lines are saved, and the line with dj_zt 0 holds the 0.9 discount.
        QCOMPARE(rows.rowCount(), 2);
        QVERIFY(rows.locate(u"dj_zt", 0));
        QCOMPARE(rows.field(u"DJ_Rebate").asCurrency(), Currency::parseOrThrow(u"0.9"));
    }

    void goodsWithoutLevelPricesListEveryLevel() {
        DataSet g;
        QVERIFY(Select_SQL(QStringLiteral("select * from Goods where G_id='00003'"), g));
        // Goods 00003 has no level prices, so the box starts unchecked. There is one line per
        // Rebate_Card row, each priced at the goods' sale price.
        TFsptj d(g);
        QVERIFY(!d.levelBox->isChecked());
        QCOMPARE(d.lines().size(), scalar(QStringLiteral("select count(*) from Rebate_Card")).toInt());
        for (const auto& line : d.lines())
            QCOMPARE(line.finalPrice, g.field(u"S_Price").asCurrency());
    }

    void sortInUseClosesTheEditor() {
        TFsp editor;
        editor.startAdding();
        editor.sortPanel->open();
        QVERIFY(editor.sortPanel->sorts().contains(QStringLiteral("彩妆")));
        // 彩妆 is used by demo goods, so deleting it shows the in-use message, leaves the editor
        // rejected and keeps the sort in Goods_Sort.
        editor.sortPanel->grid->dataSet()->locate(u"G_Sort", QStringLiteral("彩妆"));
        editor.sortPanel->deleteButton->click();
        QCOMPARE(test::shownTexts(), QStringList{QStringLiteral("该商品类别已经有商品在使用，不能被删除！")});
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QVERIFY(scalar(QStringLiteral("select count(*) from Goods_Sort where G_Sort='彩妆'")).toInt() == 1);
    }

    void deleteAsksFirst() {
        TFspxx list;
        // The name matches exactly one goods, which becomes the current row that deleteGoods acts
        // on.
        list.searchEdit->setText(QStringLiteral("自然眉笔"));
        list.query();
        QCOMPARE(list.goods().rowCount(), 1);
        // Answering No keeps the goods. Answering Yes removes it from the list and from Goods, and
        // the question is recorded both times.
        MessageBox::setNextAnswer(QMessageBox::No);
        list.deleteGoods();
        QCOMPARE(list.goods().rowCount(), 1);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        list.deleteGoods();
        QCOMPARE(test::shownTexts(), QStringList(2, QStringLiteral("是否要删除该商品信息?")));
        QCOMPARE(list.goods().rowCount(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Goods where G_Name='自然眉笔'")).toInt(), 0);
    }
};

// QTEST_MAIN runs the private slots in declaration order, calling init before each test.
QTEST_MAIN(GoodsListTest)
#include "tst_goodslist.moc"

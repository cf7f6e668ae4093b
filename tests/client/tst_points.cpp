// The points screens against a real member server (demo shop): gift exchange with its quantity
// dialog, the points adjustment dialogs opened from the member browser, and the points settings
// with the per-level rates. The operator is played through the message-box and dialog seam.

#include "clientlink.h"
#include "common/datetext.h"
#include "common/sqlquote.h"
#include "members/memberbrowser.h"
#include "points/giftexchange.h"
#include "points/giftquantity.h"
#include "points/levelrateedit.h"
#include "points/levelrates.h"
#include "points/pointsadd.h"
#include "points/pointsadjust.h"
#include "points/pointsscreens.h"
#include "points/pointssettings.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"
#include "shownmember.h"
#include "sms/notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

// The refusal text that tests expect when a right has been withheld.
const QString kNoRight = QStringLiteral("您没有权限操作该功能！");
const QString kTowel = QStringLiteral("00026"); // 纯棉洗脸巾, 1990 points
const QString kWater = QStringLiteral("00019"); // 200 points

// Returns the first column of the first row as text, or an empty string if the query fails or
// finds no row. Callers' toInt then yields 0.
QString scalar(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds) || ds.isEmpty()) return {};
    return ds.value(0, 0).toString();
}

// Reads the points from the server, not from any copy held by a dialog or browser, so the check
// sees what was really saved.
int pointsOnServer(const QString& card) {
    return scalar(QStringLiteral("select M_Integral from Member where M_id=") + sqlQuote(card)).toInt();
}

// Focus and select all first, so the typed text replaces the old content. Empty text deletes the
// selection. ASCII is typed key by key, so the edit's change handlers see each keystroke. Other
// text cannot be produced with key clicks and is inserted in one go.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text); // typed through an input method
}

using test::playOn;

// The quantity dialog: types the quantity and the note, then saves.
Modal::Handler quantity(const QString& amount, const QString& note = QString()) {
    return playOn<TF_E_Goods>([=](TF_E_Goods& d) {
        typeInto(d.Edit_sl, amount);
        // The note is set directly; only the quantity goes through typing.
        d.Edit_bz->setText(note);
        d.save();
    });
}

// Makes the goods row current in the exchange dialog and adds it with the quantity given.
void addGift(TF_ExchangeGoods& d, const QString& goods, const QString& amount) {
    // locate makes the goods row current, and selectCurrentRecord makes the grid follow it. The
    // queued handler is then used by the quantity dialog that addGift opens. A failed QVERIFY
    // returns from this helper only.
    QVERIFY(d.goodsData().locate(u"G_id", goods));
    d.Grid_Goods->selectCurrentRecord();
    Modal::setNextHandler(quantity(amount));
    d.addGift();
}

// Reads by row index rather than by cursor, so the grid's current row is left where it was.
QStringList goodsIds(DataSet& ds) {
    QStringList out;
    for (int row = 0; row < ds.rowCount(); ++row)
        out << ds.value(row, u"G_id").toString();
    return out;
}

} // namespace

class PointsTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        // The panel buttons used by the settings tests find their screens through this
        // registration.
        registerPointsScreens();
    }

    void init() {
        MessageBox::setTestMode(true);
        texts();
        // All member and setup rights are on. A test withholds one by clearing a single flag.
        Qx[int(RightArea::Member)] = QString(17, u'1');
        Qx[int(RightArea::Sys_Setup)] = QString(10, u'1');
        // The exchange notice is switched on with a template. The exchange test checks that the
        // notice carries this template unchanged.
        dhjf_SMS = true;
        dhjf_nr = QStringLiteral("<会员姓名>兑换<兑换积分>分，剩余<当前积分>分");
    }

    // Every queued handler must have been used. A handler queued for a dialog that never opened
    // fails the test here.
    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    // ---- gift exchange ----

    void exchangeSearchMatchesTypedTextLiterally() {
        CheckoutMember member = test::checkoutMemberOf(QStringLiteral("00002"));
        Modal::setNextHandler(playOn<TF_ExchangeGoods>([](TF_ExchangeGoods& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("兑换商品"));
            QCOMPARE(d.Edit_Search->placeholderText(), QStringLiteral("可以输入商品编号或名称模糊查询。"));
            // The goods list starts with three goods in this order. "洗脸" narrows it to the towel,
            // "%" finds nothing because it is matched as text, and clearing the search brings back
            // all three.
            QCOMPARE(goodsIds(d.goodsData()), QStringList({kWater, kTowel, QStringLiteral("00028")}));
            typeInto(d.Edit_Search, QStringLiteral("洗脸"));
            QCOMPARE(goodsIds(d.goodsData()), QStringList{kTowel});
            typeInto(d.Edit_Search, QStringLiteral("%"));
            QCOMPARE(d.goodsData().rowCount(), 0);
            typeInto(d.Edit_Search, QString());
            QCOMPARE(d.goodsData().rowCount(), 3);
            d.Button_Exit->click();
        }));
        QVERIFY(!runGiftExchangeDialog(nullptr, member));
        QCOMPARE(texts(), QStringList());
    }

    void quantityDialogRefusesAZeroWholePart() {
        CheckoutMember member = test::checkoutMemberOf(QStringLiteral("00002"));
        Modal::setNextHandler(playOn<TF_ExchangeGoods>([](TF_ExchangeGoods& d) {
            QVERIFY(d.goodsData().locate(u"G_id", kTowel));
            d.Grid_Goods->selectCurrentRecord();
            Modal::setNextHandler(playOn<TF_E_Goods>([](TF_E_Goods& q) {
                QCOMPARE(q.windowTitle(), QStringLiteral("输入兑换数量"));
                QCOMPARE(q.Label_spbh->text(), kTowel);
                QCOMPARE(q.Label_spmc->text(), QStringLiteral("纯棉洗脸巾"));
                // 0.5 is refused and the dialog stays open, so its result is still Rejected. 1.5
                // is then accepted, and 1.5 × 1990 gives 2985 points, shown in both the label and
                // the edit.
                typeInto(q.Edit_sl, QStringLiteral("0.5"));
                q.save();
                QCOMPARE(test::shownTexts(), QStringList{QStringLiteral("请输入兑换数量！")});
                QCOMPARE(q.result(), int(QDialog::Rejected));
                typeInto(q.Edit_sl, QStringLiteral("1.5"));
                QCOMPARE(q.Label_jf->text(), QStringLiteral("2985分"));
                QCOMPARE(q.Edit_jf->text(), QStringLiteral("2985"));
                q.Edit_bz->setText(QStringLiteral("生日礼"));
                q.save();
            }));
            d.Button_Add->click();
            DataSet& lines = d.giftLines();
            QCOMPARE(lines.rowCount(), 1);
            QCOMPARE(lines.value(0, u"Exchange_Amount").toDouble(), 1.5);
            QCOMPARE(lines.value(0, u"Exchange_Integral").toInt(), 2985);
            QCOMPARE(lines.value(0, u"Exchange_Bz").toString(), QStringLiteral("生日礼"));

            // Removing a line asks first; No keeps it.
            lines.first();
            MessageBox::setNextAnswer(QMessageBox::No);
            d.Button_Delete->click();
            QCOMPARE(lines.rowCount(), 1);
            MessageBox::setNextAnswer(QMessageBox::Yes);
            d.Button_Delete->click();
            QCOMPARE(lines.rowCount(), 0);
            QCOMPARE(test::shownTexts(), QStringList({QStringLiteral("是否要删除该兑换商品?"),
                                                      QStringLiteral("是否要删除该兑换商品?")}));
            d.reject();
        }));
        QVERIFY(!runGiftExchangeDialog(nullptr, member));
    }

    void exchangeAboveThePointsIsRefused() {
        CheckoutMember member = test::checkoutMemberOf(QStringLiteral("00002"));
        const int onServer = member.hyjf;
        // The member is given 1989 points, one short of the towel's 1990. Saving is refused, and
        // neither this copy nor the server changes.
        member.hyjf = 1989;
        Modal::setNextHandler(playOn<TF_ExchangeGoods>([](TF_ExchangeGoods& d) {
            addGift(d, kTowel, QStringLiteral("1"));
            d.Button_Save->click();
            const auto shown = MessageBox::takeRecords();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, QStringLiteral("兑换商品所需积分大于余额积分，不能兑换！"));
            QCOMPARE(shown[0].caption, QStringLiteral("系统信息"));
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(d.giftLines().rowCount(), 1);
            d.reject();
        }));
        QVERIFY(!runGiftExchangeDialog(nullptr, member));
        QCOMPARE(member.hyjf, 1989);
        QCOMPARE(pointsOnServer(QStringLiteral("00002")), onServer);
    }

    void exchangeOfExactlyThePointsIsSavedPrintedAndAnnounced() {
        const QString card = QStringLiteral("00003");
        // No phone: the exchange notice goes out all the same.
        QVERIFY(Exec_SQL(QStringLiteral("update Member set M_Tel='' where M_id='00003'")));
        CheckoutMember member = test::checkoutMemberOf(card);
        const int onServer = member.hyjf;
        QVERIFY(onServer >= 1990 + 400);
        // 1990 for one towel plus 2 × 200 for the water gives 2390. After saving, the counter copy
        // drops to exactly 0, while the server, which held more, loses 2390. One ExchangeGoods row
        // is written per line.
        member.hyjf = 1990 + 400; // what the counter shows: exactly what the gifts need
        const int rowsBefore =
            scalar(QStringLiteral("select count(*) from ExchangeGoods where M_id='00003'")).toInt();
        Modal::setNextHandler(playOn<TF_ExchangeGoods>([](TF_ExchangeGoods& d) {
            QCOMPARE(d.Label_hyjf->text(), QStringLiteral("2390分"));
            addGift(d, kTowel, QStringLiteral("1"));
            addGift(d, kWater, QStringLiteral("2"));
            QCOMPARE(d.Label_Total->text(), QStringLiteral("所需积分：2390分"));
            d.Button_Save->click();
        }));
        QVERIFY(runGiftExchangeDialog(nullptr, member));
        QCOMPARE(texts(), QStringList());
        QCOMPARE(member.hyjf, 0);
        QCOMPARE(pointsOnServer(card), onServer - 2390);
        QCOMPARE(scalar(QStringLiteral("select count(*) from ExchangeGoods where M_id='00003'")).toInt(),
                 rowsBefore + 2);

        // The receipt keeps the lines in the order they were added. The water line shows amount 2
        // and 400 points.
        const TPrintXP_Dhsp& receipt = lastExchangeReceipt();
        QCOMPARE(receipt.hykh, card);
        QCOMPARE(int(receipt.lines.size()), 2);
        QCOMPARE(receipt.lines[0].G_id, kTowel);
        QCOMPARE(receipt.lines[1].Exchange_Amount, 2.0);
        QCOMPARE(receipt.lines[1].Exchange_Integral, 400);

        // Even with an empty phone, the notice is recorded as sent. dqjf is the server's remaining
        // points, not the counter copy.
        const Thyxx_SMS& notice = lastNotice();
        QCOMPARE(notice.hykh, card);
        QCOMPARE(notice.lxdh, QString());
        QCOMPARE(notice.dhjf, 2390);
        QCOMPARE(notice.dqjf, onServer - 2390);
        QCOMPARE(notice.Sms_lx, QStringLiteral("兑换积分"));
        QCOMPARE(notice.SMS_nr, dhjf_nr);
        QVERIFY(notice.Send_zt);
    }

    void exchangeGridLayoutsAreKept() {
        CheckoutMember member = test::checkoutMemberOf(QStringLiteral("00002"));
        int width = 0;
        Modal::setNextHandler(playOn<TF_ExchangeGoods>([&](TF_ExchangeGoods& d) {
            // A rejected dialog still writes both grids' layouts to the grid ini. Reopening it
            // reads the 321 width back.
            d.Grid_Goods->setColumnWidth(d.Grid_Goods->columnOfField(QStringLiteral("G_Name")), 321);
            d.reject();
        }));
        runGiftExchangeDialog(nullptr, member);
        QVERIFY(
            gridIni().valueExists(QStringLiteral("F_ExchangeGoods"), QStringLiteral("DBGridEh1.columns")));
        QVERIFY(
            gridIni().valueExists(QStringLiteral("F_ExchangeGoods"), QStringLiteral("DBGridEh2.columns")));
        Modal::setNextHandler(playOn<TF_ExchangeGoods>([&](TF_ExchangeGoods& d) {
            width = d.Grid_Goods->columnWidth(d.Grid_Goods->columnOfField(QStringLiteral("G_Name")));
            d.reject();
        }));
        runGiftExchangeDialog(nullptr, member);
        QCOMPARE(width, 321);
    }

    // ---- points adjustment from the member browser ----

    void addPointsChangesTheRowInPlace() {
        const QString card = QStringLiteral("00004");
        const int before = pointsOnServer(card);
        TFhygl browser;
        // Searches by card with Return, so the browser holds just this member's row.
        browser.Edit1->setText(card);
        QTest::keyClick(browser.Edit1, Qt::Key_Return);
        QCOMPARE(browser.CDS_Member.rowCount(), 1);
        Modal::setNextHandler(playOn<TF_Integral_Adjust>([&](TF_Integral_Adjust& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("会员积分增加"));
            // The handler is typed for the shared adjust dialog, and the cast confirms that adding
            // opened the add variant. The remaining-points edit follows the typed amount: before +
            // 150.
            QVERIFY(dynamic_cast<TF_Integral_Add*>(&d));
            QCOMPARE(d.Label_hykh->text(), card);
            QCOMPARE(d.Label_dqjf->text(), QString::number(before) + QStringLiteral("分"));
            QCOMPARE(d.Edit_syjf->text(), QString::number(before));
            typeInto(d.Edit_jf, QStringLiteral("150"));
            QCOMPARE(d.Edit_syjf->text(), QString::number(before + 150));
            d.Edit_bz->setText(QStringLiteral("活动赠送"));
            d.Button_Save->click();
        }));
        browser.addPoints();
        QCOMPARE(texts(), QStringList());
        // The browser's own row is updated in place without a new query, and it matches the
        // server.
        QCOMPARE(browser.CDS_Member.field(u"M_Integral").asInteger(), before + 150);
        QCOMPARE(pointsOnServer(card), before + 150);
    }

    void takingMoreThanThePointsIsRefused() {
        const QString card = QStringLiteral("00005");
        const int before = pointsOnServer(card);
        QVERIFY(before > 0);
        TFhygl browser;
        browser.Edit1->setText(card);
        QTest::keyClick(browser.Edit1, Qt::Key_Return);
        QCOMPARE(browser.CDS_Member.rowCount(), 1);
        Modal::setNextHandler(playOn<TF_Integral_Adjust>([&](TF_Integral_Adjust& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("会员积分减少"));
            // before + 1 leaves -1, which is refused with the dialog still open. Exactly before
            // leaves 0 and is saved.
            typeInto(d.Edit_jf, QString::number(before + 1));
            QCOMPARE(d.Edit_syjf->text(), QStringLiteral("-1"));
            d.save();
            QCOMPARE(test::shownTexts(),
                     QStringList{QStringLiteral("会员积分小于要减少的积分，请重新输入！")});
            QCOMPARE(d.result(), int(QDialog::Rejected));
            typeInto(d.Edit_jf, QString::number(before));
            QCOMPARE(d.Edit_syjf->text(), QStringLiteral("0"));
            d.save();
        }));
        browser.subtractPoints();
        QCOMPARE(browser.CDS_Member.field(u"M_Integral").asInteger(), 0);
        QCOMPARE(pointsOnServer(card), 0);
    }

    void leavingTheDialogChangesNothing() {
        // The member is built by hand with 10 points rather than loaded. Leaving with Exit returns
        // false and writes nothing.
        pointsadjust::PointsMember member{QStringLiteral("00006"), QStringLiteral("杨敏"), Currency(), 10};
        const int before = pointsOnServer(member.card);
        Modal::setNextHandler(playOn<TF_Integral_Adjust>([](TF_Integral_Adjust& d) {
            typeInto(d.Edit_jf, QStringLiteral("5"));
            d.Button_Exit->click();
        }));
        QVERIFY(!adjustMemberPoints(nullptr, pointsadjust::Direction::Add, member));
        QCOMPARE(pointsOnServer(member.card), before);
    }

    // ---- points settings ----

    void settingsNeedTheirRight() {
        // Only the ninth setup flag is cleared, which is enough to refuse the settings button.
        Qx[int(RightArea::Sys_Setup)] = QStringLiteral("1111111101");
        runPanelButton(PanelId::Settings, 8, nullptr);
        QCOMPARE(texts(), QStringList{kNoRight});
    }

    void settingsShowTheRowAndSaveIt() {
        const QDate today = QDate::currentDate();
        Modal::setNextHandler(playOn<TFjfsz>([&](TFjfsz& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("积分设置"));
            // The demo shop: points by amount, one point per yuan, at consumption.
            QVERIFY(d.CheckBox_UseIntegral->isChecked());
            QCOMPARE(d.Edit_Rate->text(), QStringLiteral("1.00"));
            QVERIFY(d.RadioButton_Amount->isChecked());
            QCOMPARE(d.ComboBox_Formula->currentIndex(), 1);
            QVERIFY(d.Panel_Rate->isEnabled());
            QVERIFY(!d.CheckBox_Diploid->isChecked());
            QVERIFY(!d.Date_From->isEnabled());
            QCOMPARE(d.Date_From->date(), today);
            QVERIFY(!d.Edit_Introducer->isEnabled());
            QVERIFY(d.CheckBox_UpdateGrade->isHidden());

            // The changes are rate 12.5, the level mode, the diploid period up to 30 days from
            // today, multilayer with 100 and 20, and formula index 2. The checks below compare the
            // saved row field by field.
            typeInto(d.Edit_Rate, QStringLiteral("12.5"));
            d.RadioButton_Level->setChecked(true);
            d.CheckBox_Djq->setChecked(true);
            d.CheckBox_Diploid->setChecked(true);
            QVERIFY(d.Date_From->isEnabled());
            d.Date_To->setDate(today.addDays(30));
            d.CheckBox_Multilayer->setChecked(true);
            QVERIFY(d.Edit_Introducer->isEnabled());
            typeInto(d.Edit_Introducer, QStringLiteral("100"));
            typeInto(d.Edit_Rewards, QStringLiteral("20"));
            d.ComboBox_Formula->setCurrentIndex(2);
            d.Button_Save->click();
        }));
        runPanelButton(PanelId::Settings, 8, nullptr);
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("保存成功！"));
        QCOMPARE(shown[0].caption, QStringLiteral("系统信息"));

        DataSet row;
        QVERIFY(Select_SQL(QStringLiteral("select * from Integral"), row));
        QVERIFY(row.field(u"UseIntegral").asBoolean());
        QCOMPARE(row.field(u"Integral").asCurrency(), Currency::parseOrThrow(u"12.5"));
        QCOMPARE(row.field(u"Integral_Mod").asInteger(), 2);
        QVERIFY(row.field(u"Djq_jf").asBoolean());
        QVERIFY(row.field(u"Diploid").asBoolean());
        QCOMPARE(row.field(u"DateTime1").asString(), dateText(today));
        QCOMPARE(row.field(u"DateTime2").asString(), dateText(today.addDays(30)));
        QVERIFY(row.field(u"Multilayer").asBoolean());
        QCOMPARE(row.field(u"Introducer").asInteger(), 100);
        QCOMPARE(row.field(u"Rewards").asInteger(), 20);
        QCOMPARE(row.field(u"Formula").asInteger(), 2);

        // Saving also updates the in-memory globals the rest of the client reads, with no reload.
        QCOMPARE(M_Integral, 2);
        QCOMPARE(IntegralMoney, Currency::parseOrThrow(u"12.5"));
        QVERIFY(Diploid);
        QCOMPARE(Integral_Mod, 2);
        QVERIFY(Djq_jf);

        // Opened again, the screen shows what was saved; switching rating off saves 0.
        Modal::setNextHandler(playOn<TFjfsz>([&](TFjfsz& d) {
            // The rate is shown with two decimals, so 12.5 reads back as 12.50.
            QCOMPARE(d.Edit_Rate->text(), QStringLiteral("12.50"));
            QVERIFY(d.RadioButton_Level->isChecked());
            QCOMPARE(d.Date_To->date(), today.addDays(30));
            QCOMPARE(d.Edit_Introducer->text(), QStringLiteral("100"));
            // Switching rating off disables the rate panel and saves the rate as 0, both in the
            // row and in IntegralMoney.
            d.CheckBox_UseIntegral->setChecked(false);
            QVERIFY(!d.Panel_Rate->isEnabled());
            d.save();
        }));
        runPanelButton(PanelId::Settings, 8, nullptr);
        QCOMPARE(texts(), QStringList{QStringLiteral("保存成功！")});
        QVERIFY(Select_SQL(QStringLiteral("select * from Integral"), row));
        QVERIFY(!row.field(u"UseIntegral").asBoolean());
        QCOMPARE(row.field(u"Integral").asCurrency(), Currency());
        QCOMPARE(IntegralMoney, Currency());
    }

    void levelRatesAreSetPerLevel() {
        Modal::setNextHandler(playOn<TFjfsz>([](TFjfsz& d) {
            // The handlers are used in the order their dialogs open: settings, then the level list
            // from the link, then the level edit from Button_Set. Each is queued before the dialog
            // that opens the next one runs.
            d.CheckBox_UseIntegral->setChecked(true); // the link sits in the rating panel
            QVERIFY(d.Link_Levels->isEnabled());
            d.Link_Levels->click();
            d.reject();
        }));
        Modal::setNextHandler(playOn<TFdjjf>([](TFdjjf& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("按会员等级设置积分"));
            QVERIFY(d.levels().rowCount() >= 4);
            QVERIFY(d.levels().locate(u"C_R_Name", QStringLiteral("金卡会员")));
            d.Grid_Levels->selectCurrentRecord();
            // Button_Set opens the edit dialog handled by the third handler. Once it returns, the
            // current level row already shows 2.5.
            d.Button_Set->click();
            QCOMPARE(d.levels().field(u"jfje").asCurrency(), Currency::parseOrThrow(u"2.5"));
            d.reject();
        }));
        Modal::setNextHandler(playOn<TFdjjf_set>([](TFdjjf_set& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("设置等级积分(金卡会员)"));
            typeInto(d.Edit_jfje, QStringLiteral("2.5"));
            QTest::keyClick(d.Edit_jfje, Qt::Key_Return); // Enter saves
        }));
        runPanelButton(PanelId::Settings, 8, nullptr);
        QCOMPARE(texts(), QStringList());
        // The level's rate is saved on the server in Rebate_Card under that level's name.
        QCOMPARE(Currency::parseOrThrow(
                     scalar(QStringLiteral("select jfje from Rebate_Card where C_R_Name='金卡会员'"))),
                 Currency::parseOrThrow(u"2.5"));
    }
};

QTEST_MAIN(PointsTest)
#include "tst_points.moc"

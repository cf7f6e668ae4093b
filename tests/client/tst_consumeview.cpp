// The checkout screen against a real member server (demo shop, with a few bills, recharges,
// exchanges and reminders written in first): the member lookup in its three modes with the
// picker and child cards, the member panel, the four history tabs, swipe-only entry, the checks
// and rights of the buttons, reprints, reminders and the deletions. The operator is played
// through the message-box and dialog seam; the sale dialogs themselves are not driven here.

#include "checkout/consumelogic.h"
#include "checkout/consumeview.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "members/memberpassword.h"
#include "members/memberpicker.h"
#include "members/memberscreens.h"
#include "members/reminderedit.h"
#include "shell/datagrid/columnchooser.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "shell/serverlink.h"
#include "shell/signin.h"
#include "shell/systemparams.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// The refusal text that every rights check in these slots is expected to show.
const QString kNoRight = QStringLiteral("您没有权限操作该功能！");

// Returns today plus offset as yyyy-MM-dd, so the fixtures move with the run date (offset -1 is
// yesterday).
QString day(int offset) {
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Fails with the SQL text itself as the message, so a broken fixture names its statement.
void exec(const QString& sql) {
    QVERIFY2(Exec_SQL(sql), qPrintable(sql));
}

// Runs a query into a fresh DataSet; failures are not reported and leave the set empty.
DataSet select(const QString& sql) {
    DataSet ds;
    Select_SQL(sql, ds);
    return ds;
}

// Returns the first field of the first row, or -1 when there is no row, so a failed count never
// matches a real 0.
int countOf(const QString& sql) {
    DataSet ds = select(sql);
    return ds.isEmpty() ? -1 : ds.field(0).asInteger();
}

// Inserts a bill whose operator is fixed and whose remark is 备注 followed by the id. held fills
// C_Gd and deleted fills del_zt. QString::arg fills the lowest free placeholder first: the
// four-string call takes %1–%4, then uses→%5, points→%6, reserve/debt→%7/%8, held→%9, remark→%10,
// deleted→%11.
void addBill(const char* id, const QString& dateTime, const char* card, const char* amount, int uses,
             int points, const char* reserve, const char* debt, int held, int deleted = 0) {
    exec(QStringLiteral(
             "insert into M_Consume(Consume_id,Date_Time,M_id,Consume_Money,Consume_Degree,R_Integral,"
             "Reserve,Debt,C_Gd,U_Name,Consume_BZ,del_zt) values (%1,%2,%3,%4,%5,%6,%7,%8,%9,'张敏',%10,%11)")
             .arg(sqlQuote(QString::fromLatin1(id)), sqlQuote(dateTime), sqlQuote(QString::fromLatin1(card)),
                  QString::fromLatin1(amount))
             .arg(uses)
             .arg(points)
             .arg(QString::fromLatin1(reserve), QString::fromLatin1(debt))
             .arg(held)
             .arg(sqlQuote(QStringLiteral("备注") + QString::fromLatin1(id)))
             .arg(deleted));
}

// Adds a goods line dated yesterday 10:00 for card 00004, with Rebate 1 and price used for both
// Price and Member_Price (%4 twice). After state (%1), the multi-argument call fills date→%2,
// goods→%3, price→%4, in→%5, out→%6, bill→%7.
void addLine(const char* bill, int state, const char* goods, const char* in, const char* out,
             const char* price) {
    exec(QStringLiteral(
             "insert into StockChange(State,Date_Time,G_id,Price,Amount_IN,Amount_OUT,Member_Price,Rebate,"
             "Consume_id,M_id,U_Name) values (%1,%2,%3,%4,%5,%6,%4,1,%7,'00004','张敏')")
             .arg(state)
             .arg(sqlQuote(day(-1) + QStringLiteral(" 10:00:00")), sqlQuote(QString::fromLatin1(goods)),
                  QString::fromLatin1(price), QString::fromLatin1(in), QString::fromLatin1(out),
                  sqlQuote(QString::fromLatin1(bill))));
}

// A dialog of the given class is opened; the operator closes it. Its window title is kept.
template <typename Dialog> Modal::Handler closes(QString* title = nullptr) {
    // The title is kept only when the dialog has the expected class. Any other dialog writes
    // "<other dialog>", so the comparison fails. The handler always answers Rejected.
    return [title](QDialog& d) {
        if (title) *title = qobject_cast<Dialog*>(&d) ? d.windowTitle() : QStringLiteral("<other dialog>");
        return int(QDialog::Rejected);
    };
}

} // namespace

// Slots run in order over one shared set of fixture rows. Several of them change that data for
// later slots: a password on 00005, reminders added and deleted, exchange and bill deletions, and
// saved grid columns.
class ConsumeViewTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;

    // Returns the message texts recorded since its previous call, so calling it on its own
    // discards them.
    QStringList texts() { return test::shownTexts(); }

    // Types into the lookup box and presses Return, the same path an operator takes.
    static void find(TF_Consume& v, const QString& typed) {
        v.Edit1->setText(typed);
        QTest::keyClick(v.Edit1, Qt::Key_Return);
    }

private Q_SLOTS:
    // Czy is set to admin as the current operator before any screen is built.
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.link());
        Czy = QStringLiteral("admin");
        registerMemberScreens();

        const QString today = day(0);
        // 刘洋 (00004): a sale with two masks, a held order, a return and a deleted bill.
        addBill("T-SALE", day(-2) + QStringLiteral(" 10:00:00"), "00004", "196", 0, 196, "196", "0", 0);
        addBill("T-HELD", today + QStringLiteral(" 09:00:00"), "00004", "98", 0, 0, "0", "98", 1);
        addBill("T-RET", day(-1) + QStringLiteral(" 11:00:00"), "00004", "-68", 0, -68, "-68", "0", 0);
        addBill("T-GONE", today + QStringLiteral(" 08:00:00"), "00004", "50", 0, 50, "50", "0", 0, 1);
        // Two units out at 98 make the 196 sale; the return line brings one unit back.
        addLine("T-SALE", 2, "00001", "0", "2", "98");
        addLine("T-RET", 3, "00002", "1", "0", "68");
        // The walk-in customer today and yesterday.
        addBill("T-WALK1", today + QStringLiteral(" 10:00:00"), "88888888", "20", 0, 0, "0", "0", 0);
        addBill("T-WALK0", day(-1) + QStringLiteral(" 10:00:00"), "88888888", "30", 0, 0, "0", "0", 0);
        // Count-card uses: 张伟 (00003) twice today, 胡军 (00013) once today and once yesterday.
        addBill("T-CNT1", today + QStringLiteral(" 09:10:00"), "00003", "0", 1, 0, "0", "0", 0);
        addBill("T-CNT2", today + QStringLiteral(" 09:20:00"), "00003", "0", 1, 0, "0", "0", 0);
        addBill("T-CNT3", today + QStringLiteral(" 09:30:00"), "00013", "0", 1, 0, "0", "0", 0);
        addBill("T-CNT4", day(-1) + QStringLiteral(" 09:30:00"), "00013", "0", 1, 0, "0", "0", 0);
        // A stored-value recharge of 500 with 50 extra, Money_State 1; the recharge reprint reads
        // these figures.
        exec(QStringLiteral(
                 "insert into M_Money(M_id,Money_State,M_Money,Preferential_Money,M_Degree,Money_Bz,"
                 "Money_DateTime,U_Name) values ('00004',1,500,50,0,'充值',%1,'admin')")
                 .arg(sqlQuote(day(-3) + QStringLiteral(" 12:00:00"))));
        // Two items for 400 points; deleting this exchange is expected to give the 400 back.
        exec(QStringLiteral("insert into ExchangeGoods(M_id,G_id,Date_Time,Exchange_Amount,Exchange_Integral,"
                            "Exchange_Bz,U_Name) values ('00004','00019',%1,2,400,'兑换矿泉水','admin')")
                 .arg(sqlQuote(day(-1) + QStringLiteral(" 15:00:00"))));
        // 杨敏 (00006): birthday today, a daily, a one-time (today) and a yearly reminder (not today).
        exec(QStringLiteral("update Member set M_Birthday=%1,BirState=0 where M_id='00006'")
                 .arg(sqlQuote(QDate::currentDate().toString(QStringLiteral("MM-dd")))));
        // Stored reminders of types 1, 0 and 3. The yearly one is 40 days away, so it is left out
        // of today's list while the birthday just set to today is included.
        exec(QStringLiteral(
            "insert into M_Remind(M_id,Remind_Type,Remind_DateTime,Remind_bz,Remind_Content) values "
            "('00006',1,'09:00','每天 09:00','每日回访')"));
        exec(QStringLiteral(
                 "insert into M_Remind(M_id,Remind_Type,Remind_DateTime,Remind_bz,Remind_Content) values "
                 "('00006',0,%1,%1,'今日预约')")
                 .arg(sqlQuote(day(0) + QStringLiteral(" 15:00"))));
        const QString yearly = QDate::currentDate().addDays(40).toString(QStringLiteral("MM-dd"));
        exec(QStringLiteral(
                 "insert into M_Remind(M_id,Remind_Type,Remind_DateTime,Remind_bz,Remind_Content) values "
                 "('00006',3,%1,%1,'年度护理')")
                 .arg(sqlQuote(yearly + QStringLiteral(" 10:00"))));
    }

    // Grants all 14 checkout and 10 system rights and turns the lookup options off. It also
    // restores SelectTJ, the daily limit and the clear-after-sale flag. Birthday 3 is the lead
    // shown in the birthday reminder text.
    void init() {
        MessageBox::setTestMode(true);
        texts();
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        Qx[int(RightArea::Sys_Setup)] = QString(10, u'1');
        BlurQuery = false;
        Only_Brush = false;
        Use_ID = false;
        SelectTJ = QStringLiteral("11110000");
        jckxz = 0;
        Clear_Member = false;
        Birthday = 3;
        MemberPrompt.clear();
    }

    void cleanup() { QCOMPARE(Modal::pendingHandlers(), 0); }

    // Only_Brush overrides the other options and switches the box to a custom context menu whose
    // two actions are hidden and disabled. The second action still carries Ctrl+V.
    void promptFollowsTheLookupParameters() {
        TF_Consume v;
        QCOMPARE(v.Label1->text(), QStringLiteral("请输入会员卡号(F12)："));
        BlurQuery = true;
        v.refreshPrompt();
        QCOMPARE(v.Label1->text(), QStringLiteral("请输入会员卡号或姓名(F12)："));
        Use_ID = true;
        v.refreshPrompt();
        QCOMPARE(v.Label1->text(), QStringLiteral("请输入会员卡号(F12)："));
        Only_Brush = true;
        v.refreshPrompt();
        QCOMPARE(v.Label1->text(), QStringLiteral("请刷卡(F12)："));
        QCOMPARE(v.Edit1->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(v.Menu_Brush->actions().size(), 2);
        for (QAction* a : v.Menu_Brush->actions())
            QVERIFY(!a->isVisible() && !a->isEnabled());
        QCOMPARE(v.Menu_Brush->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));

        // Clicking the prompt opens the front-desk settings, with right 其它设置.
        Qx[int(RightArea::Sys_Setup)] = QStringLiteral("1111111011");
        QTest::mouseClick(v.Label1, Qt::LeftButton);
        QCOMPARE(texts(), QStringList{kNoRight});
    }

    // Surrounding spaces are trimmed before the exact lookup, and the box is emptied after a hit.
    // The labels are checked against the member row read directly from the server.
    void exactLookupShowsTheWholePanel() {
        TF_Consume v;
        find(v, QStringLiteral(" 00004 "));
        DataSet row = select(sqlMemberText() + QStringLiteral(" where M_id='00004'"));
        QCOMPARE(texts(), QStringList());
        QCOMPARE(v.Label_Card->text(), QStringLiteral("00004"));
        QCOMPARE(v.Label_Name->text(), QStringLiteral("刘洋"));
        QCOMPARE(v.Label_Sex->text(), QStringLiteral("男"));
        QCOMPARE(v.Label_Birthday->text(), QStringLiteral("公历:") + row.field(u"M_Birthday").asString());
        QCOMPARE(v.Label_Points->text(),
                 QString::number(row.field(u"M_Integral").asInteger()) + QStringLiteral("分"));
        QCOMPARE(v.Label_Level->text(), QStringLiteral("钻石会员"));
        QCOMPARE(v.Label_Rebate->text(), QStringLiteral("0.85折"));
        QCOMPARE(v.Label_StoredCard->text(), QStringLiteral("储值优惠卡"));
        QCOMPARE(v.Label_CountCard->text(), QStringLiteral("无"));
        QCOMPARE(v.Label_Money->text(),
                 row.field(u"M_Money").asCurrency().toString(2) + QStringLiteral("元"));
        QCOMPARE(v.Label_Consumed->text(),
                 row.field(u"M_Consume").asCurrency().toString(2) + QStringLiteral("元"));
        QCOMPARE(v.Label_Degree->text(), QStringLiteral("0次"));
        QCOMPARE(v.Label_Tel->text(), row.field(u"M_Tel").asString());
        QCOMPARE(v.Label_Address->text(), row.field(u"M_Address").asString());
        QCOMPARE(v.Label_State->text(), QStringLiteral("可用"));
        QCOMPARE(v.Memo_Bz->toPlainText(), QStringLiteral("敏感肌，护理时用温和产品"));
        QVERIFY(v.Memo_Bz->isReadOnly());
        QVERIFY(v.Label_Child->text().isEmpty());
        QVERIFY(v.Image_Photo->pixmap().isNull());
        QVERIFY(v.Edit1->text().isEmpty());
        QCOMPARE(v.member().knje, row.field(u"M_Money").asCurrency());
        QCOMPARE(v.member().dzl, Currency::parseOrThrow(u"0.85"));
        QVERIFY(v.member().AutoUp);

        // No count card: 计次消费 and the uses column are off.
        QVERIFY(!v.Button8->isEnabled());
        QVERIFY(!v.N_CountConsume->isEnabled());
        QVERIFY(v.dxDBGrid1->isColumnHidden(v.dxDBGrid1->columnOfField(QStringLiteral("Consume_Degree"))));
    }

    // The footers count the three live bills and sum them to 226.00. The payment-kind columns
    // start hidden until the column chooser shows them.
    void consumptionHistoryWithGoodsLines() {
        TF_Consume v;
        find(v, QStringLiteral("00004"));
        DataSet& bills = v.CDS_Hyxf();
        QCOMPARE(bills.rowCount(), 3); // the deleted bill is left out
        QCOMPARE(bills.value(0, u"Consume_id").toString(), QStringLiteral("T-HELD"));
        QCOMPARE(bills.value(2, u"Consume_id").toString(), QStringLiteral("T-SALE"));
        QCOMPARE(v.dxDBGrid1->footerValue(v.dxDBGrid1->columnOfField(QStringLiteral("Date_Time"))),
                 QStringLiteral("3"));
        QCOMPARE(v.dxDBGrid1->footerValue(v.dxDBGrid1->columnOfField(QStringLiteral("Consume_Money"))),
                 QStringLiteral("226.00"));
        QCOMPARE(v.dxDBGrid1->footerValue(v.dxDBGrid1->columnOfField(QStringLiteral("Consume_BZ"))),
                 QStringLiteral("红色为挂单，双击取单"));
        for (const char* hidden :
             {"Debt", "Cash", "Reserve", "Credit_Card", "Integral", "FK_Djq", "FK_Zfb", "FK_Wx", "FK_Qt"})
            QVERIFY(v.dxDBGrid1->isColumnHidden(v.dxDBGrid1->columnOfField(QString::fromLatin1(hidden))));

        // The held order has no goods lines; the sale shows what went out, the return what came back.
        QCOMPARE(v.CDS_Hyxf_Mx().rowCount(), 0);
        v.dxDBGrid1->selectRow(2);
        QCOMPARE(v.CDS_Hyxf_Mx().rowCount(), 1);
        QCOMPARE(v.CDS_Hyxf_Mx().field(u"sl").asFloat(), 2.0);
        QCOMPARE(v.dxDBGrid2->footerValue(v.dxDBGrid2->columnOfField(QStringLiteral("zje"))),
                 QStringLiteral("196.00"));
        v.dxDBGrid1->selectRow(1);
        QCOMPARE(v.CDS_Hyxf_Mx().rowCount(), 1);
        QCOMPARE(v.CDS_Hyxf_Mx().field(u"G_Name").asString(), QStringLiteral("氨基酸洁面乳"));
        QCOMPARE(v.CDS_Hyxf_Mx().field(u"sl").asFloat(), 1.0);

        // The other tabs.
        QCOMPARE(v.CDS_Hycz().rowCount(), 1);
        // The Money_State column shows text through its delegate rather than the stored number 1.
        QAbstractItemDelegate* state =
            v.dxDBGrid3->itemDelegateForColumn(v.dxDBGrid3->columnOfField(QStringLiteral("Money_State")));
        QVERIFY(state);
        QCOMPARE(static_cast<QStyledItemDelegate*>(state)->displayText(QStringLiteral("1"), QLocale()),
                 QStringLiteral("储值卡交费"));
        QCOMPARE(v.CDS_Dhsp().rowCount(), 1);
        QCOMPARE(v.CDS_Dhsp().field(u"G_Name").asString(), QStringLiteral("矿泉水550ml"));
        QCOMPARE(v.CDS_Tx().rowCount(), 0);
        QCOMPARE(texts(), QStringList());
    }

    // Unlike members, the walk-in card shows only today's bills, and editing it is refused with a
    // system-prompt caption.
    void walkInCustomerShowsOnlyTodaysBills() {
        TF_Consume v;
        find(v, QStringLiteral("88888888"));
        QCOMPARE(v.Label_Name->text(), QStringLiteral("普通客户"));
        QCOMPARE(v.CDS_Hyxf().rowCount(), 1);
        QCOMPARE(v.CDS_Hyxf().field(u"Consume_id").asString(), QStringLiteral("T-WALK1"));
        // The walk-in customer cannot be edited.
        v.Button3->click();
        const ui::MessageRecord r = MessageBox::lastRecord();
        QCOMPARE(r.text, QStringLiteral("该会员是系统默认的会员，不能修改！"));
        QCOMPARE(r.caption, QStringLiteral("系统提示"));
    }

    // Child card 10007 resolves to main card 00007 and keeps the child number. Looking up the main
    // card directly clears both.
    void childCardShowsTheMainMember() {
        TF_Consume v;
        find(v, QStringLiteral("10007"));
        QCOMPARE(texts(), QStringList());
        QCOMPARE(v.Label_Card->text(), QStringLiteral("00007"));
        QCOMPARE(v.Label_Child->text(), QStringLiteral("10007"));
        QVERIFY(!v.Label_Child->isHidden());
        QVERIFY(v.member().Use_CID);
        QCOMPARE(v.member().childCard, QStringLiteral("10007"));
        // Found directly again: no child card.
        find(v, QStringLiteral("00007"));
        QVERIFY(v.Label_Child->text().isEmpty());
        QVERIFY(!v.member().Use_CID);
    }

    void unknownCardIsReported() {
        TF_Consume v;
        find(v, QStringLiteral("nobody"));
        const ui::MessageRecord r = MessageBox::lastRecord();
        QCOMPARE(r.text, QStringLiteral("您要查询的会员不存在，请重新输入！"));
        QCOMPARE(r.caption, QStringLiteral("系统提示"));
        QCOMPARE(r.icon, QMessageBox::Information);
        QVERIFY(!v.member().shown());

        // An exact lookup of an empty box finds nobody rather than every member without an
        // inner card number.
        texts();
        find(v, QStringLiteral("  "));
        QCOMPARE(texts(), QStringList());
        QVERIFY(!v.member().shown());
    }

    // With only the second search field ticked, one character matches two members. The handler
    // picks 00038 in the member set and chooses it before the dialog closes.
    void fuzzyLookupOpensThePicker() {
        BlurQuery = true;
        SelectTJ = QStringLiteral("01000000");
        TF_Consume v;
        bool searchShown = false;
        int listed = 0;
        Modal::setNextHandler([&](QDialog& d) {
            auto& picker = static_cast<TF_OpenMember&>(d);
            searchShown = !picker.Edit1->isHidden();
            listed = v.CDS_Member().rowCount();
            v.CDS_Member().locate(u"M_id", QStringLiteral("00038"));
            picker.choose();
            return picker.result();
        });
        find(v, QStringLiteral("丽")); // 黄丽, 曾丽华
        QCOMPARE(listed, 2);
        QVERIFY(searchShown);
        QCOMPARE(v.Label_Name->text(), QStringLiteral("曾丽华"));

        // No field ticked: every member is listed; with reader numbers the picker has no search box.
        SelectTJ = QStringLiteral("00000000");
        Use_ID = true;
        Modal::setNextHandler([&](QDialog& d) {
            auto& picker = static_cast<TF_OpenMember&>(d);
            searchShown = !picker.Edit1->isHidden();
            listed = v.CDS_Member().rowCount();
            return int(QDialog::Rejected);
        });
        find(v, QStringLiteral("no such text"));
        QCOMPARE(listed, countOf(QStringLiteral("select count(*) from Member")));
        QVERIFY(!searchShown);
        QCOMPARE(v.Label_Name->text(), QStringLiteral("曾丽华")); // cancelled: the member stays
        QCOMPARE(texts(), QStringList());
    }

    // Each key restarts the 500 ms Timer1. Return before it fires looks up the whole number
    // exactly, even with BlurQuery on, and stops the timer.
    void swipeOnlyEntryLosesSlowTyping() {
        Only_Brush = true;
        BlurQuery = true; // a swipe is always an exact number
        TF_Consume v;
        QVERIFY(!v.Timer1->isActive());
        QTest::keyClicks(v.Edit1, QStringLiteral("0000"));
        QVERIFY(v.Timer1->isActive());
        QCOMPARE(v.Timer1->interval(), 500);
        QTest::keyClick(v.Edit1, Qt::Key_4);
        QTest::keyClick(v.Edit1, Qt::Key_Return);
        QVERIFY(!v.Timer1->isActive());
        QCOMPARE(v.Label_Card->text(), QStringLiteral("00004"));

        // By hand: a tick empties what was typed before it.
        QTest::keyClicks(v.Edit1, QStringLiteral("000"));
        v.brushTick();
        QTest::keyClicks(v.Edit1, QStringLiteral("13"));
        QCOMPARE(v.Edit1->text(), QStringLiteral("13"));
        QTest::keyClick(v.Edit1, Qt::Key_Return);
        QCOMPARE(texts(), QStringList{QStringLiteral("您要查询的会员不存在，请重新输入！")});

        // Pasting is not a swipe.
        v.Edit1->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("00004"));
        QTest::keyClick(v.Edit1, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(v.Edit1->text().isEmpty());
    }

    // Button4 empties the panel and all three history sets, disables the count button, and returns
    // the tabs to the first page.
    void clearEmptiesEverything() {
        TF_Consume v;
        find(v, QStringLiteral("00003")); // has a count card
        QVERIFY(v.Button8->isEnabled());
        v.PageControl1->setCurrentIndex(2);
        v.Button4->click();
        QVERIFY(!v.member().shown());
        QVERIFY(!v.Button8->isEnabled());
        for (QLabel* l :
             {v.Label_Card, v.Label_Name, v.Label_Money, v.Label_Points, v.Label_Degree, v.Label_State})
            QVERIFY(l->text().isEmpty());
        QVERIFY(v.Memo_Bz->toPlainText().isEmpty());
        QCOMPARE(v.CDS_Hyxf().rowCount(), 0);
        QCOMPARE(v.CDS_Hycz().rowCount(), 0);
        QCOMPARE(v.CDS_Dhsp().rowCount(), 0);
        QCOMPARE(v.PageControl1->currentIndex(), 0);
    }

    // The member checks run before the rights: no member, then a disabled member. The disabled
    // text appears once each for sale and return.
    void saleChecksComeBeforeTheRight() {
        TF_Consume v;
        v.Button5->click();
        QCOMPARE(MessageBox::lastRecord().caption, QStringLiteral("系统信息"));
        QCOMPARE(texts(), QStringList{QStringLiteral("请先选择会员，再添加消费")});
        find(v, QStringLiteral("00038")); // disabled
        QCOMPARE(v.Label_State->text(), QStringLiteral("禁用"));
        v.Button5->click();
        v.Button15->click();
        QCOMPARE(texts(), QStringList(2, QStringLiteral("该会员已经被禁用，请选择其它会员")));

        find(v, QStringLiteral("00004"));
        // Clearing the third right blocks the sale; clearing the fifth blocks the return.
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11011111111111"); // no 添加消费
        v.Button5->click();
        QCOMPARE(texts(), QStringList{kNoRight});
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11110111111111"); // no 会员退货
        v.Button15->click();
        QCOMPARE(texts(), QStringList{kNoRight});
    }

    void saleDialogAndItsFollowUp() {
        TF_Consume v;
        QStringList opened;
        // Builds a handler that records the dialog class and gives a fixed answer. opened is
        // captured by reference, and that is sound because each handler runs inside the click that
        // opened its dialog.
        const auto saleDialog = [&](int answer) {
            return [&opened, answer](QDialog& d) {
                opened << QString::fromLatin1(d.metaObject()->className());
                return answer;
            };
        };
        const QString sale = QStringLiteral("vs::client::TF_C_Consume");

        // 无卡消费: the walk-in customer, then straight to the sale.
        Modal::setNextHandler(saleDialog(QDialog::Rejected));
        v.Button16->click();
        QCOMPARE(v.Label_Card->text(), QStringLiteral("88888888"));
        QCOMPARE(opened, QStringList{sale});

        // After a saved sale the member is cleared when the shop wants it...
        find(v, QStringLiteral("00004"));
        Clear_Member = true;
        Modal::setNextHandler(saleDialog(QDialog::Accepted));
        v.Button5->click();
        QVERIFY(!v.member().shown());
        QVERIFY(v.Label_Card->text().isEmpty());

        // ... else reloaded; a held order is taken without right or password.
        Clear_Member = false;
        Qx[int(RightArea::M_Consume)] = QString(14, u'0');
        find(v, QStringLiteral("00004"));
        v.dxDBGrid1->selectRow(0);
        Modal::setNextHandler(saleDialog(QDialog::Accepted));
        v.Button7->click();
        QCOMPARE(v.Label_Card->text(), QStringLiteral("00004"));
        QCOMPARE(v.CDS_Hyxf().rowCount(), 3);
        QCOMPARE(opened, (QStringList{sale, sale, sale}));
        QCOMPARE(texts(), QStringList());
    }

    // The password is written to the server, so 00005 keeps it in later slots. Closing the
    // password dialog ends the sale before any sale dialog.
    void memberPasswordIsAskedBeforeTheSale() {
        exec(QStringLiteral("update Member set M_Pass='246' where M_id='00005'"));
        TF_Consume v;
        find(v, QStringLiteral("00005"));
        QVERIFY(v.member().hasPassword);
        QString title;
        Modal::setNextHandler(closes<TF_M_Pass>(&title));
        v.Button5->click();
        QCOMPARE(title, QStringLiteral("请输入会员密码"));
        QCOMPARE(texts(), QStringList()); // cancelled: no sale dialog
    }

    // countConsume refuses a member without a count card. With a limit of 2, the two uses 00003
    // has today block it, and the refusal shows both the limit and the count.
    void countConsumeChecksAndDailyLimit() {
        TF_Consume v;
        find(v, QStringLiteral("00004"));
        v.countConsume();
        QCOMPARE(texts(), QStringList{QStringLiteral("该会员没有使用计次卡，不能消费！")});

        jckxz = 2;
        find(v, QStringLiteral("00003"));
        QVERIFY(v.Button8->isEnabled());
        QVERIFY(!v.dxDBGrid1->isColumnHidden(v.dxDBGrid1->columnOfField(QStringLiteral("Consume_Degree"))));
        // Clearing the seventh right blocks the count sale before the limit is checked.
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11111101111111");
        v.Button8->click();
        QCOMPARE(texts(), QStringList{kNoRight});
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        v.Button8->click();
        QCOMPARE(MessageBox::lastRecord().caption, QStringLiteral("系统信息"));
        QCOMPARE(texts(), QStringList{QStringLiteral("会员每天限制刷卡[2]次,该会员已刷卡[2]次!")});

        // One use today (and one yesterday): allowed, the count-card dialog opens.
        find(v, QStringLiteral("00013"));
        QString opened;
        Modal::setNextHandler([&](QDialog& d) {
            opened = QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
        v.Button8->click();
        QCOMPARE(opened, QStringLiteral("vs::client::TF_C_Degree"));
        QCOMPARE(texts(), QStringList());
    }

    // With no member the button does nothing silently. On the sale row it refuses, while row 0 is
    // confirmed as the held order.
    void heldOrderNeedsAHeldBill() {
        TF_Consume v;
        v.Button7->click(); // no member: nothing
        QCOMPARE(texts(), QStringList());
        find(v, QStringLiteral("00004"));
        v.dxDBGrid1->selectRow(2); // the sale
        v.Button7->click();
        QCOMPARE(MessageBox::lastRecord().caption, QStringLiteral("系统信息"));
        QCOMPARE(texts(), QStringList{QStringLiteral("该单据没有挂单，不能取挂")});
        QVERIFY(consume::isHeldOrder(v.CDS_Hyxf(), 0));
    }

    // The reprint takes the bill's own amounts, 196 due and 196 from the stored card, but the
    // member's current balance and points. Reprinting the held row 0 names the held state as the
    // payment kind.
    void reprintsUseTodaysFigures() {
        TF_Consume v;
        find(v, QStringLiteral("00004"));
        v.dxDBGrid1->selectRow(2);
        v.N_Reprint->trigger();
        const TPrintXP_Member_Consume& sale = lastMemberConsumeReceipt();
        QCOMPARE(sale.Consume_id, QStringLiteral("T-SALE"));
        QCOMPARE(sale.hy_knje, v.member().knje);
        QCOMPARE(sale.hy_jf, v.member().hyjf);
        QCOMPARE(sale.yfje, Currency::fromYuan(196));
        QCOMPARE(sale.czk, Currency::fromYuan(196));
        QCOMPARE(sale.fkfs, QStringLiteral("现金付款"));
        v.dxDBGrid1->selectRow(0);
        v.N_Reprint->trigger();
        QCOMPARE(lastMemberConsumeReceipt().fkfs, QStringLiteral("挂单"));

        // The recharge reprint uses the 500/50 recharge written in initTestCase, with today's
        // balance.
        v.N_ReprintRecharge->trigger();
        const TPrintXP_Member_Money& money = lastMemberMoneyReceipt();
        QCOMPARE(money.hykh, QStringLiteral("00004"));
        QCOMPARE(money.jfje, Currency::fromYuan(500));
        QCOMPARE(money.yhje, Currency::fromYuan(50));
        QCOMPARE(money.jfzt, 1);
        QCOMPARE(money.knje, v.member().knje);

        // For the count-card member the reprint produces a uses receipt: one use, the member's
        // remaining uses and the card type name.
        find(v, QStringLiteral("00003"));
        v.N_Reprint->trigger();
        const TPrintXP_Member_Degree& uses = lastMemberDegreeReceipt();
        QCOMPARE(uses.hykh, QStringLiteral("00003"));
        QCOMPARE(uses.xfcs, 1);
        QCOMPARE(uses.sycs, v.member().M_Degree);
        QCOMPARE(uses.hylx, QStringLiteral("面部护理10次卡"));
        QCOMPARE(texts(), QStringList());
    }

    // The chooser ticks the Cash column by its field name in UserRole and confirms. The column
    // then shows, and the column list is saved under the F_Consume1 section with a Cash:80:1
    // entry.
    void chosenColumnsAreKeptUnderTheFrameName() {
        TF_Consume v;
        find(v, QStringLiteral("00004"));
        Modal::setNextHandler([](QDialog& d) {
            auto& chooser = static_cast<TF_SetTitle&>(d);
            for (int i = 0; i < chooser.CheckListBox1->count(); ++i) {
                QListWidgetItem* item = chooser.CheckListBox1->item(i);
                if (item->data(Qt::UserRole).toString() == QStringLiteral("Cash"))
                    item->setCheckState(Qt::Checked);
            }
            chooser.Button1->click();
            return chooser.result();
        });
        v.N_SetColumns->trigger();
        QVERIFY(!v.dxDBGrid1->isColumnHidden(v.dxDBGrid1->columnOfField(QStringLiteral("Cash"))));
        const QString saved =
            gridIni().readString(QStringLiteral("F_Consume1"), QStringLiteral("dxDBGrid1.columns"));
        QVERIFY2(saved.contains(QStringLiteral("Cash:80:1")), qPrintable(saved));
    }

    // 00006 has neither card, so recharge is refused. Clearing the eighth right blocks the menu
    // item; with all rights, Button9 opens the F_M_Money dialog.
    void rechargeNeedsACard() {
        TF_Consume v;
        find(v, QStringLiteral("00006"));
        v.Button9->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("该会员没有使用储值卡或计次卡，不能交费")});
        find(v, QStringLiteral("00004"));
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11111110111111");
        v.N_Recharge->trigger();
        QCOMPARE(texts(), QStringList{kNoRight});
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        bool opened = false;
        Modal::setNextHandler([&](QDialog& d) {
            opened = d.objectName() == QStringLiteral("F_M_Money");
            return int(QDialog::Rejected);
        });
        v.Button9->click();
        QVERIFY(opened);
    }

    // Clearing the first right blocks adding. When adding from checkout, the save-and-continue box
    // must be hidden and unchecked.
    void memberFormThroughItsRights() {
        TF_Consume v;
        Qx[int(RightArea::M_Consume)] = QStringLiteral("01111111111111");
        v.Button2->click();
        QCOMPARE(texts(), QStringList{kNoRight});
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        QString title;
        bool continueOffered = true;
        Modal::setNextHandler([&](QDialog& d) {
            title = d.windowTitle();
            for (const QCheckBox* c : d.findChildren<QCheckBox*>())
                if (c->text() == QStringLiteral("保存后继续添加"))
                    continueOffered = !c->isHidden() || c->isChecked();
            return int(QDialog::Rejected);
        });
        v.Button2->click();
        QCOMPARE(title, QStringLiteral("增加会员信息"));
        QVERIFY(!continueOffered); // the checkout shows the one member added

        find(v, QStringLiteral("00004"));
        Modal::setNextHandler(closes<QDialog>(&title));
        v.Button3->click();
        QCOMPARE(title, QStringLiteral("修改会员信息"));
        QCOMPARE(texts(), QStringList());
    }

    // The reminder tab lists the three stored reminders, and type 3 shows as yearly text through
    // its delegate.
    void remindersWithTodaysList() {
        TF_Consume v;
        find(v, QStringLiteral("00006"));
        QCOMPARE(v.CDS_Tx().rowCount(), 3);
        QAbstractItemDelegate* type =
            v.dxDBGrid4->itemDelegateForColumn(v.dxDBGrid4->columnOfField(QStringLiteral("Remind_Type")));
        QCOMPARE(static_cast<QStyledItemDelegate*>(type)->displayText(QStringLiteral("3"), QLocale()),
                 QStringLiteral("每年提醒"));

        // Today's list holds a computed birthday row of type 4 with the 3-day lead from init, plus
        // the daily and today's one-time reminders. That birthday row can be neither edited nor
        // deleted.
        v.CheckBox1->setChecked(true); // today: the birthday, the daily and today's one-time reminder
        DataSet& today = v.CDS_Tx();
        QCOMPARE(today.rowCount(), 3);
        QVERIFY(today.locate(u"Remind_Type", 4));
        QCOMPARE(today.field(u"Remind_bz").asString(),
                 QStringLiteral("公历") + QDate::currentDate().toString(QStringLiteral("MM-dd")));
        QCOMPARE(today.field(u"Remind_Content").asString(), QStringLiteral("会员生日提前3天提醒"));
        v.dxDBGrid4->selectCurrentRecord();
        v.Button11->click();
        v.Button12->click();
        QCOMPARE(texts(), (QStringList{QStringLiteral("生日提醒是系统提醒不能修改"),
                                       QStringLiteral("生日提醒是系统提醒不能删除")}));
        QVERIFY(!today.locate(u"Remind_Content", QStringLiteral("年度护理")));
        v.CheckBox1->setChecked(false);
        QCOMPARE(v.CDS_Tx().rowCount(), 3);

        // Rights, then adding and deleting.
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11111111011111");
        v.Button10->click();
        QCOMPARE(texts(), QStringList{kNoRight});
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        Modal::setNextHandler([](QDialog& d) {
            auto& set = static_cast<TF_M_RemindSet&>(d);
            set.Combo_Type->setCurrentIndex(1);
            set.Memo_Content->setPlainText(QStringLiteral("提醒续卡"));
            set.confirm();
            return set.result();
        });
        v.Button10->click();
        QCOMPARE(v.CDS_Tx().rowCount(), 4);
        QVERIFY(v.CDS_Tx().locate(u"Remind_Content", QStringLiteral("提醒续卡")));
        v.dxDBGrid4->selectCurrentRecord();
        QString title;
        Modal::setNextHandler(closes<TF_M_RemindSet>(&title));
        v.Button11->click();
        QCOMPARE(title, QStringLiteral("修改提醒"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        v.Button12->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要删除当前记录?")});
        QCOMPARE(v.CDS_Tx().rowCount(), 3);
        QCOMPARE(countOf(QStringLiteral("select count(*) from M_Remind where M_id='00006'")), 3);
    }

    // Clearing the twelfth right blocks exchange, and clearing the fourteenth blocks deleting one.
    // The second rights string keeps exchange allowed. An accepted exchange dialog refreshes the
    // points label and the exchange list.
    void exchangeThroughItsRights() {
        TF_Consume v;
        find(v, QStringLiteral("00004"));
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11111111111011");
        v.Button13->click();
        QCOMPARE(texts(), QStringList{kNoRight});
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11111111111110");
        v.Button14->click();
        QCOMPARE(texts(), QStringList{kNoRight});
        QString opened;
        Modal::setNextHandler([&](QDialog& d) {
            opened = QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Accepted);
        });
        v.Button13->click();
        QCOMPARE(opened, QStringLiteral("vs::client::TF_ExchangeGoods"));
        QCOMPARE(v.Label_Points->text(), QString::number(v.member().hyjf) + QStringLiteral("分"));
        QCOMPARE(v.CDS_Dhsp().rowCount(), 1);
    }

    // Answering No keeps the exchange. Yes removes it and adds its 400 points back to both the
    // member and the label.
    void deletingAnExchangeGivesThePointsBack() {
        TF_Consume v;
        find(v, QStringLiteral("00004"));
        const int points = v.member().hyjf;
        MessageBox::setNextAnswer(QMessageBox::No);
        v.Button14->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要删除该兑换商品?")});
        QCOMPARE(v.CDS_Dhsp().rowCount(), 1);

        MessageBox::setNextAnswer(QMessageBox::Yes);
        v.Button14->click();
        const QStringList shown = texts();
        if (shown.join(u'|').contains(QStringLiteral("尚未实现")))
            QSKIP("Delete_Exchange is not on the server yet");
        QCOMPARE(shown, QStringList{QStringLiteral("是否要删除该兑换商品?")});
        QCOMPARE(v.CDS_Dhsp().rowCount(), 0);
        QCOMPARE(v.member().hyjf, points + 400);
        QCOMPARE(v.Label_Points->text(), QString::number(points + 400) + QStringLiteral("分"));
    }

    // Clearing the sixth right blocks deleting a bill, and No keeps all three. Yes removes T-SALE
    // from the grid and leaves no live (del_zt=0) row for it on the server, while the member stays
    // shown.
    void deletingABillReloadsTheMember() {
        TF_Consume v;
        find(v, QStringLiteral("00004"));
        Qx[int(RightArea::M_Consume)] = QStringLiteral("11111011111111");
        v.dxDBGrid1->selectRow(2);
        v.N_DeleteConsume->trigger();
        QCOMPARE(texts(), QStringList{kNoRight});
        Qx[int(RightArea::M_Consume)] = QString(14, u'1');
        MessageBox::setNextAnswer(QMessageBox::No);
        v.N_DeleteConsume->trigger();
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要删除该会员的消费记录?")});
        QCOMPARE(v.CDS_Hyxf().rowCount(), 3);

        MessageBox::setNextAnswer(QMessageBox::Yes);
        v.N_DeleteConsume->trigger();
        const QStringList shown = texts();
        if (shown.join(u'|').contains(QStringLiteral("尚未实现")))
            QSKIP("Delete_Consume is not on the server yet");
        QCOMPARE(shown, QStringList{QStringLiteral("是否要删除该会员的消费记录?")});
        QCOMPARE(v.CDS_Hyxf().rowCount(), 2);
        QVERIFY(!v.CDS_Hyxf().locate(u"Consume_id", QStringLiteral("T-SALE")));
        QCOMPARE(
            countOf(QStringLiteral("select count(*) from M_Consume where Consume_id='T-SALE' and del_zt=0")),
            0);
        QCOMPARE(v.Label_Card->text(), QStringLiteral("00004"));
    }

    // The main window with a member shown; VS_CHECKOUT_SHOT names a PNG file to save it to.
    void mainWindowWithAMember() {
        // The handlers are used in queue order while the main window is built: the splash is
        // accepted, then sign-in is played as admin with an empty password.
        Modal::setNextHandler([](QDialog&) { return int(QDialog::Accepted); }); // splash: already linked
        Modal::setNextHandler([](QDialog& d) {
            auto& dl = static_cast<TFdl&>(d);
            dl.ComboBox1->setCurrentText(QStringLiteral("admin"));
            dl.Edit1->clear();
            dl.btnLogin->click();
            return dl.result();
        });
        TForm1 w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TF_Consume* v = w.F_Consume1;
        const QString shot = qEnvironmentVariable("VS_CHECKOUT_SHOT");
        find(*v, QStringLiteral("00004"));
        QCOMPARE(v->Label_Name->text(), QStringLiteral("刘洋"));
        // F10 clears the shown member. If VS_CHECKOUT_SHOT is set, the empty screen is saved under
        // the same name with -empty.png, and the filled screen under the name itself.
        QTest::keyClick(v->Edit1, Qt::Key_F10);
        QVERIFY(!v->member().shown());
        QCoreApplication::processEvents();
        if (!shot.isEmpty())
            QVERIFY(
                w.grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-empty.png"))));
        find(*v, QStringLiteral("00004"));
        v->dxDBGrid1->selectRow(2);
        QCoreApplication::processEvents();
        if (!shot.isEmpty()) QVERIFY(w.grab().save(shot));
        // Drains the recorded texts so nothing is left over from this slot.
        texts();
    }
};

// Creates the application the widgets need, then runs every slot in order.
QTEST_MAIN(ConsumeViewTest)
#include "tst_consumeview.moc"

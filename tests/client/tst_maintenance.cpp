// Card change, transfer, member password, member picker, advanced query and
// reminders against a real member server with the demo shop.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "members/cardchange.h"
#include "members/cardmaintenance.h"
#include "members/memberpassword.h"
#include "members/memberpicker.h"
#include "members/memberquery.h"
#include "members/moneytransfer.h"
#include "members/reminderedit.h"
#include "members/reminders.h"
#include "shell/calendar.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"
#include "shell/serverlink.h"
#include "shell/systemparams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

DataSet select(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds)) throw std::runtime_error("查询失败：" + sql.toStdString());
    return ds;
}

// Collects one field of every row into a set, so comparisons ignore row order and duplicates. The
// field defaults to M_id.
QSet<QString> column(DataSet ds, const char* field = "M_id") {
    QSet<QString> out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.field(QString::fromLatin1(field)).asString();
    return out;
}

// Reads M_Money for one member. A missing member gives a default Currency instead of an error,
// because select throws only when the query itself fails.
Currency balanceOf(const QString& id) {
    DataSet ds = select(QStringLiteral("select M_Money from Member where M_id=") + sqlQuote(id));
    return ds.isEmpty() ? Currency() : ds.field(u"M_Money").asCurrency();
}

// Counts the rows the statement returns rather than running count(*), so callers pass a plain
// select of the rows they mean.
int countOf(const QString& sql) {
    return select(sql).rowCount();
}

// The members whose birthday (of the calendar) falls on one of the days from
// today on.
QSet<QString> birthdaysByDays(const QDate& today, int days, int birState) {
    // Builds every month-day key in the window, ends included. For example, today 2026-12-28 with
    // days 10 runs d from 0 to 10 and gives 12-28 up to 01-07, eleven keys. A window across the
    // year end therefore needs no special case. Lunar members are keyed with
    // calendar::lunarMonthDay of each day instead of the solar MM-dd.
    QSet<QString> monthDays;
    for (int d = 0; d <= days; ++d) {
        const QDate day = today.addDays(d);
        monthDays << (birState == 0 ? day.toString(QStringLiteral("MM-dd")) : calendar::lunarMonthDay(day));
    }
    // Fetches every member of that calendar who has a birthday and matches the keys in memory.
    // This gives a reference, computed independently, to check birthdayRemindSql against.
    DataSet all = select(QStringLiteral("select M_id,M_Birthday from Member "
                                        "where M_Birthday<>'' and BirState=%1")
                             .arg(birState));
    QSet<QString> out;
    for (all.first(); !all.eof(); all.next())
        if (monthDays.contains(all.field(u"M_Birthday").asString())) out << all.field(u"M_id").asString();
    return out;
}

// Keeps the M_id of each row whose Remind_bz begins with the given calendar name. One birthday
// statement's rows can thus be split into a solar part and a lunar part. The name is read as
// UTF-8.
QSet<QString> birthdayRows(const QString& sql, const char* calendarName) {
    DataSet rows = select(sql);
    QSet<QString> out;
    for (rows.first(); !rows.eof(); rows.next())
        if (rows.field(u"Remind_bz").asString().startsWith(QString::fromUtf8(calendarName)))
            out << rows.field(u"M_id").asString();
    return out;
}

} // namespace

// Each test works on the demo shop's live data, so earlier slots can change rows that later slots
// see.
class MaintenanceTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    // Each call returns the message-box texts shown since the last call and consumes them.
    // transferRefusals relies on this: its second call sees only the confirmation.
    QStringList texts() { return vs::test::shownTexts(); }

    // Opens the query screen on a fresh list, lets prepare tick its boxes, and
    // runs "查询".
    DataSet queryWith(const std::function<void(TF_M_Query&)>& prepare, bool* accepted = nullptr) {
        // The list starts with no fields. queryRefusesAnImpossibleBirthday checks that a refused
        // query leaves it untouched, so the dialog fills it only on success.
        DataSet members;
        TF_M_Query q(members, remindMemberBaseSql());
        prepare(q);
        // The click both builds and runs the query. The dialog's result then says whether it
        // accepted.
        q.btnQuery->click();
        if (accepted) *accepted = q.result() == QDialog::Accepted;
        return members;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        // Sets the global member select statement before the screens are registered.
        SQL_Member = QStringLiteral(" select "
                                    "M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_"
                                    "Introducer,M_Money,"
                                    "M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_"
                                    "Birthday,M_Tel,M_Credentials,"
                                    "M_Address,M_Bz,Remain_Money,OpenID,NickName from Member ");
        // Registers the maintenance screens so that memberActions() can open them; the card
        // change, transfer and password tests use these actions.
        registerMaintenanceScreens();
    }

    void init() {
        // Test mode stops boxes from blocking. Taking the records clears what a previous slot
        // left, so each test's texts() sees only its own messages.
        MessageBox::setTestMode(true);
        MessageBox::takeRecords();
    }

    // ---- Advanced query ----

    void queryWithoutConditionsListsEveryMember() {
        // Starts false so that passing proves the dialog really accepted.
        bool accepted = false;
        DataSet all = queryWith([](TF_M_Query&) {}, &accepted);
        QVERIFY(accepted);
        // With nothing ticked the query applies no state filter, so every member is listed,
        // disabled ones included.
        QCOMPARE(all.rowCount(), countOf(QStringLiteral("select M_id from Member")));
        QVERIFY(column(all).contains(QStringLiteral("00038"))); // the disabled demo member too
    }

    void queryConditions() {
        DataSet noPoints = queryWith([](TF_M_Query& q) {
            q.CK_Points->setChecked(true);
            q.Op_Points->setCurrentText(QStringLiteral("="));
            q.Edit_Points->setValue(0);
        });
        QVERIFY(!noPoints.isEmpty());
        for (noPoints.first(); !noPoints.eof(); noPoints.next())
            QCOMPARE(noPoints.field(u"M_Integral").asInteger(), 0);

        DataSet bySubCard = queryWith([](TF_M_Query& q) {
            q.CK_Child->setChecked(true);
            // The padded text must find exactly member 00007, so the blanks are dropped before
            // matching.
            q.Edit_Child->setText(QStringLiteral(" 0007 "));
        });
        QCOMPARE(column(bySubCard), QSet<QString>{QStringLiteral("00007")});

        DataSet stored = queryWith([](TF_M_Query& q) {
            q.CK_Stored->setChecked(true);
            q.Combo_Stored->setCurrentText(QStringLiteral("储值优惠卡"));
        });
        // The expected count comes straight from the table, so the card-type condition is checked
        // against the server's own data.
        QCOMPARE(stored.rowCount(),
                 countOf(QStringLiteral("select M_id from Member where C_B_Name='储值优惠卡'")));

        DataSet literalPercent = queryWith([](TF_M_Query& q) {
            q.CK_Card->setChecked(true);
            // A bare % would match every card if it were passed through as a wildcard; an empty
            // result shows it is matched as a plain character.
            q.Edit_Card->setText(QStringLiteral("%"));
        });
        QVERIFY(literalPercent.isEmpty());

        DataSet women = queryWith([](TF_M_Query& q) {
            q.CK_Sex->setChecked(true);
            q.Combo_Sex->setCurrentText(QStringLiteral("女"));
            // The combo keeps its default, which tickingABoxEnablesItsInputs shows is 可用. The loop
            // below expects that choice as M_State 0.
            q.CK_State->setChecked(true); // 可用
        });
        for (women.first(); !women.eof(); women.next()) {
            QCOMPARE(women.field(u"M_Sex").asString(), QStringLiteral("女"));
            QCOMPARE(women.field(u"M_State").asInteger(), 0);
        }
        // None of these queries may pop a box up.
        QVERIFY(texts().isEmpty());
    }

    void queryBirthdayWindowAcrossTheNewYear() {
        DataSet wrapped = queryWith([](TF_M_Query& q) {
            // The window runs from 12-20 across the year end to 01-10. The expected set below
            // therefore uses "or", where a plain range would find nothing.
            q.CK_Birthday->setChecked(true);
            q.Spin_Month1->setValue(12);
            q.Spin_Day1->setValue(20);
            q.Spin_Month2->setValue(1);
            q.Spin_Day2->setValue(10);
        });
        const QSet<QString> expected =
            column(select(QStringLiteral("select M_id from Member where M_Birthday>='12-20' or "
                                         "(M_Birthday<='01-10' and M_Birthday<>'')")));
        // Guards against an empty result passing vacuously.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(column(wrapped), expected);
    }

    void queryRefusesAnImpossibleBirthday() {
        // Starts true so that false proves the dialog refused.
        bool accepted = true;
        DataSet untouched = queryWith(
            [](TF_M_Query& q) {
                q.CK_Birthday->setChecked(true);
                q.Spin_Month1->setValue(2);
                q.Spin_Day1->setValue(29); // a leap day is a birthday
                q.Spin_Month2->setValue(2);
                // 02-30 is the impossible end. The leap day at the start is accepted, so only the
                // 30 causes the refusal.
                q.Spin_Day2->setValue(30);
            },
            &accepted);
        QVERIFY(!accepted);
        // No fields at all shows that the list was never filled.
        QVERIFY(untouched.fields().isEmpty());
        const auto record = MessageBox::lastRecord();
        QCOMPARE(record.caption, QStringLiteral("错误"));
        QCOMPARE(record.text, QStringLiteral("请输入正确的会员生日！"));
    }

    void tickingABoxEnablesItsInputs() {
        DataSet members;
        TF_M_Query q(members, remindMemberBaseSql());
        // The inputs stay disabled until their box is ticked. Ticking then sets the defaults
        // checked below: operator >, start one month back, state 可用.
        QVERIFY(!q.Edit_Consume->isEnabled());
        QVERIFY(!q.Op_Consume->isEnabled());
        q.CK_Consume->setChecked(true);
        QVERIFY(q.Edit_Consume->isEnabled());
        QVERIFY(q.Op_Consume->isEnabled());
        QCOMPARE(q.Op_Consume->currentText(), QStringLiteral(">"));
        QCOMPARE(q.Date_From->date(), QDate::currentDate().addMonths(-1));
        QCOMPARE(q.Combo_State->currentText(), QStringLiteral("可用"));
    }

    // ---- Card change ----

    void changeCardRefusals() {
        TF_M_Change blank;
        blank.setMember(QStringLiteral("00010"), QStringLiteral("x"), Currency(), 0);
        // Blanks alone count as an empty new card.
        blank.Edit_New->setText(QStringLiteral("   "));
        blank.btnOk->click();
        QCOMPARE(MessageBox::lastRecord().caption, QStringLiteral("系统信息"));
        QCOMPARE(texts(), QStringList{QStringLiteral("更换的新卡号不能为空！")});
        QVERIFY(blank.result() != QDialog::Accepted);

        TF_M_Change taken;
        taken.setMember(QStringLiteral("00010"), QStringLiteral("x"), Currency(), 0);
        // 00002 already exists, so the server refuses. The message starts with the server prompt,
        // and 00010 keeps its card.
        taken.Edit_New->setText(QStringLiteral("00002"));
        taken.btnOk->click();
        QVERIFY(taken.result() != QDialog::Accepted);
        const QStringList shown = texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().startsWith(QStringLiteral("服务器返回提示！")));
        QCOMPARE(countOf(QStringLiteral("select M_id from Member where M_id='00010'")), 1);
    }

    void changeCardMovesTheMemberAndHisSubCards() {
        // A reminder is stored first so the test can show that reminders move with the card.
        QVERIFY(Exec_SQL(remindInsertSql(QStringLiteral("00016"), RemindType::Daily,
                                         remindTexts(RemindType::Daily, {}, QTime(10, 0), {}, {}),
                                         QStringLiteral("换卡前的提醒"))));
        // The handler stands in for the next modal dialog, and its return value is the dialog's
        // result. It rejects any dialog that is not for card 00016, so a wrong dialog makes
        // changed false.
        Modal::setNextHandler([](QDialog& d) {
            auto& dlg = static_cast<TF_M_Change&>(d);
            if (dlg.Edit_Old->text() != u"00016") return int(QDialog::Rejected);
            // The blanks are trimmed, as the 90016 checks below show.
            dlg.Edit_New->setText(QStringLiteral(" 90016 "));
            dlg.Edit_Bz->setText(QStringLiteral("卡丢失"));
            dlg.confirm();
            return dlg.result();
        });
        const bool changed = memberActions().changeCard(nullptr, QStringLiteral("00016"));
        QVERIFY(changed);
        QCOMPARE(countOf(QStringLiteral("select M_id from Member where M_id='00016'")), 0);
        QCOMPARE(countOf(QStringLiteral("select M_id from Member where M_id='90016'")), 1);
        // The sub-card table is rewritten to the new id as well.
        QCOMPARE(countOf(QStringLiteral("select M_ID from Child_Member where M_ID='90016'")), 1);
        QCOMPARE(countOf(QStringLiteral("select id from M_Remind where M_id='90016'")), 1); // history follows
        QCOMPARE(countOf(QStringLiteral("select id from M_Remind where M_id='00016'")), 0);
    }

    // ---- Transfer ----

    void transferReceiverSearch() {
        TF_M_Transfer t;
        // An empty search lists the transfer candidates. The checks below need more than one row,
        // the pick panel shown, the sender excluded, and a card type on every row.
        t.setSender(QStringLiteral("00004"), QStringLiteral("x"), QStringLiteral("储值优惠卡"),
                    balanceOf("00004"));
        t.searchReceiver();
        DataSet& found = t.receivers();
        QVERIFY(found.rowCount() > 1);
        QVERIFY(!t.Panel_Pick->isHidden());
        QVERIFY(!column(found).contains(QStringLiteral("00004")));
        for (found.first(); !found.eof(); found.next())
            QVERIFY(!found.field(u"C_B_Name").asString().isEmpty());
        // locate makes 00007 the current row, and the pick button takes the current row.
        found.locate(u"M_id", QStringLiteral("00007"));
        t.btnPickOk->click();
        QCOMPARE(t.receiver(), QStringLiteral("00007"));
        QVERIFY(t.Panel_Pick->isHidden());
    }

    void transferRefusals() {
        const Currency balance = balanceOf(QStringLiteral("00004"));
        // The balance must be positive so that the whole-balance proposal and the over-balance
        // case both mean something.
        QVERIFY(balance > Currency());
        TF_M_Transfer t;
        t.setSender(QStringLiteral("00004"), QStringLiteral("x"), QStringLiteral("储值优惠卡"), balance);
        QCOMPARE(t.Edit_Amount->text(),
                 balance.toString(2)); // the whole balance proposed
        // Three refusals come in order: no receiver, a zero amount, then one unit over the
        // balance.
        t.btnOk->click();              // no receiver yet
        t.Edit_Search->setText(QStringLiteral("00007"));
        // A search that finds exactly one row takes it as the receiver without the pick panel.
        t.searchReceiver(); // one row: taken at once
        QCOMPARE(t.receiver(), QStringLiteral("00007"));
        t.Edit_Amount->setValue(Currency());
        t.btnOk->click();
        t.Edit_Amount->setValue(balance + Currency::fromRaw(100));
        t.btnOk->click();
        QCOMPARE(texts(),
                 (QStringList{QStringLiteral("请选择要转入的会员"), QStringLiteral("请输入要转入的金额"),
                              QStringLiteral("转出的金额大于该会员的卡内金额")}));
        // Raw amounts are ten-thousandths of a yuan: 15000 raw is shown below as 1.50元, and
        // fromRaw(100) above is 0.01 over the balance.
        t.Edit_Amount->setValue(Currency::fromRaw(15000));
        // The confirmation is answered No, so the balance check below proves nothing was moved.
        MessageBox::setNextAnswer(QMessageBox::No);
        t.btnOk->click();
        QCOMPARE(texts(),
                 QStringList{QStringLiteral("转出的会员卡为00004，转入的会员卡为00007，转入金额为1.50元\r"
                                            "确认本次转帐吗？")});
        QCOMPARE(balanceOf(QStringLiteral("00004")), balance);
    }

    void transferMovesMoneyWithoutMakingAny() {
        // Both balances are read before the transfer so the change can be checked as exactly 5
        // yuan each way.
        const Currency from = balanceOf(QStringLiteral("00004")), to = balanceOf(QStringLiteral("00007"));
        Modal::setNextHandler([](QDialog& d) {
            auto& t = static_cast<TF_M_Transfer&>(d);
            t.Edit_Search->setText(QStringLiteral("00007"));
            t.searchReceiver();
            t.Edit_Amount->setValue(Currency::fromYuan(5));
            t.Edit_Bz->setText(QStringLiteral("家人转帐"));
            // The answer must be queued before confirm, because confirm asks the question.
            MessageBox::setNextAnswer(QMessageBox::Yes);
            t.confirm();
            return t.result();
        });
        const bool done = memberActions().transfer(nullptr, QStringLiteral("00004"));
        QVERIFY(done);
        QCOMPARE(balanceOf(QStringLiteral("00004")), from - Currency::fromYuan(5));
        QCOMPARE(balanceOf(QStringLiteral("00007")), to + Currency::fromYuan(5));
    }

    // ---- Member password and picker ----

    void memberPassword() {
        // A member without a password passes at once, and no dialog runs.
        QVERIFY(memberActions().askMemberPassword(nullptr, QStringLiteral("00003"))); // none set: no dialog
        QCOMPARE(Modal::pendingHandlers(), 0);
        // The password is set directly in the table. The select below shows that the client never
        // gets it back in clear.
        QVERIFY(Exec_SQL(QStringLiteral("update Member set M_Pass='abc1' where M_id='00003'")));
        DataSet row = select(QStringLiteral("select M_Pass from Member where M_id='00003'"));
        QVERIFY(row.field(u"M_Pass").asString() != u"abc1"); // the client sees no password

        Modal::setNextHandler([](QDialog& d) {
            auto& p = static_cast<TF_M_Pass&>(d);
            p.Edit1->setText(QStringLiteral("wrong"));
            // A wrong password shows the error and leaves the dialog open. The handler then
            // rejects, the way an operator would give up.
            p.confirm();
            if (p.result() == QDialog::Accepted) return int(QDialog::Accepted);
            return int(QDialog::Rejected); // the operator gives up
        });
        const bool wrong = memberActions().askMemberPassword(nullptr, QStringLiteral("00003"));
        QVERIFY(!wrong);
        QCOMPARE(texts(), QStringList{QStringLiteral("密码不正确，请重新输入！")});

        Modal::setNextHandler([](QDialog& d) {
            auto& p = static_cast<TF_M_Pass&>(d);
            // The blanks around the password are trimmed, so this still counts as correct.
            p.Edit1->setText(QStringLiteral("  abc1 ")); // blanks around a correct password
            p.confirm();
            return p.result();
        });
        QVERIFY(memberActions().askMemberPassword(nullptr, QStringLiteral("00003")));
        QVERIFY(texts().isEmpty());
    }

    void memberPicker() {
        Modal::setNextHandler([](QDialog& d) {
            auto& p = static_cast<TF_OpenMember&>(d);
            // With the text 00005 only one row is found, and Return picks it.
            QTest::keyClick(p.Edit1, Qt::Key_Return); // one row: chosen
            return p.result();
        });
        QCOMPARE(memberActions().pickMember(nullptr, QStringLiteral("00005")), QStringLiteral("00005"));

        DataSet members;
        TF_OpenMember picker(members);
        // Typing filters the list at once; no button is pressed.
        picker.Edit1->setText(QStringLiteral("0000"));
        QVERIFY(members.rowCount() > 1);
        members.first();
        // Up and Down in the edit move the list's current row, numbered from 0.
        QTest::keyClick(picker.Edit1, Qt::Key_Down);
        QCOMPARE(members.recNo(), 1);
        QTest::keyClick(picker.Edit1, Qt::Key_Up);
        QCOMPARE(members.recNo(), 0);
        // A text that finds nothing empties the list, and choosing then does not accept.
        picker.Edit1->setText(QStringLiteral("no such member"));
        QVERIFY(members.isEmpty());
        picker.btnChoose->click();
        QVERIFY(picker.result() != QDialog::Accepted);
    }

    // The checkout sizes the picker to its hint: every column is to be seen, phone and points too.
    void memberPickerShowsEveryColumn() {
        DataSet members;
        TF_OpenMember picker(members);
        picker.Edit1->setText(QStringLiteral("0000"));
        QStringList fields;
        int columnsWidth = 0;
        for (const GridColumn& c : picker.Grid->columns()) {
            fields << c.field;
            columnsWidth += c.visible ? c.width : 0;
        }
        for (const char* needed : {"M_id", "M_Name", "M_Tel", "C_R_Name", "M_Money", "M_Integral"})
            QVERIFY2(fields.contains(QString::fromLatin1(needed)), needed);
        // The hint is wider than the visible columns together and at least 480 high.
        QVERIFY(picker.sizeHint().width() > columnsWidth);
        QVERIFY(picker.sizeHint().height() >= 480);

        picker.setGeometry(QRect(QPoint(0, 0), picker.sizeHint()));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // Once shown at its hint size, the header fits inside the viewport, so no horizontal
        // scrolling is needed.
        QVERIFY(picker.Grid->horizontalHeader()->length() <= picker.Grid->viewport()->width());
    }

    // ---- Reminders ----

    void reminderAddEditDelete() {
        TF_M_Remind screen;
        screen.Edit_Member->setText(QStringLiteral("00002"));
        // The search lists only member 00002, who has no reminders yet.
        screen.searchMembers();
        QCOMPARE(column(screen.members()), QSet<QString>{QStringLiteral("00002")});
        QCOMPARE(screen.reminders().rowCount(), 0);

        // Each entry holds a Combo_Type index with the lx and Remind_bz text it should produce.
        struct Add {
            int type;
            const char* lx;
            const char* bz;
        };
        const Add adds[] = {{0, "一次性提醒", "2026-03-07 09:05"},
                            {1, "每日提醒", "09:05"},
                            {2, "每月提醒", "07号09:05"},
                            {3, "每年提醒", "03月07号09:05"}};
        for (const Add& a : adds) {
            // a is captured by reference. This is safe only because the handler runs inside the
            // btnAdd click below, while a is still alive. Every kind's inputs are filled, but the
            // expected Remind_bz shows that only the chosen kind's inputs are used.
            Modal::setNextHandler([&](QDialog& d) {
                auto& s = static_cast<TF_M_RemindSet&>(d);
                if (s.windowTitle() != u"提醒设置") return int(QDialog::Rejected);
                s.Combo_Type->setCurrentIndex(a.type);
                s.Date_Once->setDate(QDate(2026, 3, 7));
                for (QTimeEdit* t : {s.Time_Once, s.Time_Daily, s.Time_Monthly, s.Time_Yearly})
                    t->setTime(QTime(9, 5));
                s.Combo_Day_Monthly->setCurrentText(QStringLiteral("7"));
                // editingFinished is emitted by hand because setting the text from code does not
                // emit it. Remind_bz then shows day 7 as 07号.
                s.Combo_Day_Monthly->lineEdit()->editingFinished();
                s.Combo_Month_Yearly->setCurrentText(QStringLiteral("03"));
                s.Combo_Day_Yearly->setCurrentText(QStringLiteral("07"));
                // The apostrophe checks that the content is stored and read back unchanged.
                s.Memo_Content->setPlainText(QStringLiteral("回访'客户"));
                s.btnOk->click();
                return s.result();
            });
            screen.btnAdd->click();
            DataSet& r = screen.reminders();
            // After each add, the new reminder is the current row, and it is the last one.
            QCOMPARE(r.recNo(), r.rowCount() - 1); // on the new one
            QCOMPARE(r.field(u"lx").asString(), QString::fromUtf8(a.lx));
            QCOMPARE(r.field(u"Remind_bz").asString(), QString::fromUtf8(a.bz));
            QCOMPARE(r.field(u"Remind_Content").asString(), QStringLiteral("回访'客户"));
        }
        QCOMPARE(screen.reminders().rowCount(), 4);

        // Edit the second: the dialog shows its parts, and the row stays the
        // current one.
        screen.reminders().moveTo(1);
        Modal::setNextHandler([](QDialog& d) {
            auto& s = static_cast<TF_M_RemindSet&>(d);
            // The edit dialog must come prefilled with its own title, kind 1 and 09:05; otherwise
            // it is rejected.
            if (s.windowTitle() != u"修改提醒" || s.Combo_Type->currentIndex() != 1 ||
                s.Time_Daily->time() != QTime(9, 5))
                return int(QDialog::Rejected);
            s.Combo_Type->setCurrentIndex(3);
            // With the month left empty and day 12, the saved reminder comes back as 01-12. The
            // empty month is treated as 01.
            s.Combo_Month_Yearly->setCurrentText(QString());
            s.Combo_Day_Yearly->setCurrentText(QStringLiteral("12"));
            s.Time_Yearly->setTime(QTime(18, 30));
            s.btnOk->click();
            return s.result();
        });
        screen.btnEdit->click();
        DataSet& r = screen.reminders();
        QCOMPARE(r.recNo(), 1);
        QCOMPARE(r.field(u"lx").asString(), QStringLiteral("每年提醒"));
        QCOMPARE(r.field(u"Remind_DateTime").asString(), QStringLiteral("01-12 18:30"));
        QCOMPARE(r.field(u"Remind_bz").asString(), QStringLiteral("01月12号18:30"));

        // Answering No keeps all four rows, and Yes removes one. Both prompts are recorded, and
        // the server count matches the screen.
        MessageBox::setNextAnswer(QMessageBox::No);
        screen.btnDelete->click();
        QCOMPARE(r.rowCount(), 4);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        screen.btnDelete->click();
        QCOMPARE(r.rowCount(), 3);
        QCOMPARE(texts(),
                 (QStringList{QStringLiteral("是否要删除当前记录?"), QStringLiteral("是否要删除当前记录?")}));
        QCOMPARE(countOf(QStringLiteral("select id from M_Remind where M_id='00002'")), 3);
    }

    void reminderQueryByKind() {
        // A daily 08:00 reminder for 00009 gives the time-window checks a known row.
        QVERIFY(Exec_SQL(remindInsertSql(QStringLiteral("00009"), RemindType::Daily,
                                         remindTexts(RemindType::Daily, {}, QTime(8, 0), {}, {}),
                                         QStringLiteral("每日早会"))));
        TF_M_Remind screen;
        screen.Combo_Kind->setCurrentIndex(TF_M_Remind::All);
        screen.btnQuery->click();
        QVERIFY(column(screen.result()).contains(QStringLiteral("00009"))); // a daily one is always there

        screen.Combo_Kind->setCurrentIndex(TF_M_Remind::Daily);
        // 07:00 to 08:00 includes the 08:00 reminder, so the end is inclusive. 07:59 excludes it.
        // 22:00 to 08:00 wraps past midnight and finds it again.
        screen.Time_From->setTime(QTime(7, 0));
        screen.Time_To->setTime(QTime(8, 0));
        screen.btnQuery->click();
        QVERIFY(column(screen.result()).contains(QStringLiteral("00009")));
        screen.Time_To->setTime(QTime(7, 59));
        screen.btnQuery->click();
        QVERIFY(!column(screen.result()).contains(QStringLiteral("00009")));
        screen.Time_From->setTime(QTime(22, 0)); // a range over midnight
        screen.Time_To->setTime(QTime(8, 0));
        screen.btnQuery->click();
        QVERIFY(column(screen.result()).contains(QStringLiteral("00009")));

        // The other kinds are only run, to show that each statement executes without an error box.
        for (const int kind : {int(TF_M_Remind::Birthdays), int(TF_M_Remind::Once), int(TF_M_Remind::Monthly),
                               int(TF_M_Remind::Yearly)}) {
            screen.Combo_Kind->setCurrentIndex(kind);
            screen.btnQuery->click();
        }
        QVERIFY(texts().isEmpty()); // every kind's statement runs on the server
    }

    void monthlyDay31NeverMatchesA30DayMonth() {
        // A monthly reminder on day 31 for 00011.
        QVERIFY(Exec_SQL(
            remindInsertSql(QStringLiteral("00011"), RemindType::Monthly,
                            remindTexts(RemindType::Monthly, {}, QTime(9, 0), {}, QStringLiteral("31")),
                            QStringLiteral("月底对账"))));
        // November 30 is the last day of a 30-day month, yet day 31 is not matched there. December
        // 31 matches.
        QVERIFY(!column(select(allRemindSql(QDate(2026, 11, 30), 0))).contains(QStringLiteral("00011")));
        QVERIFY(column(select(allRemindSql(QDate(2026, 12, 31), 0))).contains(QStringLiteral("00011")));
    }

    void birthdayWindowsMatchDayByDay_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        // The rows cover a window across the solar year end, one named for the lunar new year, a
        // zero-day window of today only, and a long mid-year window.
        QTest::newRow("solar across the new year") << QDate(2026, 12, 28) << 10;
        QTest::newRow("lunar across the lunar new year") << QDate(2027, 2, 3) << 7;
        QTest::newRow("today only") << QDate(2026, 1, 1) << 0;
        QTest::newRow("mid year") << QDate(2026, 8, 15) << 30;
    }

    void birthdayWindowsMatchDayByDay() {
        QFETCH(QDate, today);
        QFETCH(int, days);
        // A lunar birthday in the last lunar month, and one at the start of the
        // first.
        QVERIFY(
            Exec_SQL(QStringLiteral("update Member set M_Birthday='12-29',BirState=1 where M_id='00006'")));
        QVERIFY(
            Exec_SQL(QStringLiteral("update Member set M_Birthday='01-03',BirState=1 where M_id='00012'")));
        // One statement serves both calendars. Each half is compared with the in-memory reference
        // for the same window.
        const QString sql = birthdayRemindSql(today, days);
        const QSet<QString> solar = birthdaysByDays(today, days, 0), lunar = birthdaysByDays(today, days, 1);
        QCOMPARE(birthdayRows(sql, "公历"), solar);
        QCOMPARE(birthdayRows(sql, "农历"), lunar);
        // These tagged rows also require members to be found, so they cannot pass with empty sets.
        if (QTest::currentDataTag() == QByteArray("lunar across the lunar new year")) {
            QVERIFY(lunar.contains(QStringLiteral("00006")));
            QVERIFY(lunar.contains(QStringLiteral("00012")));
        }
        if (QTest::currentDataTag() == QByteArray("solar across the new year")) QVERIFY(!solar.isEmpty());
    }

    void printedListAndPreview() {
        // A daily reminder ensures the All query returns at least one row to print.
        QVERIFY(Exec_SQL(remindInsertSql(QStringLiteral("00014"), RemindType::Daily,
                                         remindTexts(RemindType::Daily, {}, QTime(17, 30), {}, {}),
                                         QStringLiteral("盘点护理用品"))));
        TF_M_Remind screen;
        screen.Combo_Kind->setCurrentIndex(TF_M_Remind::All);
        screen.btnQuery->click();
        QVERIFY(!screen.result().isEmpty());
        const QString pdf = shop.station.filePath(QStringLiteral("reminders.pdf"));
        {
            QPdfWriter writer(pdf);
            QCOMPARE(printRemindList(screen.result(), QStringLiteral("所有提醒"), writer), 1);
        }
        // Anything over 1000 bytes is taken as a sign of real content.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        bool previewed = false;
        // The handler only records that the dialog is a print preview, then closes it.
        Modal::setNextHandler([&](QDialog& d) {
            previewed = qobject_cast<QPrintPreviewDialog*>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
        screen.btnPrint->click();
        QVERIFY(previewed);
    }

    void remindersNeedTheirRights() {
        // With the last two positions of this rights string set to 0, the screen itself refuses to
        // open.
        Qx[2] = QStringLiteral("11111111100");
        memberActions().reminders(nullptr);
        QCOMPARE(texts(), QStringList{QStringLiteral("您没有权限操作该功能！")});
        // With only the last position 0, the screen opens but adding is refused before any dialog.
        Qx[2] = QStringLiteral("11111111110");
        TF_M_Remind screen;
        screen.Edit_Member->setText(QStringLiteral("00002"));
        screen.searchMembers();
        screen.btnAdd->click();
        QCOMPARE(Modal::pendingHandlers(), 0);
        QCOMPARE(texts(), QStringList{QStringLiteral("您没有权限操作该功能！")});
        // Cleared so the changed rights do not reach later slots.
        Qx[2].clear();
    }
};

QTEST_MAIN(MaintenanceTest)
#include "tst_maintenance.moc"

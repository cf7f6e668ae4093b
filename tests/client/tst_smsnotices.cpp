// Automatic text messages end to end: a demo shop's server, the local SMS gateway and the client's
// worker. A sale's consumption notice, the single-message dialog and "不再显示该窗口", the refused
// characters, a refused number, and the birthday greetings over the year's end.

#include "checkout/saledialog.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "saleparameters.h"
#include "shell/calendar.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"
#include "shownmember.h"
#include "sms/birthdays.h"
#include "sms/notices.h"
#include "sms/senddialog.h"
#include "sms/smsaccount.h"
#include "sms/smslibrary.h"
#include "sms/smsscreens.h"
#include "sms/smsworker.h"
#include "smssimulator.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Item code typed into the sale dialog's search box; the sale test reads the due amount from the
// dialog instead of relying on the price noted here.
const QString kWater = QStringLiteral("00019"); // 矿泉水550ml, 2.00
// Ends in 4444, the suffix the gateway is started with through --fail-suffix, so the gateway
// refuses any message to this number.
const QString kRefusedPhone = QStringLiteral("13900004444");

// Turns a failed query into an exception that carries the SQL, so a broken query stops the test
// instead of yielding an empty DataSet.
DataSet select(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds)) throw std::runtime_error("query failed: " + sql.toStdString());
    return ds;
}

// Works like select, for statements that return no rows.
void exec(const QString& sql) {
    if (!Exec_SQL(sql)) throw std::runtime_error("statement failed: " + sql.toStdString());
}

// Tests take this count before acting so that later checks look only at the rows they added
// themselves.
int recordCount() {
    return select(QStringLiteral("select count(*) as n from SMS_Record")).field(0).asInteger();
}

// The records after the first `skip`, oldest first: "Tel|nr|zt|bz".
QStringList recordsAfter(int skip) {
    // Ordering by id puts new rows last, so skipping the count taken earlier leaves only the rows
    // a test wrote; for example, with 12 rows before and 2 added, moveTo(12) yields just the 2 new
    // ones.
    DataSet ds = select(QStringLiteral("select Tel,nr,zt,bz from SMS_Record order by id"));
    QStringList out;
    for (ds.moveTo(skip); !ds.eof(); ds.next())
        out << QStringList{ds.field(u"Tel").asString(), ds.field(u"nr").asString(),
                           ds.field(u"zt").asString(), ds.field(u"bz").asString()}
                   .join(u'|');
    return out;
}

// QVERIFY returns from this helper only, so a timeout marks the slot failed while the caller still
// goes on to its next checks.
void waitForWorker() {
    QVERIFY(waitSmsJobsDone(60000));
}

} // namespace

// All slots share one demo shop, one gateway simulator and the SMS account signed in by
// initTestCase; init resets the message box, the shown-text log, the gateway cursor and the
// send-at-once switch before each slot.
class SmsNoticesTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    QTemporaryDir files;
    std::unique_ptr<test::SmsSimulator> gateway;
    // Index into gateway->sent(); newlySent moves it to the end, so each call returns only what
    // was sent since the previous call, and init uses this to skip messages from earlier slots.
    qsizetype seen = 0; // messages of the gateway already looked at

    // What the gateway sent since the last call: "number|message".
    QStringList newlySent() {
        const QJsonArray all = gateway->sent();
        QStringList out;
        for (qsizetype i = seen; i < all.size(); ++i) {
            const QJsonObject m = all[i].toObject();
            out << m.value(QLatin1String("number")).toString() + u'|' +
                       m.value(QLatin1String("message")).toString();
        }
        seen = all.size();
        return out;
    }

    // With this switch on, a notice is sent without the TF_Send_SMS dialog; the dialog's CheckBox1
    // turns it on, as the dialog test shows.
    void setSendAtOnce(bool on) { sysSetupIni().writeBool(keys::smsSection, keys::smsSend, on); }

    // Fields not set here keep their defaults, which is why the balance placeholder renders as 0
    // in the refused-number test.
    Thyxx_SMS notice(const QString& templateText, const QString& phone = QStringLiteral("13800000001")) {
        Thyxx_SMS n;
        n.hykh = QStringLiteral("00001");
        n.hymc = QStringLiteral("李四");
        n.lxdh = phone;
        n.jfje = Currency::fromYuan(100);
        n.SMS_nr = templateText;
        n.Sms_lx = QStringLiteral("会员交费");
        n.Send_zt = true;
        return n;
    }

    // Sets the birthday fields of members (card → BirState, M_Birthday, M_Tel, SrSMS_ZT) after
    // clearing every birthday of the shop.
    struct Born {
        // Callers pass this empty; shopMembers fills it with the member it picked.
        QString card;
        int birState;
        QString birthday;
        QString phone;
        QString mark;
    };
    // Assigns each entry to the next member by M_id, skipping 88888888, after clearing every
    // M_Birthday and SrSMS_ZT so that members set up by earlier slots cannot be greeted; it throws
    // when the shop runs out of members.
    QList<Born> shopMembers(const QList<Born>& born) {
        exec(QStringLiteral("update Member set M_Birthday='', SrSMS_ZT=''"));
        DataSet ids = select(QStringLiteral("select M_id from Member where M_id<>'88888888' order by M_id"));
        QList<Born> out;
        // Taken by value so the card can be written into the copy that is returned.
        for (Born b : born) {
            if (ids.eof()) throw std::runtime_error("the demo shop has too few members");
            b.card = ids.field(0).asString();
            ids.next();
            exec(QStringLiteral("update Member set BirState=%1, M_Birthday=").arg(b.birState) +
                 sqlQuote(b.birthday) + QStringLiteral(", M_Tel=") + sqlQuote(b.phone) +
                 QStringLiteral(", SrSMS_ZT=") + sqlQuote(b.mark) + QStringLiteral(" where M_id=") +
                 sqlQuote(b.card));
            out << b;
        }
        return out;
    }

    // Runs sendBirthdayGreetings on the SMS worker with a given date, so the test chooses the day
    // instead of the clock, and blocks until the job queue is empty.
    void greet(const QDate& today) {
        postSmsJob([today](const std::atomic_bool& stop) { sendBirthdayGreetings(today, stop); });
        waitForWorker();
    }

    // SrSMS_ZT is the mark a greeting leaves behind; the year-end test expects it to hold the year
    // of the birthday that was greeted.
    QString markOf(const QString& card) {
        return select(QStringLiteral("select SrSMS_ZT from Member where M_id=") + sqlQuote(card))
            .field(0)
            .asString();
    }

private Q_SLOTS:
    // Starts the gateway with one account and a refused suffix, points the client at it, stores
    // the sealed password and both templates in SMS_SYS, then signs in through SMS_dl; every later
    // slot relies on this signed-in account.
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        QVERIFY(files.isValid());
        gateway = std::make_unique<test::SmsSimulator>(
            test::SmsSimulator::accountsOption(
                files.path(), {{QStringLiteral("shop"), QStringLiteral("secret1"), 100000}}) +
            QStringList{QStringLiteral("--fail-suffix"), QStringLiteral("4444"), QStringLiteral("--rate"),
                        QStringLiteral("0")});
        sysSetupIni().writeString(keys::smsSection, keys::smsNet, gateway->address());
        // The consumption template joins every placeholder with |, so the sale test can check each
        // substituted value in its position.
        exec(QStringLiteral("update SMS_SYS set SMS_Name='shop', SMS_Pass=") +
             sqlQuote(sealSmsPassword(QStringLiteral("secret1"))) +
             QStringLiteral(", Auto_dl=-1, hysr=-1, hyxf=-1, hysr_nr=") +
             sqlQuote(QStringLiteral("<会员姓名>生日快乐<生日日期>")) + QStringLiteral(", hyxf_nr=") +
             sqlQuote(QStringLiteral("<会员卡号>|<消费金额>|<卡内余额>|<累计消费>|<本次积分>|<当前积分>|"
                                     "<应收金额>|<实收金额>|<交费金额>")));
        SMS_dl();
        // Without this sign-in, every sending slot below would fail for that reason instead of the
        // case it tests.
        QVERIFY(lastSmsSignIn().status.startsWith(QStringLiteral("短信账号登录成功")));
        registerSmsScreens();
        setBirthdayPace(0);
    }

    void init() {
        MessageBox::setTestMode(true);
        // Empties the log of shown message texts, so each slot sees only its own.
        test::shownTexts();
        newlySent();
        setSendAtOnce(false);
    }

    // Fails any slot that queued a dialog handler which no dialog consumed.
    void cleanup() {
        QVERIFY(waitSmsJobsDone(60000));
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void cleanupTestCase() {
        stopSmsWorker();
        sms::SkLogout();
    }

    // Sells one item to a member who has a phone, and expects exactly one gateway message and one
    // SMS_Record row built from the consumption template, with no message box shown.
    void saleSendsOneConsumptionNotice() {
        setSendAtOnce(true);
        test::useSaleParameters(Currency::fromYuan(1));
        sysSetupIni().writeBool(QStringLiteral("F_C_Consume"), QStringLiteral("CheckBox1"), false);
        const QString card =
            select(QStringLiteral("select M_id from Member where M_Money>=10 and M_State=0 order by M_id"))
                .field(0)
                .asString();
        exec(QStringLiteral("update Member set M_Tel='13800000002' where M_id=") + sqlQuote(card));
        // Read before the sale so that the points gained can be computed as a difference.
        const int pointsBefore =
            select(QStringLiteral("select M_Integral from Member where M_id=") + sqlQuote(card))
                .field(0)
                .asInteger();
        const int records = recordCount();

        CheckoutMember member = test::checkoutMemberOf(card);
        TF_C_Consume dialog(member, SaleMode::Sale);
        dialog.Edit_Search->setText(kWater);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
        // This one amount fills the 消费金额, 应收金额 and 实收金额 positions of the expected text.
        const Currency due = dialog.amount();
        QTest::keyClick(&dialog, Qt::Key_F5);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        waitForWorker();

        DataSet after = select(QStringLiteral("select M_Money,M_Consume,M_Integral from Member where M_id=") +
                               sqlQuote(card));
        const int points = after.field(u"M_Integral").asInteger();
        const QString amount = due.toPlainString();
        // Follows the order of the hyxf_nr template: card, amount, balance and total consumption
        // after the sale, points gained, current points, due, paid, and 0 for 交费金额.
        const QString text = QStringList{card,
                                         amount,
                                         after.field(u"M_Money").asCurrency().toPlainString(),
                                         after.field(u"M_Consume").asCurrency().toPlainString(),
                                         QString::number(points - pointsBefore),
                                         QString::number(points),
                                         amount,
                                         amount,
                                         QStringLiteral("0")}
                                 .join(u'|');
        QCOMPARE(newlySent(), QStringList{QStringLiteral("13800000002|") + text});
        // The row appends the status reply and bz 会员消费 to the number and text.
        QCOMPARE(recordsAfter(records),
                 QStringList{QStringLiteral("13800000002|") + text + QStringLiteral("|发送完成！|会员消费")});
        QCOMPARE(test::shownTexts(), QStringList());
    }

    // Plays the single-message dialog: the template is rendered into Memo1, the edited text and
    // number are sent trimmed, and ticking CheckBox1 skips the dialog for the next notice.
    void dialogSendsTheEditedTextAndCanStopShowingItself() {
        const int records = recordCount();
        // The handler runs when SMS_Send_ts shows the dialog modally; pendingHandlers returning 0
        // afterwards proves that the dialog was shown.
        Modal::setNextHandler(test::playOn<TF_Send_SMS>([](TF_Send_SMS& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("发送短信"));
            QCOMPARE(d.toolTip(), QStringLiteral("会员交费"));
            QCOMPARE(d.Label_Card->text(), QStringLiteral("00001"));
            QCOMPARE(d.Label_Name->text(), QStringLiteral("李四"));
            QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("李四充值100元"));
            QCOMPARE(d.Label_Count->text(), QStringLiteral("您还可以输入52个字"));
            d.Memo1->setPlainText(QStringLiteral(" 李四，您已充值100元 "));
            // The counter follows edits of Memo1, here going from 52 to 49.
            QCOMPARE(d.Label_Count->text(), QStringLiteral("您还可以输入49个字"));
            // The surrounding spaces are deliberate: the gateway is expected to receive the number
            // and the text without them.
            d.AdvEdit1->setText(QStringLiteral(" 13800000003 "));
            QVERIFY(!d.CheckBox1->isChecked());
            d.CheckBox1->click();
            QTest::keyClick(d.Memo1, Qt::Key_F5);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }));
        SMS_Send_ts(notice(QStringLiteral("<会员姓名>充值<交费金额>元")));
        QCOMPARE(Modal::pendingHandlers(), 0);
        // Ticking the checkbox wrote the send-at-once switch to the setup file.
        QVERIFY(sysSetupIni().readBool(keys::smsSection, keys::smsSend, false));
        waitForWorker();
        QCOMPARE(newlySent(), QStringList{QStringLiteral("13800000003|李四，您已充值100元")});

        // No dialog this time (an unplayed one would be cancelled and send nothing).
        SMS_Send_ts(notice(QStringLiteral("<会员姓名>又充值<交费金额>元")));
        waitForWorker();
        // The message goes to the notice's own number, because no dialog replaced it.
        QCOMPARE(newlySent(), QStringList{QStringLiteral("13800000001|李四又充值100元")});
        QCOMPARE(recordsAfter(records),
                 (QStringList{QStringLiteral("13800000003|李四，您已充值100元|发送完成！|会员交费"),
                              QStringLiteral("13800000001|李四又充值100元|发送完成！|会员交费")}));
        QCOMPARE(test::shownTexts(), QStringList());
    }

    // A forbidden character is refused both with and without the dialog, and neither the gateway
    // nor SMS_Record gets anything.
    void refusedTextIsNeitherSentNorRecorded() {
        const int records = recordCount();
        // Unseen: the box is still shown.
        setSendAtOnce(true);
        // The brackets pass; the box names % as the refused character.
        SMS_Send_ts(notice(QStringLiteral("<会员姓名>[VIP]100%")));
        const ui::MessageRecord box = MessageBox::lastRecord();
        QCOMPARE(box.caption, QStringLiteral("系统信息"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(test::shownTexts(),
                 QStringList{QStringLiteral("短信内容中存在非法字符“%”，请修改后再保存！")});

        // Shown: the dialog stays with the first forbidden character selected, then an empty text.
        setSendAtOnce(false);
        // F5 on a&b&c leaves the dialog open with the first & selected at position 1; a blank text
        // is refused as empty, and reject closes the dialog without sending.
        Modal::setNextHandler(test::playOn<TF_Send_SMS>([](TF_Send_SMS& d) {
            d.Memo1->setPlainText(QStringLiteral("a&b&c"));
            QTest::keyClick(d.Memo1, Qt::Key_F5);
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(d.Memo1->textCursor().selectionStart(), 1);
            QCOMPARE(d.Memo1->textCursor().selectedText(), QStringLiteral("&"));
            d.Memo1->setPlainText(QStringLiteral("  "));
            d.Button_Send->click();
            d.reject();
        }));
        SMS_Send_ts(notice(QStringLiteral("<会员姓名>")));
        QCOMPARE(test::shownTexts(),
                 (QStringList{QStringLiteral("短信内容中存在非法字符“&”，请修改后再保存！"),
                              QStringLiteral("短信内容不能为空,请重新输入！")}));
        waitForWorker();
        QCOMPARE(newlySent(), QStringList());
        // Refused texts leave no row, unlike a refused number.
        QCOMPARE(recordCount(), records);
    }

    // The gateway refuses numbers ending in 4444, so nothing reaches its sent list, yet a row is
    // written with the refusal as its status.
    void refusedNumberIsRecordedWithTheReason() {
        setSendAtOnce(true);
        const int records = recordCount();
        SMS_Send_ts(notice(QStringLiteral("余额<卡内余额>"), kRefusedPhone));
        waitForWorker();
        QCOMPARE(newlySent(), QStringList());
        QCOMPARE(
            recordsAfter(records),
            QStringList{kRefusedPhone + QStringLiteral("|余额0|部分号码或全部号码群发被拒绝！|会员交费")});
    }

    void birthdaysOverTheYearsEnd() {
        // 2026-12-30 with 5 days ahead: Dec 30 to Jan 4, solar and lunar.
        const QDate today(2026, 12, 30);
        Birthday = 5;
        // Gives the lunar month-day of a solar date, so lunar(2027, 1, 3) is a lunar birthday
        // falling on Jan 3, 2027, inside the window.
        const auto lunar = [](int y, int m, int d) { return calendar::lunarMonthDay(QDate(y, m, d)); };
        // Members 0 to 3 fall inside the window without this year's mark (member 2's 2025 does not
        // count); 4, 5, 8 and 9 lie outside it, 6 already carries 2027 for its Jan 1 birthday, and
        // 7 has only a blank phone.
        const QList<Born> m = shopMembers({
            {{}, 0, QStringLiteral("12-31"), QStringLiteral("13800000011"), {}},
            {{}, 0, QStringLiteral("01-02"), QStringLiteral("13800000012"), {}},
            {{}, 0, QStringLiteral("12-31"), QStringLiteral("13800000013"), QStringLiteral("2025")},
            {{}, 1, lunar(2027, 1, 3), QStringLiteral("13800000014"), {}},
            {{}, 0, QStringLiteral("01-05"), QStringLiteral("13800000015"), {}}, // after the window
            {{}, 0, QStringLiteral("12-29"), QStringLiteral("13800000016"), {}}, // before it
            {{},
             0,
             QStringLiteral("01-01"),
             QStringLiteral("13800000017"),
             QStringLiteral("2027")},                                        // greeted
            {{}, 0, QStringLiteral("01-01"), QStringLiteral("  "), {}},      // no phone
            {{}, 1, lunar(2027, 1, 8), QStringLiteral("13800000019"), {}},   // after the window
            {{}, 1, lunar(2026, 12, 29), QStringLiteral("13800000020"), {}}, // before it
        });
        const int records = recordCount();
        greet(today);
        // Builds the expected hysr_nr text: the name, 生日快乐, then 农历 or 公历 by BirState, followed by
        // the stored birthday.
        const auto greeting = [&](int i) {
            return m[i].phone + u'|' +
                   select(QStringLiteral("select M_Name from Member where M_id=") + sqlQuote(m[i].card))
                       .field(0)
                       .asString() +
                   QStringLiteral("生日快乐") +
                   (m[i].birState ? QStringLiteral("农历") : QStringLiteral("公历")) + m[i].birthday;
        };
        QStringList sent = newlySent();
        // Sorted because the order of sending is not under test.
        sent.sort();
        QCOMPARE(sent, (QStringList{greeting(0), greeting(1), greeting(2), greeting(3)}));
        QCOMPARE(recordCount(), records + 4);
        QCOMPARE(recordsAfter(records).filter(QStringLiteral("|发送完成！|生日提醒")).size(), 4);
        const QStringList marks{markOf(m[0].card), markOf(m[1].card), markOf(m[2].card),
                                markOf(m[3].card), markOf(m[4].card), markOf(m[7].card)};
        // The mark is the year the greeted birthday falls in: 2026 for the Dec 31 births, and 2027
        // for Jan 2 and the lunar Jan 3; member 4 and the phoneless member 7 stay unmarked.
        QCOMPARE(marks, (QStringList{"2026", "2027", "2026", "2027", "", ""}));

        // Again the same day, and on New Year's day: nobody is greeted twice.
        greet(today);
        Birthday = 2; // Jan 1 to Jan 3: the members born on Jan 2 were greeted in December
        // On Jan 1, members 1, 3 and 6 are inside the window but already marked 2027, and 7 still
        // has no phone, so nothing is sent.
        greet(QDate(2027, 1, 1));
        QCOMPARE(newlySent(), QStringList());
        QCOMPARE(test::shownTexts(), QStringList());
    }

    void birthdaysOfTheDayOnly() {
        // Birthday 0: today's birthdays; 02-29 is greeted on Mar 1 of a common year.
        Birthday = 0;
        const QList<Born> m = shopMembers({
            {{}, 0, QStringLiteral("03-01"), QStringLiteral("13800000021"), {}},
            {{}, 0, QStringLiteral("02-29"), QStringLiteral("13800000022"), {}},
            {{}, 0, QStringLiteral("03-02"), QStringLiteral("13800000023"), {}},
            {{}, 0, QStringLiteral("02-28"), QStringLiteral("13800000024"), {}},
        });
        // 2027 is a common year, so on Mar 1 both 03-01 and 02-29 are greeted, while 02-28 and
        // 03-02 are not.
        greet(QDate(2027, 3, 1));
        QStringList numbers;
        for (const QString& s : newlySent())
            numbers << s.section(u'|', 0, 0);
        numbers.sort();
        QCOMPARE(numbers, (QStringList{m[0].phone, m[1].phone}));
    }

    // Clearing hysr_SMS stops greetings even for today's birthday; switching it back on the same
    // day sends the one greeting, which shows the first call left no mark.
    void birthdaysSwitchedOffSendNothing() {
        Birthday = 0;
        const QDate today(2027, 6, 1);
        shopMembers({{{}, 0, QStringLiteral("06-01"), QStringLiteral("13800000031"), {}}});
        hysr_SMS = false;
        greet(today);
        QCOMPARE(newlySent(), QStringList());
        hysr_SMS = true;
        greet(today);
        QCOMPARE(newlySent().size(), 1);
    }
};

QTEST_MAIN(SmsNoticesTest)
#include "tst_smsnotices.moc"

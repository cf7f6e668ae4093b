// The SMS window against the demo shop's server and the local SMS gateway: sign-in, templates and
// switches, the checks before sending, a group send to a thousand members with refused numbers and
// a cancel, the history, the password dialog and the two importers.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridexcel.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/screenopeners.h"
#include "shell/workstation.h"
#include "sms/groupsendlogic.h"
#include "sms/notices.h"
#include "sms/smsaccount.h"
#include "sms/smsdialogs.h"
#include "sms/smslibrary.h"
#include "sms/smswindow.h"
#include "smssimulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

constexpr int kMembers = 1000;

// Numbers of the thousand members; those ending in 77 are refused by the gateway.
QString memberTel(int i) {
    // The index is padded to 4 digits, so 42 gives 13900000042, an 11-digit number. The numbers
    // ending in 77 are those with i % 100 == 77, which makes 10 of the thousand.
    return QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'));
}

DataSet selectAll(const QString& sql) {
    DataSet ds;
    // It throws instead of using QVERIFY so that it can return the data set from inside
    // expressions. It leaves the data set positioned on its first row.
    if (!Select_SQL(sql, ds)) throw std::runtime_error("select failed");
    ds.first();
    return ds;
}

// The simulator keeps its list of sent messages across tests. Passing the earlier size as from
// keeps only the messages sent since then.
QStringList sentNumbers(const test::SmsSimulator& sim, qsizetype from = 0) {
    QStringList out;
    const QJsonArray sent = sim.sent();
    for (qsizetype i = from; i < sent.size(); ++i)
        out << sent[i].toObject().value(QStringLiteral("number")).toString();
    return out;
}

// The lines of the result memo after a heading line.
QStringList linesAfter(const QString& memo, const QString& heading) {
    // Every phone number starts with '1', so collecting stops at the first blank or heading line
    // after the heading. When the heading is absent, an empty list is returned.
    QStringList lines = memo.split(u'\n');
    const qsizetype at = lines.indexOf(heading);
    if (at < 0) return {};
    QStringList out;
    for (qsizetype i = at + 1; i < lines.size() && lines[i].startsWith(u'1'); ++i)
        out << lines[i];
    return out;
}

} // namespace

class SmsTest : public QObject {
    Q_OBJECT
private:
    // Holds accounts.json, the forbidden-word file and the import files. cancelGroupSend reuses
    // accounts.json by its path.
    QTemporaryDir dir;
    test::DemoShop shop;
    TDM dm;
    // Created in initTestCase, only after the accounts and forbidden files have been written.
    std::unique_ptr<test::SmsSimulator> gateway;

    QStringList texts() { return test::shownTexts(); }

    // Returns the full path of the written file. qFatal stops the whole run if the file cannot be
    // written.
    QString file(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(name));
        f.write(content);
        return f.fileName();
    }

    // Group send from the member page: the members whose numbers hold 1390000, all of them.
    QString sendToListedMembers(TF_SMS& w, const QString& message) {
        // The search text 1390000 lists all 1000 members and also the 12-digit member, 1001 rows
        // in all. Return runs the search.
        w.EditSearch->setText(QStringLiteral("1390000"));
        QTest::keyClick(w.EditSearch, Qt::Key_Return);
        w.btnGroup->click();
        w.MemoMessage->setPlainText(message);
        w.btnSend->click();
        return w.MemoResult->toPlainText();
    }

private Q_SLOTS:
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.linkAsAdmin());
        // Two accounts are created. shop, with a large balance, is used for sending. pwd is used
        // only by passwordDialog.
        const QString accounts =
            file(QStringLiteral("accounts.json"), R"([{"name":"shop","password":"secret1","balance":1000000},
                                                      {"name":"pwd","password":"old123","balance":100}])");
        const QString forbidden = file(QStringLiteral("forbidden.txt"), "赌博\n");
        // Any number ending in 77 is refused, and messages containing the forbidden word are
        // refused.
        gateway = std::make_unique<test::SmsSimulator>(
            QStringList{QStringLiteral("--accounts"), accounts, QStringLiteral("--forbidden"), forbidden,
                        QStringLiteral("--fail-suffix"), QStringLiteral("77"), QStringLiteral("--rate"),
                        QStringLiteral("0")});
        IniFile ini = sysSetupIni();
        // The ini gets the gateway's address, so the window signs in to this simulator.
        ini.writeString(keys::smsSection, keys::smsNetwork1, gateway->address());

        // A thousand members with mobile numbers, and one whose number has 12 digits.
        for (int from = 0; from < kMembers; from += 100) {
            QStringList rows;
            for (int i = from; i < from + 100; ++i)
                rows << QStringLiteral("(%1,%2,%3,0,'2026-01-01')")
                            .arg(sqlQuote(QStringLiteral("SMS%1").arg(i, 4, 10, QLatin1Char('0'))),
                                 sqlQuote(QStringLiteral("群发%1").arg(i)), sqlQuote(memberTel(i)));
            QVERIFY(Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,M_Tel,M_State,Add_Data) values") +
                             rows.join(u',')));
        }
        // Its number contains 1390000, so the group search lists it. Because of its 12 digits, the
        // group send must leave it out.
        QVERIFY(Exec_SQL(QStringLiteral("insert into Member(M_id,M_Name,M_Tel,M_State,Add_Data) "
                                        "values('SMS9999','十二位','139000012345',0,'2026-01-01')")));
    }

    void init() {
        MessageBox::setTestMode(true);
        texts();
    }

    void signIn() {
        TF_SMS w;
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        QCOMPARE(w.Label18->text(), QStringLiteral("0条"));
        w.ComboBox1->setCurrentIndex(1);
        // The refusals are checked one click at a time, each expecting exactly one message. A name
        // of spaces counts as empty.
        struct Case {
            QString name, password, said;
        };
        const Case refusals[] = {
            {QStringLiteral("  "), QStringLiteral("x"), QStringLiteral("用户名称不能为空,请重新输入！")},
            {QStringLiteral("shop"), QString(), QStringLiteral("用户密码不能为空,请重新输入！")},
            {QStringLiteral("nobody"), QStringLiteral("x"),
             QStringLiteral("用户名不存在或错误，请重新输入！")},
            {QStringLiteral("shop"), QStringLiteral("wrong"), QStringLiteral("密码错误，请重新输入！")},
        };
        for (const Case& c : refusals) {
            w.AdvEdit1->setText(c.name);
            w.AdvEdit2->setText(c.password);
            w.btnLogin->click();
            QCOMPARE(texts(), QStringList{c.said});
        }
        // No refused sign-in may store an account name.
        QVERIFY(selectAll(QStringLiteral("select SMS_Name from SMS_SYS")).field(0).asString().isEmpty());

        w.AdvEdit1->setText(QStringLiteral("shop"));
        w.AdvEdit2->setText(QStringLiteral("secret1"));
        w.btnLogin->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("登录成功！")});
        DataSet sys = selectAll(QStringLiteral("select SMS_Name,SMS_Pass,net from SMS_SYS"));
        QCOMPARE(sys.field(u"SMS_Name").asString(), QStringLiteral("shop"));
        // The stored password must not be plain text, yet openSmsPassword must recover it.
        const QString stored = sys.field(u"SMS_Pass").asString();
        QVERIFY(!stored.contains(QStringLiteral("secret1")));
        QCOMPARE(openSmsPassword(stored), QStringLiteral("secret1"));
        // net is 1 because ComboBox1 was set to index 1 before signing in.
        QCOMPARE(sys.field(u"net").asInteger(), 1);
        QCOMPARE(sysSetupIni().readString(keys::smsSection, keys::smsNet), gateway->address());
        QCOMPARE(SMS_Name, QStringLiteral("shop"));
        QCOMPARE(SMS_Pass, QStringLiteral("secret1"));
        // After sign-in, the balance of 1000000 in the simulator is shown as 100000条.
        QCOMPARE(w.Label18->text(), QStringLiteral("100000条"));

        // Opened again, the window shows the account as saved.
        TF_SMS again;
        QCOMPARE(again.AdvEdit1->text(), QStringLiteral("shop"));
        QCOMPARE(again.AdvEdit2->text(), QStringLiteral("secret1"));
        QCOMPARE(again.ComboBox1->currentIndex(), 1);
    }

    void templatesAndSwitches() {
        TF_SMS w;
        const char* columns[] = {"hysr_nr", "hyjf_nr", "hyxf_nr", "dhjf_nr"};
        // Each of the four templates is first saved empty (refused), then with a '#'. The first
        // three refuse the '#' and select it in the memo. The fourth, dhjf_nr, stores the text and
        // sets the global dhjf_nr.
        for (int i = 0; i < 4; ++i) {
            auto& t = w.templates[i];
            t.clear->click();
            QVERIFY(t.memo->toPlainText().isEmpty());
            t.save->click();
            QCOMPARE(texts(), QStringList{QStringLiteral("短信内容不能为空,请重新输入！")});
            t.memo->setPlainText(QStringLiteral("尊敬的<会员姓名>#%1").arg(i));
            t.save->click();
            const QString stored =
                selectAll(QStringLiteral("select %1 from SMS_SYS").arg(QLatin1String(columns[i])))
                    .field(0)
                    .asString();
            if (i < 3) {
                // Refused, the # selected in the memo.
                QCOMPARE(texts(), QStringList{forbiddenCharMessage(u'#')});
                QCOMPARE(t.memo->textCursor().selectedText(), QStringLiteral("#"));
                QVERIFY(!stored.contains(u'#'));
            } else {
                QCOMPARE(texts(), QStringList{QStringLiteral("保存成功！")});
                QCOMPARE(stored, t.memo->toPlainText());
                QCOMPARE(dhjf_nr, stored);
            }
        }

        // Opening wrote nothing; a click writes at once.
        QVERIFY(!selectAll(QStringLiteral("select hyjf from SMS_SYS")).field(0).asBoolean());
        w.templates[1].enabled->click();
        QVERIFY(selectAll(QStringLiteral("select hyjf from SMS_SYS")).field(0).asBoolean());
        QVERIFY(hyjf_SMS);
        w.CheckBoxAuto->click();
        QVERIFY(selectAll(QStringLiteral("select Auto_dl from SMS_SYS")).field(0).asBoolean());
        w.CheckBoxAuto->click();
        QVERIFY(!selectAll(QStringLiteral("select Auto_dl from SMS_SYS")).field(0).asBoolean());

        // The test group only checks its two boxes.
        const qsizetype sentBefore = gateway->sent().size();
        // The first click has no phone number. The second click has a number but no content. Each
        // click gives one message and nothing is sent.
        w.btnTestSend->click();
        w.EditTestPhone->setText(QStringLiteral("13800000001"));
        w.btnTestSend->click();
        QCOMPARE(texts(), (QStringList{QStringLiteral("手机号码不能为空,请重新输入！"),
                                       QStringLiteral("发送内容不能为空,请重新输入！")}));
        QCOMPARE(gateway->sent().size(), sentBefore);
    }

    void phoneCheck() {
        TF_SMS w;
        w.btnCheckPhones->click();
        w.MemoNumbers->setPlainText(QStringLiteral("13800000001\n\n138000000012\n01088886666"));
        // The count follows the text as it is typed: all four lines count, including the blank
        // one, before any check.
        QCOMPARE(w.LabelCount->text(), QStringLiteral("共有4个电话"));
        // This list passes the check even though it holds a 12-digit number and a landline. With
        // the second list, only the first bad number, 2380000000, is named and selected, and "12"
        // is never reached.
        w.btnCheckPhones->click();
        w.MemoNumbers->setPlainText(QStringLiteral("13800000001\n2380000000\n12"));
        w.btnCheckPhones->click();
        QCOMPARE(texts(), (QStringList{QStringLiteral("请输入发送短信手机号码！"),
                                       QStringLiteral("检查完成，所有手机号全部合法！"),
                                       QStringLiteral("有非法的手机号[2380000000]，请修改后再发送短信！")}));
        QCOMPARE(w.MemoNumbers->textCursor().selectedText(), QStringLiteral("2380000000"));
    }

    void checksBeforeSending() {
        TF_SMS w;
        w.btnSend->click();
        w.MemoNumbers->setPlainText(QStringLiteral("13800000001"));
        w.btnSend->click();
        // The checks run in this order: numbers first, then content. Each click stops at the first
        // one that fails.
        QCOMPARE(texts(), (QStringList{QStringLiteral("发送手机号不能为空,请重新输入！"),
                                       QStringLiteral("短信内容不能为空,请重新输入！")}));
        const qsizetype before = gateway->sent().size();

        // A word the gateway refuses is shown and selected; nothing is sent.
        w.MemoMessage->setPlainText(QStringLiteral("周末赌博有奖"));
        w.btnCheckContent->click();
        // Checking the content and sending both give the same refusal naming the word, so the two
        // recorded texts are equal.
        w.btnSend->click();
        const QStringList refused = texts();
        QCOMPARE(refused.size(), 2);
        QVERIFY(refused[0].contains(QStringLiteral("赌博")));
        QCOMPARE(refused[1], refused[0]);
        QCOMPARE(w.MemoMessage->textCursor().selectedText(), QStringLiteral("赌博"));
        w.MemoMessage->setPlainText(QStringLiteral("周末有奖"));
        w.btnCheckContent->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("检查完成，输入内容全部合法！")});

        // 121 characters ask first; No sends nothing.
        w.MemoMessage->setPlainText(QString(121, u'长'));
        MessageBox::setNextAnswer(QMessageBox::No);
        w.btnSend->click();
        const auto asked = MessageBox::takeRecords();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].caption, QStringLiteral("系统提示"));
        QCOMPARE(asked[0].text, QStringLiteral("短信内容过长，可能会导致内容接收不全，是否继续?"));
        QCOMPARE(gateway->sent().size(), before);

        // 120 characters go without the question.
        w.MemoMessage->setPlainText(QString(120, u'长'));
        w.btnSend->click();
        QVERIFY(texts().isEmpty());
        QCOMPARE(sentNumbers(*gateway, before), QStringList{QStringLiteral("13800000001")});
        // Page 1 of SendPages shows the result memo, and btnBack returns to page 0.
        QCOMPARE(w.SendPages->currentIndex(), 1);
        QCOMPARE(w.MemoResult->toPlainText(), QStringLiteral("发送完成！"));
        w.btnBack->click();
        QCOMPARE(w.SendPages->currentIndex(), 0);
    }

    void advancedQueryAndOneMember() {
        TF_SMS w;
        QString base;
        // The hook records the base SQL and narrows the query to member SMS0042. It is cleared
        // right after the click so that later tests use the normal query.
        memberActions().queryMembersInto = [&](QWidget*, DataSet& members, const QString& baseSql) {
            base = baseSql;
            return Select_SQL(baseSql + QStringLiteral(" and M_id='SMS0042'"), members);
        };
        w.btnAdvanced->click();
        memberActions().queryMembersInto = {};
        QCOMPARE(base, kSmsMemberBaseSql);
        QCOMPARE(w.members().rowCount(), 1);
        // Sends the selected member's number to the numbers memo and switches to page 2.
        w.actSelected->trigger();
        QCOMPARE(w.MemoNumbers->toPlainText(), memberTel(42));
        QCOMPARE(w.PageControl1->currentIndex(), 2);
    }

    void groupSendToAThousandMembers() {
        TF_SMS w;
        const qsizetype before = gateway->sent().size();
        const QString memo = sendToListedMembers(w, QStringLiteral("测试群发：周末会员日"));
        // 1001 rows are listed: the thousand plus the 12-digit member.
        QCOMPARE(w.members().rowCount(), kMembers + 1);
        QCOMPARE(w.PageControl1->currentIndex(), 2);

        QStringList refused;
        QStringList accepted;
        for (int i = 0; i < kMembers; ++i)
            (memberTel(i).endsWith(QStringLiteral("77")) ? refused : accepted) << memberTel(i);
        // The refused numbers are those ending in 77, 10 of them. The other 990 must be exactly
        // the numbers the gateway received.
        QCOMPARE(refused.size(), 10);
        QVERIFY(memo.startsWith(QStringLiteral("部分号码或全部号码群发被拒绝！\n发送失败的号码：\n")));
        QStringList failed = linesAfter(memo, QStringLiteral("发送失败的号码："));
        failed.sort();
        QCOMPARE(failed, refused);
        QStringList sent = sentNumbers(*gateway, before);
        sent.sort();
        QCOMPARE(sent, accepted);

        // One record of the whole send; the 12-digit number was never handed over.
        DataSet record =
            selectAll(QStringLiteral("select Tel,nr,zt,sl,bz,M_Name from SMS_Record order by id desc"));
        // All 1000 numbers are handed over, joined by CRLF, and the 12-digit one is missing. zt
        // stores the whole result memo.
        QStringList tel = record.field(u"Tel").asString().split(QStringLiteral("\r\n"));
        QCOMPARE(tel.size(), kMembers);
        QVERIFY(!tel.contains(QStringLiteral("139000012345")));
        QCOMPARE(record.field(u"nr").asString(), QStringLiteral("测试群发：周末会员日"));
        QCOMPARE(record.field(u"zt").asString(), memo);
        QCOMPARE(record.field(u"sl").asInteger(), 1);
        QCOMPARE(record.field(u"bz").asString(), QStringLiteral("自定义发送"));
    }

    void cancelGroupSend() {
        // A slow gateway, so that the cancel comes while batches remain.
        test::SmsSimulator slow({QStringLiteral("--accounts"), dir.filePath(QStringLiteral("accounts.json")),
                                 QStringLiteral("--fail-suffix"), QStringLiteral("77"),
                                 QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--delay-ms"),
                                 QStringLiteral("150")});
        // Signs in against the slow gateway, so the window sends there. The last line of the test
        // signs back in to the main gateway for the tests that follow.
        QCOMPARE(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), slow.address()), 0);
        TF_SMS w;
        QList<int> progress;
        connect(&w, &TF_SMS::groupSendProgress, &w, [&](int done, int total) {
            QCOMPARE(total, kMembers);
            // Cancel is clicked at the first progress signal. The first memo line is then either
            // the cancel message or the refusal message, depending on whether a number ending in
            // 77 was already refused.
            if (progress.isEmpty()) w.progressDialog()->btnCancel->click();
            progress << done;
        });
        const QString memo = sendToListedMembers(w, QStringLiteral("测试取消"));
        QVERIFY(!progress.isEmpty());
        const QString said = memo.section(u'\n', 0, 0);
        QVERIFY2(said == QStringLiteral("发送已取消！") ||
                     said == QStringLiteral("部分号码或全部号码群发被拒绝！"),
                 qPrintable(said));
        const QStringList notSent = linesAfter(memo, QStringLiteral("已取消，未发送的号码："));
        QVERIFY(!notSent.isEmpty());
        // The numbers handed to the gateway are 1000 minus those listed as not sent. The last
        // progress value must equal that count.
        const int handed = kMembers - int(notSent.size());
        QCOMPARE(progress.last(), handed);
        // Every number is either sent, refused, or said not sent; none twice.
        const QStringList sent = sentNumbers(slow);
        const QStringList failed = linesAfter(memo, QStringLiteral("发送失败的号码："));
        QCOMPARE(int(sent.size() + failed.size()), handed);
        QSet<QString> seen(sent.begin(), sent.end());
        seen.unite(QSet<QString>(failed.begin(), failed.end()));
        seen.unite(QSet<QString>(notSent.begin(), notSent.end()));
        // sent + failed equals the handed count, and the union of all three lists has 1000
        // numbers. Together these prove that every number appears exactly once.
        QCOMPARE(int(seen.size()), kMembers);
        for (const QString& number : failed)
            QVERIFY(number.endsWith(QStringLiteral("77")));
        DataSet record = selectAll(QStringLiteral("select Tel,zt from SMS_Record order by id desc"));
        QCOMPARE(int(record.field(u"Tel").asString().split(QStringLiteral("\r\n")).size()), handed);
        // The record holds only the handed numbers, and its state is recordedState of the memo
        // rather than the memo itself.
        QCOMPARE(record.field(u"zt").asString(), recordedState(memo));
        QCOMPARE(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), gateway->address()), 0);
    }

    void history() {
        TF_SMS w;
        QCOMPARE(w.DateFrom->date(), QDate::currentDate());
        QCOMPARE(w.DateTo->date(), QDate::currentDate());
        w.btnQuery->click();
        const int all = w.records().rowCount();
        // At least 3 records exist: from checksBeforeSending, the group send and the cancelled
        // send.
        QVERIFY(all >= 3);
        w.EditFilter->setText(QStringLiteral("周末会员日"));
        w.btnQuery->click();
        QCOMPARE(w.records().rowCount(), 1);
        // A filter containing quotes matches nothing and shows no error, so the filter text is
        // taken literally.
        w.EditFilter->setText(QStringLiteral("' or '1'='1"));
        w.btnQuery->click();
        QCOMPARE(w.records().rowCount(), 0);
        QVERIFY(texts().isEmpty());
        w.DateFrom->setDate(QDate::currentDate().addDays(-3));
        w.DateTo->setDate(QDate::currentDate().addDays(-1));
        w.EditFilter->clear();
        w.btnQuery->click();
        QCOMPARE(w.records().rowCount(), 0);

        w.DateTo->setDate(QDate::currentDate());
        w.btnQuery->click();
        QCOMPARE(w.records().rowCount(), all);
        MessageBox::setNextAnswer(QMessageBox::No);
        // Answering No keeps every record. Yes deletes them all and empties the grid.
        w.btnClear->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要清除所有的短信记录?")});
        QCOMPARE(selectAll(QStringLiteral("select count(*) from SMS_Record")).field(0).asInteger(), all);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.btnClear->click();
        QCOMPARE(selectAll(QStringLiteral("select count(*) from SMS_Record")).field(0).asInteger(), 0);
        QCOMPARE(w.records().rowCount(), 0);
        // A message sent now does not show until the next query.
        Update_SMS({QStringLiteral("13800000001"),
                    QStringLiteral("新消息"),
                    {},
                    QStringLiteral("发送完成！"),
                    1,
                    QStringLiteral("自定义发送")});
        QCOMPARE(w.records().rowCount(), 0);
        QCOMPARE(w.GridRecords->model()->rowCount(), 0);
    }

    void passwordDialog() {
        // Signs in as the pwd account. SMS_Pass is set because the dialog compares the original
        // password against it.
        QCOMPARE(sms::SMS_dl(QStringLiteral("pwd"), QStringLiteral("old123"), gateway->address()), 0);
        SMS_Pass = QStringLiteral("old123");
        TF_SMS_Pass d;
        struct Case {
            QString old, fresh, again, said;
        };
        // The refusals come in this order: empty original, empty new password, a mismatch, then a
        // wrong original. Each one is checked separately.
        const Case refusals[] = {
            {{}, QStringLiteral("n1"), QStringLiteral("n1"), QStringLiteral("原始密码不能为空！")},
            {QStringLiteral("old123"), {}, {}, QStringLiteral("新密码不能为空，请重新输入！")},
            {QStringLiteral("old123"), QStringLiteral("n1"), QStringLiteral("n2"),
             QStringLiteral("两次输入的密码不相同，请重新输入！")},
            {QStringLiteral("old12"), QStringLiteral("n1"), QStringLiteral("n1"),
             QStringLiteral("原始密码不能正确，请重新输入！")},
        };
        for (const Case& c : refusals) {
            d.Edit1->setText(c.old);
            d.Edit2->setText(c.fresh);
            d.Edit3->setText(c.again);
            d.btnOk->click();
            QCOMPARE(texts(), QStringList{c.said});
        }
        d.Edit1->setText(QStringLiteral("old123"));
        d.Edit2->setText(QStringLiteral("new456"));
        d.Edit3->setText(QStringLiteral("new456"));
        // After logging out, OK is refused with the not-signed-in message. The next sign-in with
        // old123 succeeds, which proves the password did not change and also signs back in.
        sms::SkLogout();
        d.btnOk->click();
        QCOMPARE(texts(), QStringList{QStringLiteral("用户还未登录，请先登录！")});
        QCOMPARE(sms::SMS_dl(QStringLiteral("pwd"), QStringLiteral("old123"), gateway->address()), 0);
        // Enter in the last box presses 确认修改.
        QTest::keyClick(d.Edit3, Qt::Key_Return);
        QCOMPARE(texts(),
                 QStringList{QStringLiteral("修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！")});
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(SMS_Pass, QStringLiteral("new456"));
        QCOMPARE(
            openSmsPassword(selectAll(QStringLiteral("select SMS_Pass from SMS_SYS")).field(0).asString()),
            QStringLiteral("new456"));
        QCOMPARE(sms::SMS_dl(QStringLiteral("pwd"), QStringLiteral("new456"), gateway->address()), 0);
        // Signs in as shop again so that the window's account is the one the earlier tests used.
        QCOMPARE(sms::SMS_dl(QStringLiteral("shop"), QStringLiteral("secret1"), gateway->address()), 0);
    }

    void importers() {
        TF_SMS w;
        const QString txt =
            file(QStringLiteral("numbers.txt"), "\xEF\xBB\xBF"
                                                "13800000001,13800000002;13800000003,13800000004");
        Modal::setNextHandler(test::playOn<TF_SMS_Txt>([&](TF_SMS_Txt& d) {
            QVERIFY(d.loadFile(txt));
            // Unsplit, the whole line counts as 1. Splitting on RadioButton[1]'s separator gives
            // 3, with "13800000002;13800000003" kept whole. The custom separator ";" gives 2.
            QCOMPARE(d.Label1->text(), QStringLiteral("共有1个电话"));
            d.RadioButton[1]->click();
            QCOMPARE(d.Label1->text(), QStringLiteral("共有3个电话"));
            d.RadioButton[4]->click();
            d.Edit1->setText(QStringLiteral(";"));
            // setText does not emit editingFinished, so the signal is emitted here to make the
            // dialog apply the custom separator.
            emit d.Edit1->editingFinished();
            QCOMPARE(d.Label1->text(), QStringLiteral("共有2个电话"));
            d.RadioButton[1]->click();
            d.btnOk->click();
        }));
        w.btnImportTxt->click();
        QCOMPARE(numbersToSend(w.MemoNumbers->toPlainText()),
                 (QStringList{QStringLiteral("13800000001"), QStringLiteral("13800000002;13800000003"),
                              QStringLiteral("13800000004")}));

        // A workbook: column 2 from row 1 down to its first empty cell.
        GridSheet sheet;
        // The header cell 13800000011 counts as row 1, so the import starts there. It stops at 丙's
        // empty cell, which keeps 13800000015 out, and it trims " 13800000013 ".
        sheet.columns = {{QStringLiteral("姓名")}, {QStringLiteral("13800000011")}};
        sheet.rows = {{QStringLiteral("甲"), QStringLiteral("13800000012")},
                      {QStringLiteral("乙"), QStringLiteral(" 13800000013 ")},
                      {QStringLiteral("丙"), QString()},
                      {QStringLiteral("丁"), QStringLiteral("13800000015")}};
        const QString xlsx = dir.filePath(QStringLiteral("numbers.xlsx"));
        writeXlsx(sheet, xlsx);
        const QString broken = file(QStringLiteral("broken.xlsx"), "not a workbook");
        Modal::setNextHandler(test::playOn<TF_SMS_Excel>([&](TF_SMS_Excel& d) {
            QCOMPARE(d.SpinEdit1->value(), 1);
            // The broken file gives one critical message and a false result. The dialog then still
            // loads the real workbook.
            QVERIFY(!d.loadFile(broken));
            const auto failed = MessageBox::takeRecords();
            QCOMPARE(failed.size(), 1);
            QVERIFY(failed[0].text.startsWith(QStringLiteral("打开EXCEL失败,错误信息:")));
            QCOMPARE(failed[0].icon, QMessageBox::Critical);
            QVERIFY(d.loadFile(xlsx));
            // On load, the memo shows column 1, header included. Setting the spin box to 2 picks
            // the numbers column before OK.
            QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("姓名\n甲\n乙\n丙\n丁"));
            d.SpinEdit1->setValue(2);
            d.btnOk->click();
        }));
        w.btnImportExcel->click();
        QCOMPARE(w.MemoNumbers->toPlainText(), QStringLiteral("13800000011\n13800000012\n13800000013"));
        QCOMPARE(w.LabelCount->text(), QStringLiteral("共有3个电话"));
    }
};

QTEST_MAIN(SmsTest)
#include "tst_sms.moc"

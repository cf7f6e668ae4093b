// The operation log viewer against a real member server with the demo shop: the period it opens
// with, the query with and without a content filter, the Enter order, and emptying the log with
// its right and question.

#include "clientlink.h"
#include "common/datetext.h"
#include "common/sqlquote.h"
#include "settings/operationlog.h"
#include "settings/settingsscreens.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/panels.h"
#include "shell/signin.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Source literals here hold Chinese text, so they are decoded from UTF-8 explicitly before being
// compared with what the screens show.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Counts Log_Work rows straight on the server. `where` is appended as it stands, so it must start
// with a space and its own "where"; left empty, every entry is counted. A failed query throws, so
// a test cannot compare against a made-up count.
int logRows(const QString& where = QString()) {
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select count(*) from Log_Work") + where, ds))
        throw std::runtime_error("查询失败");
    // Moves to the one row the count returns before reading its first field.
    ds.first();
    return int(ds.field(0).asInteger());
}

// Collects Content in the order the viewer's data set holds it, which is the order the grid lists.
// It moves that data set's cursor and leaves it at eof.
QStringList listedContents(TFckrz& viewer) {
    QStringList out;
    DataSet& ds = viewer.data();
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.field(u"Content").asString();
    return out;
}

// One '1' per setup right. Tests withhold a single right by clearing one position and restore this
// value afterwards.
const QString kAllSetupRights = QString(10, u'1');

} // namespace

class OperationLogTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;
    // Every period boundary in the entries and in the expected query comes from this one value, so
    // they always agree with each other.
    const QDate today = QDate::currentDate();

    QStringList texts() { return test::shownTexts(); }

    void addEntry(const QDateTime& at, const char* content) {
        // Writes straight into Log_Work under the admin name. The time goes through dateTimeText
        // so it has the same text form the viewer's period uses.
        QVERIFY(Exec_SQL(QStringLiteral("insert into Log_Work(Log_Time,Content,U_Name) values(") +
                         sqlQuote(dateTimeText(at)) + u',' + sqlQuote(q(content)) +
                         QStringLiteral(",'admin')")));
    }
    // Entries of this test at the edges of the opening period and just outside it.
    void addEntries() {
        // The five entries are one second before the period, its first instant, today's first
        // second, today's last second and midnight after it. A period from monthAgo 00:00 to today
        // 23:59:59 therefore holds exactly the middle three.
        const QDate monthAgo = today.addMonths(-1);
        addEntry(QDateTime(monthAgo.addDays(-1), QTime(23, 59, 59)), "测试日志：期前");
        addEntry(QDateTime(monthAgo, QTime(0, 0)), "测试日志：首日50%折扣");
        addEntry(QDateTime(today, QTime(0, 0, 1)), "测试日志：500元");
        addEntry(QDateTime(today, QTime(23, 59, 59)), "测试日志：末刻");
        addEntry(QDateTime(today.addDays(1), QTime(0, 0)), "测试日志：期后");
    }

private Q_SLOTS:
    void initTestCase() {
        // The data module has to be set before the link is made, and the operator signs in through
        // the real sign-in dialog. The entries are added once for the whole run, because the tests
        // that follow share them.
        DM = &dm;
        QVERIFY(shop.link());
        registerSettingsScreens();
        MessageBox::setTestMode(true);
        TFdl dl(1);
        dl.ComboBox1->setCurrentText(kAdminOperator);
        dl.btnLogin->click();
        QCOMPARE(dl.result(), int(QDialog::Accepted));
        addEntries();
    }

    void init() {
        MessageBox::setTestMode(true);
        // Some tests narrow the setup rights, so the full set is restored before each one. Calling
        // texts() also empties the shown messages, so each test sees only its own.
        Qx[int(RightArea::Sys_Setup)] = kAllSetupRights;
        texts();
    }

    void cleanupTestCase() {
        Server.reset();
        Con1.close();
    }

    void opensOnTheLastMonthWithAnEmptyGrid() {
        TFckrz viewer;
        // On opening, the viewer covers one month back to today and has not run any query.
        QCOMPARE(viewer.DateEdit1->date(), today.addMonths(-1));
        QCOMPARE(viewer.DateEdit2->date(), today);
        QVERIFY(viewer.data().isEmpty());
        QStringList titles;
        for (const GridColumn& c : viewer.Grid->visibleColumns())
            titles << c.title;
        QCOMPARE(titles, (QStringList{q("日志日期"), q("操作员"), q("日志内容")}));
    }

    void queryListsThePeriodNewestFirstAndFiltersLiterally() {
        TFckrz viewer;
        // The padded filter still finds the entries, so spaces around the text do not count.
        // Newest first puts 末刻 (23:59:59 today) ahead of 500元 (00:00:01 today) and 首日 (monthAgo
        // 00:00). 期前 and 期后 are outside the period.
        viewer.Edit1->setText(q(" 测试日志 "));
        viewer.btnQuery->click();
        QCOMPARE(listedContents(viewer),
                 (QStringList{q("测试日志：末刻"), q("测试日志：500元"), q("测试日志：首日50%折扣")}));
        QCOMPARE(viewer.Edit1->selectedText(), viewer.Edit1->text());
        QCOMPARE(viewer.Grid->footerValue(0), q("记录数："));
        QCOMPARE(viewer.Grid->footerValue(1), QStringLiteral("3"));

        // Without a filter: every entry of the period, the server's own among them.
        viewer.Edit1->clear();
        viewer.btnQuery->click();
        // Built with the same bounds the viewer uses, so the server's count includes the entries
        // the server wrote itself. That is why the total exceeds three.
        const QString period = QStringLiteral(" where Log_Time between ") +
                               sqlQuote(dateTimeText(QDateTime(today.addMonths(-1), QTime(0, 0)))) +
                               QStringLiteral(" and ") +
                               sqlQuote(dateTimeText(QDateTime(today, QTime(23, 59, 59))));
        QCOMPARE(viewer.data().rowCount(), logRows(period));
        QVERIFY(viewer.data().rowCount() > 3);

        // The percent sign is text: "50%" does not find "500元".
        viewer.Edit1->setText(QStringLiteral("50%"));
        viewer.btnQuery->click();
        QCOMPARE(listedContents(viewer), QStringList{q("测试日志：首日50%折扣")});
        QCOMPARE(texts(), QStringList());
    }

    void enterWalksTheFieldsAndQueries() {
        TFckrz viewer;
        viewer.show();
        // The window must be active, or the focus checks below would see no focus at all.
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        viewer.DateEdit1->setFocus();
        QTest::keyClick(viewer.DateEdit1, Qt::Key_Return);
        // Return and keypad Enter both move to the next field. On the filter field, Enter runs the
        // query instead, and Escape closes the viewer.
        QCOMPARE(QApplication::focusWidget(), viewer.DateEdit2);
        QTest::keyClick(viewer.DateEdit2, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), viewer.Edit1);
        viewer.Edit1->setText(q("末刻"));
        QTest::keyClick(viewer.Edit1, Qt::Key_Return);
        QCOMPARE(listedContents(viewer), QStringList{q("测试日志：末刻")});
        QCOMPARE(viewer.Edit1->selectedText(), q("末刻"));
        QVERIFY(viewer.isVisible());
        QTest::keyClick(&viewer, Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
    }

    void settingsButtonOpensTheViewerWithItsRight() {
        // Only the fifth flag is cleared, so the refusal comes from that single right.
        Qx[int(RightArea::Sys_Setup)] = QStringLiteral("1111011111"); // no 查看日志
        runPanelButton(PanelId::Settings, 3, nullptr);
        QCOMPARE(texts(), QStringList{q("您没有权限操作该功能！")});

        Qx[int(RightArea::Sys_Setup)] = kAllSetupRights;
        bool opened = false;
        // The queued handler receives the viewer the panel button opens. If no viewer opened,
        // cleanup of the queue and the flag would show it.
        Modal::setNextHandler(test::playOn<TFckrz>([&](TFckrz&) { opened = true; }));
        runPanelButton(PanelId::Settings, 3, nullptr);
        QVERIFY(opened);
        QCOMPARE(texts(), QStringList());
    }

    void clearingNeedsAListTheRightAndAYes() {
        const int before = logRows();
        TFckrz viewer;
        // Nothing listed: nothing asked, nothing deleted.
        viewer.btnClear->click();
        viewer.Edit1->setText(q("没有这样的日志"));
        viewer.btnQuery->click();
        QVERIFY(viewer.data().isEmpty());
        viewer.btnClear->click();
        QCOMPARE(texts(), QStringList());

        viewer.Edit1->setText(q("500元"));
        viewer.btnQuery->click();
        QCOMPARE(viewer.data().rowCount(), 1);
        // Only the sixth flag is cleared here, so the other setup rights stay in force.
        Qx[int(RightArea::Sys_Setup)] = QStringLiteral("1111101111"); // no 删除日志
        viewer.btnClear->click();
        QCOMPARE(texts(), QStringList{q("您没有权限操作该功能！")});

        Qx[int(RightArea::Sys_Setup)] = kAllSetupRights;
        // Answering No leaves both the server's log and the listed row untouched.
        MessageBox::setNextAnswer(QMessageBox::No);
        viewer.btnClear->click();
        const QList<ui::MessageRecord> asked = MessageBox::takeRecords();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].caption, q("系统信息"));
        QCOMPARE(asked[0].text, q("将删除所有日志，删除后不可恢复，确认删除吗？"));
        QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(logRows(), before);
        QCOMPARE(viewer.data().rowCount(), 1);
    }

    // Runs last: the log is empty afterwards.
    void clearingRemovesEveryEntryNotOnlyTheListed() {
        // QtTest runs slots in declaration order, so this slot comes last. Only one entry is
        // listed, yet the count must reach zero.
        TFckrz viewer;
        viewer.Edit1->setText(q("500元"));
        viewer.btnQuery->click();
        QCOMPARE(viewer.data().rowCount(), 1);
        // More than five entries exist beyond the one listed, so a delete of only the listed rows
        // would not bring the count to zero.
        QVERIFY(logRows() > 5);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        viewer.btnClear->click();
        QCOMPARE(MessageBox::lastRecord().caption, q("系统信息"));
        QCOMPARE(texts(),
                 (QStringList{q("将删除所有日志，删除后不可恢复，确认删除吗？"), q("日志删除成功！")}));
        QCOMPARE(logRows(), 0);
        QVERIFY(viewer.data().isEmpty());
    }
};

QTEST_MAIN(OperationLogTest)
#include "tst_operationlog.moc"

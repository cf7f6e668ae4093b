// A report's query runs away from the main thread: a quick answer fills the rows as Select_SQL
// would, a slow one lets the main thread keep its timers and shows a box after a moment with which
// the operator can stop waiting (the rows stay as they were, nothing is reported), and a refusal
// is shown as the gateway shows it.

#include "clientlink.h"
#include "shell/gateway.h"
#include "shell/reportquery.h"
#include "shell/serverlink.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

using namespace vs;
using namespace vs::client;

namespace {

// Delays every call made on a connection opened while a delay is set.
std::atomic<int> delayMs{0};

class SlowTransport final : public MethodTransport {
public:
    explicit SlowTransport(std::unique_ptr<MethodTransport> inner) : inner_(std::move(inner)) {}
    QByteArray post(const std::string& path, const QByteArray& body) override {
        if (delay_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
        return inner_->post(path, body);
    }

private:
    std::unique_ptr<MethodTransport> inner_;
    int delay_ = delayMs.load();
};

QProgressDialog* shownWaitBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) return box;
    return nullptr;
}

const QString kMembers = QStringLiteral("select M_id from Member order by M_id");

} // namespace

class ReportQueryTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    QWidget window;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        setTransportFactory([](const LinkParams& p) -> std::unique_ptr<MethodTransport> {
            return std::make_unique<SlowTransport>(makeHttpTransport(p));
        });
    }
    void init() {
        delayMs = 0;
        test::shownTexts();
    }

    void quickAnswerFillsTheRows() {
        DataSet direct;
        QVERIFY(Select_SQL(kMembers, direct));
        DataSet rows;
        QVERIFY(selectForReport(&window, kMembers, rows));
        QCOMPARE(rows.rowCount(), direct.rowCount());
        QVERIFY(rows.rowCount() > 0);
        QCOMPARE(rows.recNo(), 0);
        QVERIFY(!shownWaitBox());
    }

    void slowAnswerKeepsTheMainThreadServedAndShowsTheBox() {
        delayMs = 1500;
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, this, [&] { ++ticks; });
        clock.start(50);
        bool boxSeen = false;
        QTimer::singleShot(1000, this, [&] { boxSeen = shownWaitBox() != nullptr; });
        DataSet rows;
        QVERIFY(selectForReport(&window, kMembers, rows));
        QVERIFY(rows.rowCount() > 0);
        QVERIFY(boxSeen);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks))); // ~30 while the call took 1.5 s
        QVERIFY(!shownWaitBox());
        QVERIFY(test::shownTexts().isEmpty());
    }

    void givingUpLeavesTheRowsAndSaysNothing() {
        DataSet rows;
        QVERIFY(Select_SQL(QStringLiteral("select 1 as one"), rows));
        delayMs = 3000;
        QTimer::singleShot(800, this, [] {
            if (QProgressDialog* box = shownWaitBox()) box->findChild<QPushButton*>()->click();
        });
        QVERIFY(!selectForReport(&window, kMembers, rows));
        QCOMPARE(rows.rowCount(), 1);
        QVERIFY(rows.hasField(u"one"));
        QVERIFY(test::shownTexts().isEmpty());
    }

    void refusalIsShownAsTheGatewayShowsIt() {
        DataSet rows;
        QVERIFY(!selectForReport(&window, QStringLiteral("select nothing from NoSuchTable"), rows));
        const QStringList shown = test::shownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("服务器返回提示！")), qPrintable(shown.first()));
    }
};

QTEST_MAIN(ReportQueryTest)
#include "tst_reportquery.moc"

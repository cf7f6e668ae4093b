/*
 * Runs a report's query through Select_SQL_InBackground and supplies its wait. waitForWorker
 * blocks until the worker thread finishes or the operator cancels. It waits quietly at first, then
 * shows a modal progress box.
 */
#include "reportquery.h"

#include "busycursor.h"
#include "gateway.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace vs::client {

namespace {

// Most answers come within this: until then the window takes no input and shows no box.
constexpr int kQuietWaitMs = 400;

bool waitForWorker(QWidget* window, QThread& worker) {
    // A QPointer keeps finished() correct even if the thread object is destroyed while the loop
    // runs.
    const QPointer<QThread> watched(&worker);
    const auto finished = [&] { return !watched || watched->isFinished(); };
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    // The finished signal is connected before this check, so a thread ending in between still
    // quits the loop.
    if (finished()) return true;
    BusyCursor busy;
    QTimer::singleShot(kQuietWaitMs, &loop, &QEventLoop::quit);
    // The first wait ignores user input for up to kQuietWaitMs; it ends on the timer or when the
    // thread finishes.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (finished()) return true;

    // A range of 0 to 0 makes the box a busy indicator with no percentage.
    QProgressDialog box(QStringLiteral("正在查询，请稍候…"), QStringLiteral("取消"), 0, 0, window);
    box.setWindowTitle(QStringLiteral("查询"));
    box.setWindowModality(Qt::WindowModal);
    box.setMinimumDuration(0);
    QObject::connect(&box, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    box.show();
    // Cancel only quits the loop; the result is then false unless the thread happened to finish
    // meanwhile.
    loop.exec();
    return finished();
}

} // namespace

bool selectForReport(QWidget* window, const QString& sql, DataSet& into) {
    return Select_SQL_InBackground(sql, into,
                                   [window](QThread& worker) { return waitForWorker(window, worker); });
}

} // namespace vs::client

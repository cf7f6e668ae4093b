/*
 * Takes online wallet payments for the counter. collectPayment runs the current collector, which
 * is the one set by setPayCollector or else pay::collect. When the payment is made and receipts
 * are on, it prints a payment receipt. The old entry points initialization_Pay, Zfb_Pay, Wx_Pay
 * and FreeDll share one mutex-guarded Component: from initialization_Pay until FreeDll the
 * settings are cached, and otherwise each payment reads the workstation settings anew. PaymentRun
 * runs collectPayment on its own thread, lets cancel set the stop flag passed in, and delivers the
 * outcome as finished on its owner's thread; runAndWait blocks on a local event loop for that
 * signal.
 */
#include "checkout/onlinepaylogic.h"

#include "devices/rawprinter.h"
#include "shell/workstation.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QRandomGenerator>

#include <mutex>

namespace vs::client {

namespace {

struct Component {
    std::mutex lock;
    PayCollector collector;
    std::optional<pay::PaySettings> settings; // between initialization_Pay and FreeDll
};
Component& component() {
    static Component c;
    return c;
}

PayCollector currentCollector() {
    std::lock_guard guard(component().lock);
    // A copy is returned under the lock, so the payment runs outside the lock, and a collector
    // replaced meanwhile does not affect a payment already under way.
    if (component().collector) return component().collector;
    return [](const pay::PaySettings& s, const pay::PayRequest& r, const std::atomic_bool* stop) {
        return pay::collect(s, r, stop);
    };
}

pay::PaySettings settingsForCall() {
    {
        std::lock_guard guard(component().lock);
        // The lock is released before workstationPaySettings reads the ini file.
        if (component().settings) return *component().settings;
    }
    return workstationPaySettings();
}

// The counter's old calls: amount in yuan as a double, non-zero when paid.
int payByCode(pay::Wallet wallet, const QString& code, const QString& orderNo, const QString& operatorName,
              double amount, QString& result) {
    pay::PayRequest request;
    request.wallet = wallet;
    request.authCode = code.trimmed();
    request.orderNo = orderNo;
    request.operatorName = operatorName;
    // The double amount goes through Currency::fromDouble. The result message is passed back
    // whether or not the payment went through, and the return value is 1 only when paid.
    request.amount = Currency::fromDouble(amount);
    const PayOutcome outcome = collectPayment(settingsForCall(), request);
    result = outcome.result.message;
    return outcome.paid() ? 1 : 0;
}

} // namespace

QString payOrderNumber(const QString& prefix, const QDateTime& at, int serial) {
    // The prefix, then a 14-digit timestamp, then the last four digits of serial, zero-padded:
    // serial 42 gives "0042", and 123456 gives "3456".
    return prefix + at.toString(QStringLiteral("yyyyMMddhhmmss")) +
           QStringLiteral("%1").arg(serial % 10000, 4, 10, QLatin1Char('0'));
}

QString payOrderNumber(const QString& prefix) {
    // A random serial from 0 to 9999 makes two numbers taken in the same second likely to differ,
    // though they can still collide.
    return payOrderNumber(prefix, QDateTime::currentDateTime(),
                          int(QRandomGenerator::global()->bounded(10000)));
}

pay::PaySettings workstationPaySettings() {
    return pay::readPaySettings(sysSetupIni(), workstationDir());
}

bool alipayOnline() {
    return sysSetupIni().readBool(pay::keys::section, pay::keys::zfb, false);
}

bool wechatOnline() {
    return sysSetupIni().readBool(pay::keys::section, pay::keys::wx, false);
}

void setPayCollector(PayCollector collector) {
    std::lock_guard guard(component().lock);
    component().collector = std::move(collector);
}

PayOutcome collectPayment(const pay::PaySettings& settings, const pay::PayRequest& request,
                          const std::atomic_bool* stop) {
    PayOutcome outcome;
    outcome.result = currentCollector()(settings, request, stop);
    // An unpaid result, or receipts switched off, returns before printing and leaves
    // receiptProblem empty.
    if (!outcome.paid() || !settings.receipt.on) return outcome;
    // The money is taken whatever happens to the paper: a printer problem is only reported.
    // Every copy in one job.
    const QByteArray job = pay::paymentReceipt(settings.receipt, request, outcome.result);
    // With no printer set, nothing is printed and the problem is reported, while the paid result
    // stands.
    if (settings.receipt.printer.trimmed().isEmpty()) {
        outcome.receiptProblem = QStringLiteral("未选择打印机");
        return outcome;
    }
    const devices::RawPrintResult printed = devices::rawPrinter().print(
        settings.receipt.printer, QStringLiteral("支付小票 ") + request.orderNo, job);
    if (!printed.ok) outcome.receiptProblem = printed.reason;
    return outcome;
}

void initialization_Pay() {
    // Settings are read before the lock is taken, so the ini read does not hold it.
    pay::PaySettings s = workstationPaySettings();
    std::lock_guard guard(component().lock);
    component().settings = std::move(s);
}

int Zfb_Pay(const QString& code, const QString& orderNo, const QString& operatorName, double amount,
            QString& result) {
    return payByCode(pay::Wallet::Alipay, code, orderNo, operatorName, amount, result);
}

int Wx_Pay(const QString& code, const QString& orderNo, const QString& operatorName, double amount,
           QString& result) {
    return payByCode(pay::Wallet::WeChat, code, orderNo, operatorName, amount, result);
}

void FreeDll() {
    std::lock_guard guard(component().lock);
    component().settings.reset();
}

PaymentRun::PaymentRun(QObject* parent) : QObject(parent) {}

PaymentRun::~PaymentRun() {
    // Stop is raised before the join, so a collector that watches the flag can finish early; the
    // destructor always waits for the worker.
    stop_ = true;
    join();
}

void PaymentRun::join() {
    if (worker_.joinable()) worker_.join();
}

bool PaymentRun::start(const pay::PaySettings& settings, const pay::PayRequest& request) {
    if (running_) return false;
    join(); // the last payment's worker has handed its outcome over already
    stop_ = false;
    // running_ is set before the thread exists, so cancel works at once. It is cleared only in the
    // queued call on the owner's thread, so start refuses a new payment until finished has been
    // delivered.
    running_ = true;
    // Settings and request are captured by copy, so the caller's objects may go away while the
    // payment runs.
    worker_ = std::thread([this, settings, request] {
        PayOutcome outcome = collectPayment(settings, request, &stop_);
        // Handed to the owner's thread; dropped when the run is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, outcome = std::move(outcome)] {
                running_ = false;
                Q_EMIT finished(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void PaymentRun::cancel() {
    // Acts only during a run; start resets stop_ for the next one anyway.
    if (running_) stop_ = true;
}

PayOutcome PaymentRun::runAndWait(const pay::PaySettings& settings, const pay::PayRequest& request) {
    PayOutcome outcome;
    if (running_) {
        // A run already in progress is answered as NotPaid with a message, without waiting.
        outcome.result.status = pay::PayStatus::NotPaid;
        outcome.result.message = QStringLiteral("上一笔付款尚未结束");
        return outcome;
    }
    QEventLoop loop;
    // Connected before start so finished cannot be missed; because the outcome arrives queued, it
    // only arrives while loop.exec processes events.
    const auto done = connect(this, &PaymentRun::finished, &loop, [&](const PayOutcome& o) {
        outcome = o;
        loop.quit();
    });
    start(settings, request);
    loop.exec();
    disconnect(done);
    // By now the worker has queued its outcome and is ending, so the join returns quickly and
    // leaves the thread free for the next start.
    join();
    return outcome;
}

} // namespace vs::client

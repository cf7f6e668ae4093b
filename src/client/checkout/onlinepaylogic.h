#pragma once
// Taking the Alipay and WeChat parts of a payment by the customer's payment code: the counter's
// entry points into the payment component (initialization_Pay, Zfb_Pay, Wx_Pay, FreeDll, as
// the checkout has always called them), the richer call the payment screens use, the order
// numbers, the payment receipt after a paid payment, and the worker thread a screen waits on.

#include "common/currency.h"
#include "devices/onlinepay.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace vs::client {

namespace pay = devices::pay;

// Order numbers: a prefix, the moment to the second and four random digits. A provider takes an
// order number once, and a paid one answers for it ever after: two counters paying in the same
// second, or a new attempt after a failed or cancelled one, each need a number of their own, or
// the second customer could be taken for having paid the first one's order.
inline const QString kAlipayOrderPrefix = QStringLiteral("ZFK");
inline const QString kWeChatOrderPrefix = QStringLiteral("WFK");
inline const QString kTestOrderPrefix = QStringLiteral("FB");
QString payOrderNumber(const QString& prefix);
// The same with the moment and the four digits (0..9999) given.
QString payOrderNumber(const QString& prefix, const QDateTime& at, int serial);

// The payment settings of this counter: SysSetup.ini beside the executable, key files relative
// to that folder.
pay::PaySettings workstationPaySettings();
// Whether the counter takes Alipay (Zfb) and WeChat (Wx) by payment code.
bool alipayOnline();
bool wechatOnline();

// Who collects: the payment component unless a test replaced it.
using PayCollector =
    std::function<pay::PayResult(const pay::PaySettings&, const pay::PayRequest&, const std::atomic_bool*)>;
// An empty collector restores the component.
void setPayCollector(PayCollector collector);

struct PayOutcome {
    pay::PayResult result;
    // Why the payment receipt could not be printed (the payment stays paid).
    std::optional<QString> receiptProblem;
    bool paid() const { return result.status == pay::PayStatus::Paid; }
};

// Collects one payment and, when it is paid and the receipt is switched on, prints the payment
// receipt as one raw job of all its copies. Blocks the calling thread; any thread may call it.
PayOutcome collectPayment(const pay::PaySettings& settings, const pay::PayRequest& request,
                          const std::atomic_bool* stop = nullptr);

// The component's four entry points. initialization_Pay reads the settings; Zfb_Pay and Wx_Pay
// answer non-zero when the customer has paid, with the component's message in result; FreeDll
// forgets the settings. A payment without initialization_Pay reads the settings itself.
void initialization_Pay();
int Zfb_Pay(const QString& code, const QString& orderNo, const QString& operatorName, double amount,
            QString& result);
int Wx_Pay(const QString& code, const QString& orderNo, const QString& operatorName, double amount,
           QString& result);
void FreeDll();

// One payment on a worker thread, so the screen keeps drawing while the customer confirms on his
// phone. finished comes on the thread that owns this object. Destroying it while the payment runs
// asks the component to stop and waits for the worker.
class PaymentRun : public QObject {
    Q_OBJECT
public:
    explicit PaymentRun(QObject* parent = nullptr);
    ~PaymentRun() override;
    PaymentRun(const PaymentRun&) = delete;
    PaymentRun& operator=(const PaymentRun&) = delete;

    // False (and nothing started) while another payment of this run is still going.
    bool start(const pay::PaySettings& settings, const pay::PayRequest& request);
    // Asks the component to give the payment up; it then cancels the order with the provider.
    void cancel();
    bool running() const { return running_; }
    bool cancelRequested() const { return stop_.load(); }

    // Starts the payment and waits for it in a local event loop: the thread keeps drawing and
    // running its timers meanwhile.
    PayOutcome runAndWait(const pay::PaySettings& settings, const pay::PayRequest& request);

Q_SIGNALS:
    void finished(const vs::client::PayOutcome& outcome);

private:
    void join();
    std::thread worker_;
    std::atomic_bool stop_{false};
    bool running_ = false;
};

} // namespace vs::client

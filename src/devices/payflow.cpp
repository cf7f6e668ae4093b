/*
 * Drives one payment through the gateway calls. Course sends the payment, then queries again after
 * each interval while the answer is waiting or unknown, and stops on a paid or declined answer.
 * When the time limit passes, the stop flag is set or an answer is untrusted, end cancels the
 * order, so the result is NotPaid unless the provider settled it. The deadline is fixed when
 * Course is built, so the limit counts from before the payment is sent.
 */
#include "devices/payflow.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vs::devices::pay {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait between two queries looks at the stop flag.
constexpr auto kStopCheck = std::chrono::milliseconds(50);
// A cancel the gateway could not take (no answer, or "send it again") is sent this many times.
constexpr int kCancelAttempts = 3;

enum class Ending { TimeUp, Stopped, Untrusted };

class Course {
public:
    // A limit below one second counts as one second, and an interval below 100 ms counts as 100
    // ms.
    Course(GatewayCalls& calls, const PaySettings& settings, const std::atomic_bool* stop)
        : calls_(calls), stop_(stop),
          deadline_(Clock::now() + std::chrono::seconds(std::max(1, settings.queryLimitSeconds))),
          interval_(std::chrono::milliseconds(std::max(100, settings.queryIntervalMs))) {}

    PayResult run() {
        // If the operator stopped before the start, nothing is sent to the gateway.
        if (stopped()) return notPaid(QStringLiteral("已取消支付"));
        Step step = calls_.pay();
        for (;;) {
            switch (step.outcome) {
            case Outcome::Paid:
                return paid(step);
            case Outcome::Declined:
                return declined(step);
            case Outcome::Untrusted:
                return end(Ending::Untrusted);
            case Outcome::Waiting:
            case Outcome::Unknown:
                break;
            }
            if (!waitInterval()) return end(stopped() ? Ending::Stopped : Ending::TimeUp);
            step = calls_.query();
        }
    }

private:
    bool stopped() const { return stop_ && stop_->load(); }

    // Waits one interval; false when the operator stopped or the time is up.
    bool waitInterval() {
        // The last wait is cut short at the deadline. With a 60 s limit and a 3000 ms interval,
        // queries go out about every 3 s, and the wait that reaches the 60 s mark returns false
        // instead of leading to another query.
        const Clock::time_point until = std::min(Clock::now() + interval_, deadline_);
        while (!stopped()) {
            const Clock::time_point now = Clock::now();
            if (now >= until) return now < deadline_;
            std::this_thread::sleep_for(std::min<Clock::duration>(kStopCheck, until - now));
        }
        return false;
    }

    // The time is up, the operator stopped, or an answer could not be trusted: unless a last look
    // finds it settled, the order is cancelled and nothing is paid.
    PayResult end(Ending why) {
        // After an untrusted answer no last query is made, and the order goes straight to
        // cancelling.
        if (why != Ending::Untrusted) {
            const Step last = calls_.query();
            if (last.outcome == Outcome::Paid) return paid(last);
            if (last.outcome == Outcome::Declined) return declined(last);
        }
        bool cancelled = false;
        for (int attempt = 0; attempt < kCancelAttempts && !cancelled; ++attempt) {
            const Step c = calls_.cancel();
            // A cancel counts as done only when the gateway answers Declined without asking for a
            // resend. An Unknown answer or a resend request is tried again, and any other definite
            // answer stops the attempts.
            cancelled = c.outcome == Outcome::Declined && !c.retry;
            if (!cancelled && c.outcome != Outcome::Unknown && !c.retry) break;
        }
        const QString unsure = QStringLiteral("，撤销订单未成功，请核实顾客是否已付款");
        switch (why) {
        case Ending::TimeUp:
            return notPaid(cancelled ? QStringLiteral("支付超时，已撤销订单")
                                     : QStringLiteral("支付超时") + unsure);
        case Ending::Stopped:
            return notPaid(cancelled ? QStringLiteral("已取消支付") : QStringLiteral("已取消支付") + unsure);
        case Ending::Untrusted:
            break;
        }
        return notPaid(cancelled ? QStringLiteral("支付平台的应答验签失败，已撤销订单")
                                 : QStringLiteral("支付平台的应答验签失败") + unsure);
    }

    static PayResult paid(const Step& step) {
        PayResult r;
        r.status = PayStatus::Paid;
        r.message = QStringLiteral("支付成功");
        r.tradeNo = step.tradeNo;
        // This is the time the paid answer was handled here, not a time given by the provider.
        r.paidAt = QDateTime::currentDateTime();
        return r;
    }

    static PayResult declined(const Step& step) {
        PayResult r;
        r.status = PayStatus::Declined;
        r.message = step.message.isEmpty() ? QStringLiteral("支付失败") : step.message;
        return r;
    }

    GatewayCalls& calls_;
    const std::atomic_bool* stop_;
    const Clock::time_point deadline_;
    const Clock::duration interval_;
};

} // namespace

PayResult follow(GatewayCalls& calls, const PaySettings& settings, const std::atomic_bool* stop) {
    return Course(calls, settings, stop).run();
}

std::optional<qint64> wholeFen(Currency amount) {
    // Only a positive amount in whole fen is taken: 12.34 yuan gives 1234, while zero, a negative
    // amount or one with a part below a fen gives nothing.
    constexpr std::int64_t kRawPerFen = Currency::Scale / 100;
    if (amount.raw() <= 0 || amount.raw() % kRawPerFen != 0) return std::nullopt;
    return amount.raw() / kRawPerFen;
}

QString yuanText(qint64 fen) {
    // 1234 fen gives "12.34", and 5 fen gives "0.05" with the fen padded to two digits.
    return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

PayResult notPaid(const QString& message) {
    PayResult r;
    r.status = PayStatus::NotPaid;
    r.message = message;
    return r;
}

} // namespace vs::devices::pay

/*
 * A single process-wide worker, created on first use, runs queued jobs one at a time on its own
 * QThread. The queue, the busy flag and the thread pointer are guarded by one mutex, and the
 * condition variable wakes the thread when a job arrives or a stop is asked for. waitDone polls
 * that state until it sees no queued and no running job. stop empties the queue, raises the flag
 * that each running job was handed, and joins the thread; a later post starts a fresh thread.
 */
#include "smsworker.h"

#include "mainthread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace vs::client {

namespace {

class Worker {
public:
    ~Worker() { stop(); }

    // The thread starts only when none exists, so the first job after start-up or after stop
    // creates it; stopFlag_ is cleared here because stop leaves it true.
    void post(SmsJobFn job) {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(job));
        if (!thread_) {
            stopFlag_ = false;
            thread_.reset(QThread::create([this] { run(); }));
            thread_->setObjectName(QStringLiteral("sms-worker"));
            thread_->start();
        }
        wake_.notify_all();
    }

    bool waitDone(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            {
                std::lock_guard lock(m_);
                // busy_ is needed as well because a job that is running has already been popped
                // and the queue alone would look finished.
                if (queue_.empty() && !busy_) return true;
            }
            if (deadline.hasExpired()) return false;
            // The jobs carry their server steps over to this thread: serve them while waiting.
            if (onMainThread() && QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            else
                QThread::msleep(20);
        }
    }

    void stop() {
        std::unique_ptr<QThread> thread;
        {
            std::lock_guard lock(m_);
            queue_.clear();
            stopFlag_ = true;
            // The thread is swapped out under the lock so that a post arriving during the join
            // starts a new thread, and the join happens outside the lock because run() and the
            // finishing job must still take m_.
            thread.swap(thread_);
            wake_.notify_all();
        }
        if (!thread) return;
        thread->requestInterruption();
        thread->wait();
        std::lock_guard lock(m_);
        busy_ = false;
    }

private:
    void run() {
        for (;;) {
            SmsJobFn job;
            {
                std::unique_lock lock(m_);
                wake_.wait(lock, [this] { return stopFlag_ || !queue_.empty(); });
                if (stopFlag_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
                busy_ = true;
            }
            // The job runs without the lock, so post can queue more work meanwhile; it gets
            // stopFlag_ itself, so stop() is seen while the job is running.
            job(stopFlag_);
            std::lock_guard lock(m_);
            busy_ = false;
        }
    }

    std::mutex m_;
    std::condition_variable wake_;
    std::deque<SmsJobFn> queue_;
    std::unique_ptr<QThread> thread_;
    std::atomic_bool stopFlag_ = false;
    bool busy_ = false;
};

Worker& worker() {
    static Worker w;
    return w;
}

} // namespace

void postSmsJob(SmsJobFn job) {
    worker().post(std::move(job));
}

bool waitSmsJobsDone(int timeoutMs) {
    return worker().waitDone(timeoutMs);
}

void stopSmsWorker() {
    worker().stop();
}

// Sleeps in slices of at most 50 ms and checks stop between them; for example, 120 ms sleeps 50,
// 50 and then the 20 that remain.
bool sleepUnlessStopped(int ms, const std::atomic_bool& stop) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (stop) return false;
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())));
    }
    return !stop;
}

} // namespace vs::client

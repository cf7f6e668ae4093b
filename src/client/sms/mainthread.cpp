#include "mainthread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vs::client {

namespace {

// What a waiting thread and the application's thread share about one call.
struct Call {
    std::mutex m;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    bool abandoned = false; // the waiter gave up before the step started: it must not run
};

} // namespace

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool runOnMainThread(const std::function<void()>& fn) {
    if (onMainThread()) {
        fn();
        return true;
    }
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    auto call = std::make_shared<Call>();
    // fn is copied, and runs only while its waiter still waits: a waiter that gave up may have
    // left the things fn refers to.
    const bool posted = QMetaObject::invokeMethod(
        app,
        [call, fn] {
            {
                std::lock_guard lock(call->m);
                if (call->abandoned) return;
                call->started = true;
            }
            fn();
            std::lock_guard lock(call->m);
            call->finished = true;
            call->done.notify_all();
        },
        Qt::QueuedConnection);
    if (!posted) return false;
    std::unique_lock lock(call->m);
    // Woken twice a second to see whether the application or this thread is being stopped; a step
    // already under way is waited for.
    while (!call->finished) {
        call->done.wait_for(lock, std::chrono::milliseconds(500));
        if (call->finished || call->started) continue;
        if (!app || QCoreApplication::closingDown() || QThread::currentThread()->isInterruptionRequested()) {
            call->abandoned = true;
            return false;
        }
    }
    return true;
}

} // namespace vs::client

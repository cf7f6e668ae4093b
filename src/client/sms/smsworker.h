#pragma once
// The one background worker of text messages: single-message jobs and the birthday sender run on
// it one after another. Jobs make the gateway calls themselves and carry every server step and
// message box over to the application's thread (runOnMainThread).

#include <QString>
#include <atomic>
#include <functional>

namespace vs::client {

// A job; stop turns true when the worker is being stopped (the job should end soon).
using SmsJobFn = std::function<void(const std::atomic_bool& stop)>;

// Queues a job; the worker thread starts with the first job.
void postSmsJob(SmsJobFn job);
// Waits (serving the application's events) until every queued job has finished; false when
// timeoutMs passed first. For the tests and for quitting.
bool waitSmsJobsDone(int timeoutMs);
// Stops the worker: the running job is told to stop, queued jobs are dropped, the thread is
// joined. Called when the client quits; postSmsJob starts it again.
void stopSmsWorker();
// Waits ms milliseconds on the worker unless stop turns true first; false when stopped.
bool sleepUnlessStopped(int ms, const std::atomic_bool& stop);

} // namespace vs::client

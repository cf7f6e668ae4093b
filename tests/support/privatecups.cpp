/*
 * Runs a private CUPS scheduler for tests out of a temporary folder. The constructor first points
 * libcups at a socket in that folder through CupsServerVariable, then writes cupsd.conf,
 * cups-files.conf and the capture backend, starts cupsd in the foreground and polls the socket
 * until it answers. addRawQueue adds queues whose device is capture:<folder>, so each job's bytes
 * land in out/<queue>/<job id>. jobs() polls until every listed job has ended and pairs each with
 * its captured file. Errors carry the tail of cupsd's output and error log, and CUPS_SERVER is put
 * back when server_ is destroyed.
 */
#include "privatecups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cups/cups.h>
#include <grp.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vs::test {

namespace {

// Used for cupsd's start, its first answer, lpadmin, connecting in jobs() and the polite part of
// stop().
constexpr int startTimeoutMs = 15000;
// How long jobs() keeps polling for unfinished jobs before it throws.
constexpr int jobTimeoutMs = 20000;
constexpr int pollMs = 50;

// Each job's bytes go to DIR/<job id> for the device "capture:DIR"; the file appears complete.
// Without arguments CUPS asks which devices the backend finds: none.
constexpr char captureBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
dir="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat -- "$6"; else cat; fi > "$dir/$1.part" || exit 1
mv -- "$dir/$1.part" "$dir/$1"
)";

// Closes the connection whenever a Connection leaves scope, including on the throwing paths of
// jobs() and waitUntilAnswering().
struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

// The host is the socket's path and the family AF_LOCAL, so the port is unused; the 1 asks for a
// blocking connection. Failure gives an empty Connection, which callers test.
Connection connectTo(const QString& socketPath, int timeoutMs) {
    return Connection(httpConnect2(socketPath.toUtf8().constData(), 0, nullptr, AF_LOCAL,
                                   HTTP_ENCRYPTION_NEVER, 1, timeoutMs, nullptr));
}

// PATH is searched first, then /usr/sbin and /sbin, where cupsd and lpadmin usually live even when
// PATH lacks them; not found anywhere throws.
QString program(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (found.isEmpty())
        throw std::runtime_error(name.toStdString() + " is not installed (scripts/setup.sh installs CUPS)");
    return found;
}

// Where the system's CUPS keeps its helper programs (cups-exec is needed to start any backend).
QString systemServerBin() {
    // cups-config gets 5 s; a missing program, a failing exit or empty output all fall back to
    // /usr/lib/cups.
    QProcess config;
    config.start(QStringLiteral("cups-config"), {QStringLiteral("--serverbin")});
    if (config.waitForFinished(5000) && config.exitCode() == 0) {
        const QString bin = QString::fromUtf8(config.readAllStandardOutput()).trimmed();
        if (!bin.isEmpty()) return bin;
    }
    return QStringLiteral("/usr/lib/cups");
}

// Throws on a failed open, a short write or failed permissions; the permissions are set after the
// bytes are written.
void writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.setPermissions(permissions)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

// Members of the scheduler's system group may add queues: our own group, so that a run without
// root can add them too.
QString ownGroup() {
    // The effective group's name, written as SystemGroup in cups-files.conf.
    const group* own = getgrgid(getegid());
    if (!own) throw std::runtime_error("the process's group has no name");
    return QString::fromLocal8Bit(own->gr_name);
}

// IPP job states are ordered pending, held, processing, stopped, canceled, aborted, completed, so
// stopped and everything after it count as ended.
bool ended(const cups_job_t& job) {
    return job.state >= IPP_JSTATE_STOPPED;
}

// A missing file reads as empty, so a job the backend never wrote yields empty bytes rather than
// an error.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

CupsServerVariable::CupsServerVariable(const QString& socketPath) {
    // Saved only when set, so the destructor can tell an unset variable from one set to an empty
    // value.
    if (qEnvironmentVariableIsSet("CUPS_SERVER")) previous_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socketPath.toUtf8());
    cupsSetServer(nullptr); // libcups keeps the name it read last; make it read the variable again
    const QString server = QString::fromUtf8(cupsServer());
    // Any difference throws before a single request reaches a scheduler.
    if (server != socketPath) {
        throw std::runtime_error("refusing to run: libcups would talk to " + server.toStdString() +
                                 " instead of the private scheduler");
    }
}

CupsServerVariable::~CupsServerVariable() {
    if (previous_) {
        qputenv("CUPS_SERVER", *previous_);
    } else {
        qunsetenv("CUPS_SERVER");
    }
    // Makes libcups read the restored variable again, as in the constructor.
    cupsSetServer(nullptr);
}

PrivateCups::PrivateCups() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for the private CUPS scheduler");
    // Set before any file is written or cupsd started. If a later step throws, the members already
    // built are destroyed, which puts CUPS_SERVER back.
    server_ = std::make_unique<CupsServerVariable>(socketPath());
    writeConfiguration();
    writeCaptureBackend();
    start();
}

PrivateCups::~PrivateCups() {
    stop();
}

QString PrivateCups::socketPath() const {
    return path(QStringLiteral("cups.sock"));
}

QString PrivateCups::path(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

void PrivateCups::writeConfiguration() const {
    // bin/backend holds the capture backend, spool/tmp is TempDir, log gets the logs and out gets
    // each queue's captured jobs.
    for (const char* folder : {"bin/backend", "spool/tmp", "log", "out"}) {
        if (!QDir().mkpath(path(QLatin1String(folder))))
            throw std::runtime_error("cannot make the scheduler's folders");
    }
    // Only the socket in this folder: no network port, no browsing, no sharing.
    const QString conf = QStringLiteral("Listen %1\n"
                                        "Browsing No\n"
                                        "BrowseLocalProtocols none\n"
                                        "DefaultShared No\n"
                                        "WebInterface No\n"
                                        "LogLevel info\n"
                                        "LimitRequestBody %2\n"
                                        "<Location />\n"
                                        "  Order allow,deny\n"
                                        "  Allow all\n"
                                        "</Location>\n")
                             .arg(socketPath())
                             .arg(requestLimit);
    // Every file the scheduler reads or writes lives here; ServerBin holds only the capture
    // backend, so no queue of this scheduler can reach a real device.
    const QString files = QStringLiteral("ServerRoot %1\n"
                                         "ServerBin %1/bin\n"
                                         "StateDir %1/state\n"
                                         "CacheDir %1/cache\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "Printcap %1/printcap\n"
                                         "SystemGroup %2\n")
                              .arg(dir_.path(), ownGroup());
    // Owner read and write, group and others read only.
    const QFile::Permissions readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    writeFile(path(QStringLiteral("cupsd.conf")), conf.toUtf8(), readable);
    writeFile(path(QStringLiteral("cups-files.conf")), files.toUtf8(), readable);
    // The system's daemon helper folder is linked into the private ServerBin; besides the backend
    // folder, it is the only thing there.
    const QString daemon = QDir(systemServerBin()).filePath(QStringLiteral("daemon"));
    if (!QFile::link(daemon, path(QStringLiteral("bin/daemon"))))
        throw std::runtime_error("cannot link CUPS' helpers");
}

void PrivateCups::writeCaptureBackend() const {
    // Owner-only: the scheduler runs such a backend as its own user, which may write here.
    writeFile(path(QStringLiteral("bin/backend/capture")), captureBackend,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// -f keeps cupsd in the foreground as this QProcess's own child, so terminate() and the state
// checks reach it. Its merged output goes to cupsd.out, which failure() reads.
void PrivateCups::start() {
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    cupsd_->setStandardOutputFile(path(QStringLiteral("cupsd.out")));
    // A test that dies must not leave its scheduler behind.
    cupsd_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_->start(program(QStringLiteral("cupsd")),
                  {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                   QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    // Only proves the program was started; readiness is checked next.
    if (!cupsd_->waitForStarted(startTimeoutMs)) throw failure(QStringLiteral("cupsd did not start"));
    waitUntilAnswering();
}

// Polls for up to startTimeoutMs and gives up early once cupsd has exited. Each round tries a 250
// ms connection and a CUPS-Get-Printers request; any reply, even an empty list, counts as ready.
void PrivateCups::waitUntilAnswering() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < startTimeoutMs) {
        if (cupsd_->state() == QProcess::NotRunning) break;
        if (const Connection http = connectTo(socketPath(), 250)) {
            if (ipp_t* answer = cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/")) {
                ippDelete(answer);
                return;
            }
        }
        // Sleeps pollMs but wakes at once if cupsd ends.
        cupsd_->waitForFinished(pollMs);
    }
    throw failure(QStringLiteral("cupsd did not answer on its socket"));
}

// Builds the exception without throwing it; only the last 4000 bytes of cupsd.out followed by
// error_log are kept.
std::runtime_error PrivateCups::failure(const QString& what) const {
    const QByteArray log =
        readAll(path(QStringLiteral("cupsd.out"))) + readAll(path(QStringLiteral("log/error_log")));
    return std::runtime_error(what.toStdString() + " (" + dir_.path().toStdString() + "):\n" +
                              log.right(4000).toStdString());
}

void PrivateCups::addRawQueue(const QString& name) {
    const QString out = path(QStringLiteral("out/") + name);
    // Made before the queue exists because the backend writes into it and does not create it.
    if (!QDir().mkpath(out)) throw std::runtime_error("cannot make the queue's folder");
    QProcess lpadmin;
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    // No model: a raw queue, the bytes go to the device unchanged.
    lpadmin.start(program(QStringLiteral("lpadmin")),
                  {QStringLiteral("-h"), socketPath(), QStringLiteral("-p"), name, QStringLiteral("-v"),
                   QStringLiteral("capture:") + out, QStringLiteral("-E")});
    // A timeout, a crash or a non-zero exit all throw with lpadmin's own output.
    if (!lpadmin.waitForFinished(startTimeoutMs) || lpadmin.exitStatus() != QProcess::NormalExit ||
        lpadmin.exitCode() != 0) {
        throw failure(
            QStringLiteral("lpadmin could not add %1: %2").arg(name, QString::fromUtf8(lpadmin.readAll())));
    }
}

void PrivateCups::stop() {
    // Does nothing when cupsd was never started or has already ended, so calling it twice, as the
    // destructor does after a test's call, is harmless.
    if (!cupsd_ || cupsd_->state() == QProcess::NotRunning) return;
    cupsd_->terminate();
    // SIGTERM first; after startTimeoutMs without exit, SIGKILL and a further wait.
    if (!cupsd_->waitForFinished(startTimeoutMs)) {
        cupsd_->kill();
        cupsd_->waitForFinished();
    }
}

QList<PrivateCups::Job> PrivateCups::jobs(const QString& queue) const {
    // One connection serves every round of polling.
    const Connection http = connectTo(socketPath(), startTimeoutMs);
    if (!http) throw failure(QStringLiteral("the private scheduler does not answer"));
    const QByteArray name = queue.toUtf8();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        cups_job_t* list = nullptr;
        // An empty queue passes null, meaning every destination; 0 asks for every user's jobs, and
        // CUPS_WHICHJOBS_ALL includes finished ones.
        const int count = cupsGetJobs2(http.get(), &list, queue.isEmpty() ? nullptr : name.constData(), 0,
                                       CUPS_WHICHJOBS_ALL);
        if (count < 0)
            throw failure(QStringLiteral("cannot list the jobs: ") +
                          QString::fromUtf8(cupsLastErrorString()));
        // all_of over an empty list is true, so with no jobs an empty list returns at once.
        const bool allEnded = std::all_of(list, list + count, ended);
        QList<Job> found;
        // Results are gathered only when every job has ended. The file path follows the backend:
        // DEVICE_URI's folder from addRawQueue plus the job id, so job 3 on queue "receipt" is
        // read from out/receipt/3.
        for (int i = 0; allEnded && i < count; ++i) {
            const QString dest = QString::fromUtf8(list[i].dest);
            found.append({list[i].id, dest, QString::fromUtf8(list[i].title),
                          list[i].state == IPP_JSTATE_COMPLETED,
                          readAll(path(QStringLiteral("out/%1/%2").arg(dest).arg(list[i].id)))});
        }
        // Freed on every round, before returning or polling again.
        cupsFreeJobs(count, list);
        if (allEnded) {
            // Sorted by id, so the oldest job comes first.
            std::sort(found.begin(), found.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
            return found;
        }
        // Checked after a listing, so at least one attempt is made.
        if (waited.elapsed() > jobTimeoutMs)
            throw failure(QStringLiteral("a job of %1 did not end").arg(queue));
        QThread::msleep(pollMs);
    }
}

} // namespace vs::test

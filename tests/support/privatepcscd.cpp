/*
 * Runs a private pcscd for tests inside a mount namespace, where /run is a per-process temporary
 * folder, the USB drivers folder is empty and, on request, the vpcd driver serves two virtual
 * readers on a pair of free TCP ports. unavailable() checks once whether the needed programs exist
 * and a namespace can be made, and the constructor throws with that reason. socketPath() sets
 * PCSCLITE_CSOCK_NAME once, before start(), so this process's PC/SC contexts reach the private
 * socket. start() launches the daemon through unshare, setpriv and a shell, then polls until the
 * expected readers appear; waitForCard polls one reader's card state.
 */
#include "privatepcscd.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vs::test {

namespace {

constexpr int startTimeoutMs = 15000;
constexpr int cardTimeoutMs = 15000;
constexpr int pollMs = 50;

// kVpcdDir lies inside kDriversDir, which the start script hides under a tmpfs.
const QString kDriversDir = QStringLiteral("/usr/lib/pcsc/drivers");
const QString kVpcdDir = QStringLiteral("/usr/lib/pcsc/drivers/serial");
const QString kVpcdLibrary = QStringLiteral("libifdvpcd.so");

// Returns empty when missing; callers check for that.
QString program(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

// Root may make a mount namespace as it is; anyone else needs a user namespace around it.
QStringList unshareArguments() {
    // --map-root-user makes the caller root inside a new user namespace, where it may mount; "--"
    // ends unshare's options.
    QStringList args;
    if (geteuid() != 0) args << QStringLiteral("--map-root-user");
    args << QStringLiteral("--mount") << QStringLiteral("--");
    return args;
}

// Port 0 lets the kernel choose a free one.
bool bindable(int fd, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// A free TCP port whose next one is free too: vpcd listens on both, one per virtual reader.
std::uint16_t freePortPair() {
    // Up to 50 tries: the kernel picks a port for the first socket, then the next port is bound on
    // the second. For example, 40123 is accepted only if 40124 binds too. Below 65535 keeps the
    // next port in range. Both sockets are closed before returning, so the pair is known free only
    // at that moment.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int first = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int second = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        std::uint16_t port = 0;
        if (first >= 0 && second >= 0 && bindable(first, 0)) {
            sockaddr_in bound{};
            socklen_t size = sizeof bound;
            getsockname(first, reinterpret_cast<sockaddr*>(&bound), &size);
            const std::uint16_t candidate = ntohs(bound.sin_port);
            if (candidate < 65535 && bindable(second, candidate + 1)) port = candidate;
        }
        if (first >= 0) close(first);
        if (second >= 0) close(second);
        if (port) return port;
    }
    throw std::runtime_error("no two free TCP ports in a row for the virtual readers");
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// A missing file reads as empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder that stands for /run in every daemon of this process.
QString runFolder() {
    // Created on the first call and kept until the process ends. Every PrivatePcscd of this
    // process shares it as /run, so all of them use one socket path. If creation throws, the next
    // call tries again.
    static const auto folder = [] {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vs-pcscd-XXXXXX"));
        if (!dir->isValid()) throw std::runtime_error("no temporary folder for the private PC/SC service");
        return dir;
    }();
    return folder->path();
}

// A context with the service; released when it goes away.
struct Context {
    SCARDCONTEXT handle = 0;
    bool ok = false;
    // ok is false when no context could be made, for instance while the daemon is not yet
    // listening.
    Context() {
        ok = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &handle) == SCARD_S_SUCCESS;
    }
    ~Context() {
        if (ok) SCardReleaseContext(handle);
    }
    // Not copyable, so each handle is released once.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

QStringList listReaders(const Context& context) {
    // Two calls: the first asks for the size, the second fills a buffer of that size.
    DWORD size = 0;
    if (SCardListReaders(context.handle, nullptr, nullptr, &size) != SCARD_S_SUCCESS) return {};
    QByteArray names(static_cast<qsizetype>(size), '\0');
    if (SCardListReaders(context.handle, nullptr, names.data(), &size) != SCARD_S_SUCCESS) return {};
    QStringList readers;
    // The result holds names each ending in a NUL; splitting on NUL and dropping empty parts turns
    // "A\0B\0\0" into A and B. Any failed call, such as when no reader exists, gives an empty
    // list.
    for (const QByteArray& name : names.left(static_cast<qsizetype>(size)).split('\0')) {
        if (!name.isEmpty()) readers << QString::fromUtf8(name);
    }
    return readers;
}

} // namespace

std::optional<QString> PrivatePcscd::unavailable() {
    // Computed once per process, probe included, and then reused.
    static const std::optional<QString> why = []() -> std::optional<QString> {
        if (program(QStringLiteral("pcscd")).isEmpty())
            return QStringLiteral("pcscd is not installed (scripts/setup.sh installs it)");
        if (!QFileInfo::exists(QDir(kVpcdDir).filePath(kVpcdLibrary)))
            return QStringLiteral("vpcd is not installed (vsmartcard-vpcd; scripts/setup.sh installs it)");
        if (program(QStringLiteral("unshare")).isEmpty() || program(QStringLiteral("setpriv")).isEmpty())
            return QStringLiteral("unshare and setpriv (util-linux) are missing");
        QProcess probe;
        // Runs true in the namespace that start() would use; a failure here means start() could
        // not build its mounts.
        probe.start(program(QStringLiteral("unshare")), unshareArguments() << QStringLiteral("true"));
        if (!probe.waitForFinished(startTimeoutMs) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            return QStringLiteral("no mount namespace may be made here, so pcscd would share the "
                                  "machine's /run/pcscd");
        }
        return std::nullopt;
    }();
    return why;
}

QString PrivatePcscd::socketPath() {
    static std::once_flag once;
    static QString path;
    // The path and the variable are set exactly once, even across threads. The path is
    // runFolder/pcscd/pcscd.comm, which inside the namespace is /run/pcscd/pcscd.comm because
    // runFolder is bound over /run.
    std::call_once(once, [] {
        path = QDir(runFolder()).filePath(QStringLiteral("pcscd/pcscd.comm"));
        qputenv("PCSCLITE_CSOCK_NAME", QFile::encodeName(path));
    });
    return path;
}

PrivatePcscd::PrivatePcscd(bool withReaders) {
    if (const auto why = unavailable()) throw std::runtime_error(why->toStdString());
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for the private PC/SC service");
    // Sets PCSCLITE_CSOCK_NAME before the daemon starts and before any context is made.
    socketPath();
    start(withReaders);
}

PrivatePcscd::~PrivatePcscd() {
    stop();
}

QString PrivatePcscd::path(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

void PrivatePcscd::start(bool withReaders) {
    // conf is the folder given to --config; serial is the mount point for the vpcd driver's
    // folder.
    for (const char* folder : {"conf", "serial"}) {
        if (!QDir().mkpath(path(QLatin1String(folder))))
            throw std::runtime_error("cannot make the private service's folders");
    }
    if (withReaders) {
        // The entry names the first port; the vpcd driver listens on it and on the next one, one
        // per reader, so two readers are awaited. Without readers no entry is written and only a
        // working context is awaited.
        firstPort_ = freePortPair();
        const QString entry = QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\n"
                                             "DEVICENAME /dev/null:%1\n"
                                             "LIBPATH %2\n"
                                             "CHANNELID %1\n")
                                  .arg(firstPort_)
                                  .arg(QDir(path(QStringLiteral("serial"))).filePath(kVpcdLibrary));
        writeFile(path(QStringLiteral("conf/vpcd")), entry.toUtf8());
    }
    // In its own mount namespace: the vpcd driver is seen from this folder, the drivers' folder
    // (USB readers) is empty, and /run is this process's folder.
    const QString script = QStringLiteral("mount --bind \"$3\" \"$1/serial\" && "
                                          "mount -t tmpfs tmpfs \"$4\" && "
                                          "mount --bind \"$2\" /run && "
                                          "exec \"$5\" --foreground --config \"$1/conf\"");
    // The script's arguments are $1 this object's folder, $2 the run folder, $3 the vpcd folder,
    // $4 the drivers folder and $5 pcscd. The vpcd folder is bound into serial before the tmpfs
    // covers the drivers folder, since afterwards it could no longer be seen. unshare, setpriv and
    // sh each exec the next, so pcscd is the QProcess's own process and carries setpriv's death
    // signal.
    QStringList args = unshareArguments();
    // A test that dies must not leave its daemon behind.
    args << program(QStringLiteral("setpriv")) << QStringLiteral("--pdeathsig") << QStringLiteral("TERM")
         << QStringLiteral("--") << QStringLiteral("/bin/sh") << QStringLiteral("-c") << script
         << QStringLiteral("sh") << dir_.path() << runFolder() << kVpcdDir << kDriversDir
         << program(QStringLiteral("pcscd"));
    daemon_ = std::make_unique<QProcess>();
    daemon_->setProcessChannelMode(QProcess::MergedChannels);
    daemon_->setStandardOutputFile(path(QStringLiteral("pcscd.out")));
    daemon_->start(program(QStringLiteral("unshare")), args);
    if (!daemon_->waitForStarted(startTimeoutMs)) throw failure(QStringLiteral("pcscd did not start"));
    waitForReaders(withReaders ? 2 : 0);
}

// Stops early if the daemon exits. A context is tried only once the socket file exists, and
// readers_ is refreshed each round, so count 0 returns at the first working context.
void PrivatePcscd::waitForReaders(int count) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < startTimeoutMs) {
        if (daemon_->state() == QProcess::NotRunning) break;
        if (QFileInfo::exists(socketPath())) {
            const Context context;
            if (context.ok) {
                readers_ = listReaders(context);
                if (readers_.size() >= count) return;
            }
        }
        // Sleeps pollMs but wakes at once if the daemon ends.
        daemon_->waitForFinished(pollMs);
    }
    throw failure(QStringLiteral("pcscd did not show its readers"));
}

std::runtime_error PrivatePcscd::failure(const QString& what) const {
    // Only the last 4000 bytes of pcscd.out are kept.
    return std::runtime_error(what.toStdString() + " (" + dir_.path().toStdString() + "):\n" +
                              readAll(path(QStringLiteral("pcscd.out"))).right(4000).toStdString());
}

QStringList PrivatePcscd::readers() const {
    return readers_;
}

std::uint16_t PrivatePcscd::cardPort(int index) const {
    // Only indexes 0 and 1 exist, and none when started without readers (firstPort_ 0). With first
    // port 40123, index 1 gives 40124.
    if (!firstPort_ || index < 0 || index > 1) throw std::runtime_error("no such virtual reader");
    return static_cast<std::uint16_t>(firstPort_ + index);
}

void PrivatePcscd::waitForCard(int index, bool present) const {
    // An index outside readers_ gives an empty name and throws.
    const QByteArray reader = readers_.value(index).toUtf8();
    if (reader.isEmpty()) throw std::runtime_error("no such reader");
    QElapsedTimer waited;
    waited.start();
    // Each round uses a fresh context. An UNAWARE current state with a zero timeout returns the
    // reader's state at once; the PRESENT bit is compared with present. Failed calls simply retry
    // until cardTimeoutMs.
    while (waited.elapsed() < cardTimeoutMs) {
        const Context context;
        if (context.ok) {
            SCARD_READERSTATE state{};
            state.szReader = reader.constData();
            state.dwCurrentState = SCARD_STATE_UNAWARE;
            if (SCardGetStatusChange(context.handle, 0, &state, 1) == SCARD_S_SUCCESS &&
                ((state.dwEventState & SCARD_STATE_PRESENT) != 0) == present) {
                return;
            }
        }
        QThread::msleep(pollMs);
    }
    throw failure(
        QStringLiteral("the service did not see the card %1 in %2")
            .arg(present ? QStringLiteral("arrive") : QStringLiteral("go"), QString::fromUtf8(reader)));
}

void PrivatePcscd::stop() {
    // Does nothing when the daemon was never started or has ended. Otherwise SIGTERM, and after
    // startTimeoutMs without exit, SIGKILL and a further wait.
    if (!daemon_ || daemon_->state() == QProcess::NotRunning) return;
    daemon_->terminate();
    if (!daemon_->waitForFinished(startTimeoutMs)) {
        daemon_->kill();
        daemon_->waitForFinished();
    }
}

} // namespace vs::test

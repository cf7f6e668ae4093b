/*
 * Looks for a running process by executable name in /proc. findProcess walks each numeric folder,
 * and processExecutable picks the best name readable there: the exe link, then argv[0], then comm.
 * executableMatches then compares that name with the wanted one, ignoring case.
 */
#include "shell/processfinder.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <array>

namespace vs {
namespace {

// The kernel keeps at most 15 characters of a process name in "comm".
constexpr qsizetype kCommLimit = 15;

QString linkTarget(const QString& link) {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer.data(), buffer.size());
    // A failed call, an empty target or one that fills the whole buffer and may be cut off gives
    // an empty text; readlink writes no terminator, so length bounds the copy.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
    return QFile::decodeName(QByteArray(buffer.data(), length));
}

QByteArray readProcFile(const QString& path) {
    QFile file(path);
    // Other users' processes and processes that end while we look are simply unreadable.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QString executableFromLink(const QString& processDir) {
    static const QString deletedMark = QStringLiteral(" (deleted)");
    QString target = linkTarget(processDir + QStringLiteral("/exe"));
    // The kernel adds " (deleted)" to the link of a process whose file was removed, so
    // "/opt/vs/server (deleted)" gives "/opt/vs/server".
    if (target.endsWith(deletedMark)) target.chop(deletedMark.size());
    return target;
}

QString firstArgument(const QString& processDir) {
    const QByteArray cmdline = readProcFile(processDir + QStringLiteral("/cmdline"));
    // Arguments in cmdline are separated by NUL bytes, so argv[0] ends at the first one.
    return QFile::decodeName(cmdline.left(cmdline.indexOf('\0')));
}

QString untruncatedComm(const QString& processDir) {
    const QString comm = QFile::decodeName(readProcFile(processDir + QStringLiteral("/comm"))).trimmed();
    // A name of 15 characters may have been cut off, so only shorter ones are trusted as whole.
    return comm.size() < kCommLimit ? comm : QString();
}

QString fileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool isProcessId(const QString& name) {
    bool ok = false;
    name.toUInt(&ok);
    return ok;
}

} // namespace

QString processExecutable(const QString& processDir) {
    QString executable = executableFromLink(processDir);
    if (executable.isEmpty()) executable = firstArgument(processDir);
    if (executable.isEmpty()) executable = untruncatedComm(processDir);
    return executable;
}

bool executableMatches(const QString& executable, const QString& fileName) {
    if (executable.isEmpty() || fileName.isEmpty()) return false;
    static const QString exeSuffix = QStringLiteral(".exe");
    const auto matches = [&](const QString& name) {
        return fileNamePart(executable).compare(name, Qt::CaseInsensitive) == 0 ||
               executable.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (matches(fileName)) return true;
    // Reached only when the plain compare failed: "Server.EXE" is then tried as "Server", and a
    // fileName of just ".exe" leaves nothing and fails.
    if (!fileName.endsWith(exeSuffix, Qt::CaseInsensitive)) return false;
    const QString withoutSuffix = fileName.chopped(exeSuffix.size());
    return !withoutSuffix.isEmpty() && matches(withoutSuffix);
}

bool findProcess(const QString& fileName) {
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // Entries such as "self" or "sys" are skipped, and an unreadable process gives an empty
        // executable, which never matches.
        if (isProcessId(entry) && executableMatches(processExecutable(proc.filePath(entry)), fileName))
            return true;
    }
    return false;
}

} // namespace vs

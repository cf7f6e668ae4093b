#include "serverprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace vs::test {

ServerProcess::ServerProcess(QStringList extraArgs, QString dbPath)
    : dbPath_(dbPath.isEmpty() ? QDir(dir_.path()).filePath(QStringLiteral("member.db")) : dbPath),
      extraArgs_(std::move(extraArgs)) {
    start(0);
}

ServerProcess::~ServerProcess() {
    if (process_ && process_->state() != QProcess::NotRunning) stop();
}

void ServerProcess::start(int port) {
    process_ = std::make_unique<QProcess>();
    // The server logs every request: into a file, so that a busy test never fills a pipe.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(logPath(), QIODevice::Append);
    // A test that dies must not leave its server behind (a server found by name would fool the
    // client's start-up, which starts the local server only when none runs).
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The password goes through the environment, as a shop's service should pass it: the command
    // line shows in the process list.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VS_SERVER_PASSWORD"), password_);
    process_->setProcessEnvironment(environment);
    QStringList args{QStringLiteral("--config"),   QDir(dir_.path()).filePath(QStringLiteral("none.ini")),
                     QStringLiteral("--listen"),   QStringLiteral("127.0.0.1:%1").arg(port),
                     QStringLiteral("--database"), dbPath_};
    args += extraArgs_;
    process_->start(QStringLiteral(VS_SERVER_EXE), args);
    if (!process_->waitForStarted(10000)) throw std::runtime_error("member server did not start");
    static const QRegularExpression listening(QStringLiteral("listening on [^:]+:(\\d+)"));
    QElapsedTimer waited;
    waited.start();
    const qsizetype from = output().size();
    while (waited.elapsed() < 30000) {
        const auto m = listening.match(output(), from);
        if (m.hasMatch()) {
            port_ = m.captured(1).toInt();
            return;
        }
        if (process_->waitForFinished(20)) break;
    }
    throw std::runtime_error("member server did not come up: " + output().toStdString());
}

QString ServerProcess::logPath() const {
    return QDir(dir_.path()).filePath(QStringLiteral("server.log"));
}

int ServerProcess::stop() {
    process_->terminate();
    if (!process_->waitForFinished(15000)) {
        process_->kill();
        process_->waitForFinished();
    }
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void ServerProcess::kill() {
    process_->kill();
    process_->waitForFinished();
}

void ServerProcess::restart() {
    if (process_->state() != QProcess::NotRunning) stop();
    start(port_);
}

qint64 ServerProcess::pid() const {
    return process_->processId();
}

QString ServerProcess::output() const {
    QFile log(logPath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace vs::test

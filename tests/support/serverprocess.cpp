#include "serverprocess.h"

#include <QDir>
#include <QRegularExpression>
#include <stdexcept>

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
    process_->setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--config"),   QDir(dir_.path()).filePath(QStringLiteral("none.ini")),
                     QStringLiteral("--listen"),   QStringLiteral("127.0.0.1:%1").arg(port),
                     QStringLiteral("--database"), dbPath_,
                     QStringLiteral("--password"), password_};
    args += extraArgs_;
    process_->start(QStringLiteral(VS_SERVER_EXE), args);
    if (!process_->waitForStarted(10000)) throw std::runtime_error("member server did not start");
    static const QRegularExpression listening(QStringLiteral("listening on [^:]+:(\\d+)"));
    while (true) {
        if (!process_->waitForReadyRead(30000) && process_->state() == QProcess::NotRunning)
            throw std::runtime_error("member server ended: " + output_.toStdString());
        output_ += QString::fromUtf8(process_->readAll());
        const auto m = listening.match(output_);
        if (m.hasMatch()) {
            port_ = m.captured(1).toInt();
            return;
        }
        if (process_->state() == QProcess::NotRunning)
            throw std::runtime_error("member server ended: " + output_.toStdString());
    }
}

int ServerProcess::stop() {
    process_->terminate();
    if (!process_->waitForFinished(15000)) {
        process_->kill();
        process_->waitForFinished();
    }
    output_ += QString::fromUtf8(process_->readAll());
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void ServerProcess::restart() {
    if (process_->state() != QProcess::NotRunning) stop();
    start(port_);
}

QString ServerProcess::output() {
    if (process_) output_ += QString::fromUtf8(process_->readAll());
    return output_;
}

} // namespace vs::test

#pragma once
// A real member server for tests: started on a free loopback port with a temporary database,
// stopped (SIGTERM) when the object goes away.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vs::test {

class ServerProcess {
public:
    // extraArgs: e.g. {"--demo"}. The database lives in a temporary folder unless dbPath is given.
    explicit ServerProcess(QStringList extraArgs = {}, QString dbPath = {});
    ~ServerProcess();

    int port() const { return port_; }
    QString portText() const { return QString::number(port_); }
    QString databasePath() const { return dbPath_; }
    QString password() const { return password_; }
    // Stops the server (SIGTERM) and waits; returns its exit code.
    int stop();
    // Kills it at once (SIGKILL), as a power cut would; returns when it is gone.
    void kill();
    // Starts it again on the same port and database.
    void restart();
    // The process id of the running server (its memory is in /proc/<pid>/status).
    qint64 pid() const;
    // Everything the server printed so far.
    QString output() const;

private:
    void start(int port);
    QString logPath() const;
    QTemporaryDir dir_;
    QString dbPath_;
    QString password_ = QStringLiteral("Varnel");
    QStringList extraArgs_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace vs::test

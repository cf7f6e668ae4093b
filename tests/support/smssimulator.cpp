/*
 * Runs the SMS simulator as a child process and asks it over HTTP what it did. The constructor
 * passes port 0 and takes the port from the first line the simulator prints on standard output.
 * sent() and maxInFlight() then fetch /__sent and /__stats from that port through get().
 * accountsOption writes the accounts file beforehand, so its options can go into the constructor's
 * arguments.
 */
#include "smssimulator.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <httplib.h>
#include <stdexcept>
#include <sys/prctl.h>

namespace vs::test {

namespace {

// Both a failed connection and any status other than 200 throw, so callers never parse an error
// page; reads wait up to 30 seconds.
QByteArray get(int port, const char* path) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    const httplib::Result r = client.Get(path);
    if (!r || r->status != 200) throw std::runtime_error("the SMS simulator did not answer");
    return QByteArray::fromStdString(r->body);
}

} // namespace

QStringList SmsSimulator::accountsOption(const QString& dir, const QList<Account>& accounts) {
    QJsonArray list;
    for (const Account& a : accounts)
        list.append(QJsonObject{{QStringLiteral("name"), a.name},
                                {QStringLiteral("password"), a.password},
                                {QStringLiteral("balance"), a.balance}});
    QFile file(QDir(dir).filePath(QStringLiteral("accounts.json")));
    // Truncate replaces an earlier accounts file in the same folder.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(list).toJson()) < 0)
        throw std::runtime_error("the SMS simulator's accounts could not be written");
    return {QStringLiteral("--accounts"), file.fileName()};
}

SmsSimulator::SmsSimulator(const QStringList& arguments) : process_(std::make_unique<QProcess>()) {
    // The child gets SIGTERM when the test process dies, so no simulator outlives a crashed test.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Only standard output is read here; the error channel goes to the test's own, so log lines
    // cannot be taken for the port line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral(VS_SMS_SIMULATOR_EXE),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    if (!process_->waitForStarted(10000)) throw std::runtime_error("the SMS simulator did not start");
    while (!process_->canReadLine()) {
        if (!process_->waitForReadyRead(30000)) throw std::runtime_error("the SMS simulator did not come up");
    }
    // A line that is not a number gives 0 from toInt and throws below.
    port_ = process_->readLine().trimmed().toInt();
    if (port_ <= 0) throw std::runtime_error("the SMS simulator gave no port");
}

SmsSimulator::~SmsSimulator() {
    process_->kill();
    process_->waitForFinished();
}

QString SmsSimulator::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QJsonArray SmsSimulator::sent() const {
    return QJsonDocument::fromJson(get(port_, "/__sent")).array();
}

int SmsSimulator::maxInFlight() const {
    // A missing or non-numeric field reads as 0.
    return QJsonDocument::fromJson(get(port_, "/__stats"))
        .object()
        .value(QLatin1String("maxInFlight"))
        .toInt();
}

} // namespace vs::test

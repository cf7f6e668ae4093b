#pragma once
// The local SMS gateway (vs_sms_simulator) for a test: started on a free loopback port, stopped
// when the object goes away.

#include <QJsonArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace vs::test {

class SmsSimulator {
public:
    struct Account {
        QString name;
        QString password;
        int balance = 0; // tenths of a message
    };
    // Writes the accounts as the simulator's --accounts file in dir; the two options naming it.
    static QStringList accountsOption(const QString& dir, const QList<Account>& accounts);

    // arguments: further options of the simulator (--accounts, --fail-suffix, --rate …).
    explicit SmsSimulator(const QStringList& arguments = {});
    ~SmsSimulator();

    int port() const { return port_; }
    // "127.0.0.1:port", an entry of the library's address list.
    QString address() const;

    // What the simulator "sent": objects of account, number, message, sendTime, extension, segments.
    QJsonArray sent() const;
    // The most requests it handled at once.
    int maxInFlight() const;

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace vs::test

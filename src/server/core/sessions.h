#pragma once
// Which operator each client instance has proven to be (by password), for the sign-in record.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <mutex>

namespace vs::server {

class Sessions {
public:
    // The client instance proved the operator's password just now.
    void passwordVerified(const QString& clientId, const QString& operatorName);
    // True when the client instance proved this operator's password in the last few minutes;
    // the proof is used up by the sign-in that follows it.
    bool takeVerification(const QString& clientId, const QString& operatorName);
    // The operator signed in on the client instance (empty when none).
    void signedIn(const QString& clientId, const QString& operatorName);
    QString operatorOf(const QString& clientId) const;

private:
    struct Entry {
        QString verifiedOperator;
        QDateTime verifiedAt;
        QString signedInOperator;
    };
    mutable std::mutex mutex_;
    QHash<QString, Entry> entries_;
};

} // namespace vs::server

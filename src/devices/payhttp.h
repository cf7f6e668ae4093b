#pragma once
// The one HTTP POST the wallets' gateways need: https with the server's certificate checked
// against the system's trusted authorities; plain http only to this machine (a local test
// gateway). Connect, read and write each wait at most the given seconds.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vs::devices::pay {

struct HttpPost {
    QString url;
    QByteArray body;
    QByteArray contentType;
    int timeoutSeconds = 15;
    // A client certificate and its key (PEM files), for the gateways' calls that want one.
    QString clientCertFile;
    QString clientKeyFile;
    // Further request headers (name, value), e.g. a session token.
    QList<QPair<QByteArray, QByteArray>> headers;
};

struct HttpAnswer {
    bool refused = false;  // the address was not allowed: nothing was sent
    bool answered = false; // an HTTP answer came back (any status)
    int status = 0;
    QByteArray body;
    QByteArray retryAfter; // the Retry-After header of the answer, if any
    QString error;         // for the operator, when not answered
};

// Whether url may be used: https anywhere, http only to a loopback address.
bool allowedGateway(const QString& url);

HttpAnswer post(const HttpPost& request);

} // namespace vs::devices::pay

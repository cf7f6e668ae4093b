/*
 * Sends one POST to a wallet gateway through cpp-httplib, and only after allowedGateway has passed
 * the address, so a refused address opens no connection. post builds a verifying SSL client (with
 * the client certificate when both files are given) or a plain client for loopback http, then
 * sends. A transport failure becomes an operator message from errorText; any HTTP status counts as
 * an answer.
 */
#include "devices/payhttp.h"

#include <QUrl>

#include <arpa/inet.h>
#include <httplib.h>
#include <memory>

namespace vs::devices::pay {

namespace {

bool isLoopback(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Every httplib error not listed here falls to the generic communication message.
QString errorText(httplib::Error e, const QString& host) {
    switch (e) {
    case httplib::Error::Connection:
        return QStringLiteral("无法连接支付平台 %1").arg(host);
    case httplib::Error::ConnectionTimeout:
        return QStringLiteral("连接支付平台 %1 超时").arg(host);
    case httplib::Error::Read:
        return QStringLiteral("支付平台 %1 应答超时").arg(host);
    case httplib::Error::SSLServerVerification:
        return QStringLiteral("支付平台 %1 的证书无法验证，已拒绝连接").arg(host);
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
        return QStringLiteral("无法与支付平台 %1 建立加密连接").arg(host);
    default:
        return QStringLiteral("与支付平台 %1 通讯失败").arg(host);
    }
}

} // namespace

bool allowedGateway(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    // StrictMode refuses malformed input instead of repairing it; an address carrying a user name
    // or password is refused even over https.
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty()) return false;
    if (u.scheme() == QLatin1String("https")) return true;
    return u.scheme() == QLatin1String("http") && isLoopback(u.host());
}

HttpAnswer post(const HttpPost& request) {
    HttpAnswer answer;
    if (!allowedGateway(request.url)) {
        answer.refused = true;
        answer.error = QStringLiteral("支付平台地址不安全或不正确，已拒绝发送");
        return answer;
    }
    const QUrl u(request.url);
    const bool https = u.scheme() == QLatin1String("https");
    const std::string host = u.host().toStdString();
    // An explicit port wins; otherwise 443 for https, 80 for http.
    const int port = u.port(https ? 443 : 80);
    std::unique_ptr<httplib::ClientImpl> client;
    if (https) {
        std::unique_ptr<httplib::SSLClient> ssl;
        if (!request.clientCertFile.isEmpty() && !request.clientKeyFile.isEmpty())
            ssl = std::make_unique<httplib::SSLClient>(host, port, request.clientCertFile.toStdString(),
                                                       request.clientKeyFile.toStdString());
        else
            ssl = std::make_unique<httplib::SSLClient>(host, port);
        ssl->enable_server_certificate_verification(true);
        client = std::move(ssl);
    } else {
        client = std::make_unique<httplib::ClientImpl>(host, port);
    }
    // A timeout of zero or less becomes one second.
    const auto seconds = time_t(std::max(1, request.timeoutSeconds));
    client->set_connection_timeout(seconds, 0);
    client->set_read_timeout(seconds, 0);
    client->set_write_timeout(seconds, 0);
    client->set_keep_alive(false);
    // Each post gets its own connection, and a redirect comes back as its 3xx answer instead of
    // being followed to an address allowedGateway never checked.
    client->set_follow_location(false);
    QByteArray path = u.path(QUrl::FullyEncoded).toUtf8();
    // An address without a path posts to "/"; the query goes back on after "?", still
    // percent-encoded.
    if (path.isEmpty()) path = "/";
    if (u.hasQuery()) path += '?' + u.query(QUrl::FullyEncoded).toUtf8();
    httplib::Headers headers;
    for (const auto& [name, value] : request.headers)
        headers.emplace(name.toStdString(), value.toStdString());
    const httplib::Result result =
        client->Post(path.toStdString(), headers, request.body.constData(), std::size_t(request.body.size()),
                     request.contentType.toStdString());
    // answered stays false, so the caller reads error instead.
    if (!result) {
        answer.error = errorText(result.error(), u.host());
        return answer;
    }
    answer.answered = true;
    answer.status = result->status;
    answer.body = QByteArray::fromStdString(result->body);
    if (result->has_header("Retry-After"))
        answer.retryAfter = QByteArray::fromStdString(result->get_header_value("Retry-After"));
    return answer;
}

} // namespace vs::devices::pay

#include "common/binarywire.h"
#include "transport.h"

#include <httplib.h>

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <optional>

namespace vs::client {

namespace {

using Fingerprint = std::array<unsigned char, 32>; // SHA-256

// "AB:CD:…" or "abcd…": 64 hex digits; colons and blanks between them do not count.
std::optional<Fingerprint> parseFingerprint(const QString& text) {
    const QByteArray hex = QString(text).remove(u':').remove(u' ').toLower().toUtf8();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips what is not a digit: the way back shows whether anything was skipped.
    if (bytes.size() != 32 || bytes.toHex() != hex) return std::nullopt;
    Fingerprint f{};
    std::copy(bytes.cbegin(), bytes.cend(), f.begin());
    return f;
}

// The pinned certificate of one transport. OpenSSL calls checkPinned in place of its own chain
// check: the server's certificate is accepted when its SHA-256 is the pin, whoever signed it.
struct Pin {
    Fingerprint expected{};
    std::atomic<bool> refused{false}; // the last handshake showed another certificate
};

int checkPinned(X509_STORE_CTX* store, void* arg) {
    auto* pin = static_cast<Pin*>(arg);
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    Fingerprint seen{};
    unsigned int length = 0;
    const bool same = leaf && X509_digest(leaf, EVP_sha256(), seen.data(), &length) == 1 &&
                      length == seen.size() && seen == pin->expected;
    X509_STORE_CTX_set_error(store, same ? X509_V_OK : X509_V_ERR_CERT_REJECTED);
    pin->refused = !same;
    return same ? 1 : 0;
}

QString where(const LinkParams& p) {
    return p.host + u':' + p.port;
}

QString certificateRefusedText(const LinkParams& p) {
    if (!p.fingerprint.isEmpty())
        return QStringLiteral(
                   "服务器证书无法验证：服务器 %1 出示的证书与设置的证书指纹（server_fingerprint）不符，"
                   "已拒绝连接。")
            .arg(where(p));
    return QStringLiteral(
               "服务器证书无法验证：服务器 %1 出示的证书不是由信任的证书（server_ca_file：%2）签发的，"
               "或与服务器地址不符，已拒绝连接。")
        .arg(where(p), p.caFile);
}

QString transportErrorText(httplib::Error e, const LinkParams& p, bool pinRefused) {
    if (pinRefused || e == httplib::Error::SSLServerVerification) return certificateRefusedText(p);
    switch (e) {
    case httplib::Error::Connection:
        return QStringLiteral("无法连接到服务器 %1").arg(where(p));
    case httplib::Error::ConnectionTimeout:
        return QStringLiteral("连接服务器 %1 超时").arg(where(p));
    case httplib::Error::Read:
        return QStringLiteral("读取服务器 %1 的应答失败").arg(where(p));
    case httplib::Error::Write:
        return QStringLiteral("向服务器 %1 发送数据失败").arg(where(p));
    case httplib::Error::SSLConnection:
        return QStringLiteral("无法与服务器 %1 建立加密连接（TLS），请确认服务器已开启 TLS").arg(where(p));
    case httplib::Error::SSLLoadingCerts:
        return QStringLiteral("无法读取信任的证书文件（server_ca_file）：%1").arg(p.caFile);
    default:
        return QStringLiteral("与服务器 %1 通讯失败（%2）")
            .arg(where(p), QString::fromStdString(httplib::to_string(e)));
    }
}

bool isTlsFailure(httplib::Error e, bool pinRefused) {
    return pinRefused || e == httplib::Error::SSLServerVerification || e == httplib::Error::SSLConnection ||
           e == httplib::Error::SSLLoadingCerts;
}

[[noreturn]] void throwTransportError(httplib::Error e, const LinkParams& p, bool pinRefused) {
    const QString text = transportErrorText(e, p, pinRefused);
    if (isTlsFailure(e, pinRefused)) throw TlsError(text);
    throw RemoteError(text);
}

// A TLS client that checks the server's certificate as the settings say; throws TlsError when
// they do not allow any check.
std::unique_ptr<httplib::ClientImpl> makeTlsClient(const LinkParams& p, const std::string& host, int port,
                                                   Pin& pin) {
    auto client = std::make_unique<httplib::SSLClient>(host, port);
    if (!p.fingerprint.trimmed().isEmpty()) {
        const auto expected = parseFingerprint(p.fingerprint.trimmed());
        if (!expected)
            throw TlsError(
                QStringLiteral("服务器证书指纹（server_fingerprint）格式不对：应为 64 位十六进制数字"
                               "（可用冒号分隔），现为 %1")
                    .arg(p.fingerprint));
        pin.expected = *expected;
        // The pin replaces the library's own check (a chain to a trusted signer, the host name),
        // which would refuse a pinned self-signed certificate.
        client->enable_server_certificate_verification(false);
        SSL_CTX* ctx = client->ssl_context();
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_cert_verify_callback(ctx, checkPinned, &pin);
        return client;
    }
    if (!p.caFile.isEmpty()) {
        if (!QFileInfo(p.caFile).isReadable())
            throw TlsError(QStringLiteral("无法读取信任的证书文件（server_ca_file）：%1").arg(p.caFile));
        client->set_ca_cert_path(p.caFile.toStdString());
        client->enable_server_certificate_verification(true);
        return client;
    }
    throw TlsError(QStringLiteral("已设置加密连接（server_tls=1），但没有设置信任的证书（server_ca_file）"
                                  "或证书指纹（server_fingerprint），无法验证服务器证书，不能连接。"
                                  "请在 SysSetup.ini 的 [user] 中设置其中之一。"));
}

class HttpTransport final : public MethodTransport {
public:
    explicit HttpTransport(const LinkParams& p) : params_(p) {
        bool ok = false;
        const int port = p.port.trimmed().toInt(&ok);
        if (!ok || port <= 0 || port > 65535) throw RemoteError(QStringLiteral("端口号无效：%1").arg(p.port));
        if (p.host.trimmed().isEmpty()) throw RemoteError(QStringLiteral("服务器地址不能为空！"));
        const std::string host = p.host.trimmed().toStdString();
        if (p.tls)
            client_ = makeTlsClient(p, host, port, pin_);
        else
            client_ = std::make_unique<httplib::ClientImpl>(host, port);
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true); // small requests must not wait for delayed acknowledgements
        client_->set_connection_timeout(5, 0);
        client_->set_read_timeout(300, 0); // long reports may take a while
        client_->set_write_timeout(60, 0);
        client_->set_basic_auth(p.user.toStdString(), p.password.toStdString());
        client_->set_decompress(true);
    }

    QByteArray post(const std::string& path, const QByteArray& body) override {
        httplib::Headers headers{{"Accept-Encoding", "gzip"}};
        if (params_.binaryAnswers) headers.emplace("Accept", kBinaryAnswerType);
        pin_.refused = false;
        auto res = client_->Post(path, headers, body.constData(), size_t(body.size()), "application/json");
        if (!res) throwTransportError(res.error(), params_, pin_.refused);
        QByteArray answer = QByteArray::fromStdString(res->body);
        if (res->status != 200) throw RemoteError(decodeError(answer), res->status);
        return answer;
    }

private:
    LinkParams params_;
    Pin pin_; // before client_: its handshakes point at it
    std::unique_ptr<httplib::ClientImpl> client_;
};

} // namespace

std::unique_ptr<MethodTransport> makeHttpTransport(const LinkParams& params) {
    return std::make_unique<HttpTransport>(params);
}

} // namespace vs::client

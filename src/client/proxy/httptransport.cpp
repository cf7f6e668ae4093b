#include "common/binarywire.h"
#include "transport.h"

#include <httplib.h>

namespace vs::client {

namespace {

QString transportErrorText(httplib::Error e, const LinkParams& p) {
    const QString where = p.host + u':' + p.port;
    switch (e) {
    case httplib::Error::Connection:
        return QStringLiteral("无法连接到服务器 %1").arg(where);
    case httplib::Error::ConnectionTimeout:
        return QStringLiteral("连接服务器 %1 超时").arg(where);
    case httplib::Error::Read:
        return QStringLiteral("读取服务器 %1 的应答失败").arg(where);
    case httplib::Error::Write:
        return QStringLiteral("向服务器 %1 发送数据失败").arg(where);
    default:
        return QStringLiteral("与服务器 %1 通讯失败（%2）")
            .arg(where, QString::fromStdString(httplib::to_string(e)));
    }
}

class HttpTransport final : public MethodTransport {
public:
    explicit HttpTransport(const LinkParams& p) : params_(p) {
        bool ok = false;
        const int port = p.port.trimmed().toInt(&ok);
        if (!ok || port <= 0 || port > 65535) throw RemoteError(QStringLiteral("端口号无效：%1").arg(p.port));
        if (p.host.trimmed().isEmpty()) throw RemoteError(QStringLiteral("服务器地址不能为空！"));
        client_ = std::make_unique<httplib::Client>(p.host.trimmed().toStdString(), port);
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
        auto res = client_->Post(path, headers, body.constData(), size_t(body.size()), "application/json");
        if (!res) throw RemoteError(transportErrorText(res.error(), params_));
        QByteArray answer = QByteArray::fromStdString(res->body);
        if (res->status != 200) throw RemoteError(decodeError(answer), res->status);
        return answer;
    }

private:
    LinkParams params_;
    std::unique_ptr<httplib::Client> client_;
};

} // namespace

std::unique_ptr<MethodTransport> makeHttpTransport(const LinkParams& params) {
    return std::make_unique<HttpTransport>(params);
}

} // namespace vs::client

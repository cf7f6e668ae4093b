#include "server/http/httpserver.h"

#include "common/binarywire.h"

#include <httplib.h>

#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace vs::server {

namespace {

// The HTTP library compresses an answer (when the client accepts gzip) only when its type is
// exactly "application/json". Small answers are not worth it: they go with the charset
// parameter, which the library leaves alone.
constexpr const char* kJsonCompressible = "application/json";
constexpr const char* kJson = "application/json; charset=utf-8";
constexpr qsizetype kCompressFrom = 16 * 1024;

// A binary answer (asked for by the client) goes as it is: it is already compact.
const char* contentTypeFor(const QByteArray& body, int status) {
    if (status == 200 && isBinaryAnswer(body)) return kBinaryAnswerType;
    return body.size() >= kCompressFrom ? kJsonCompressible : kJson;
}

AnswerForm answerFormFor(const httplib::Request& req) {
    return acceptsBinaryAnswer(req.get_header_value("Accept")) ? AnswerForm::Binary : AnswerForm::Json;
}

bool sameSecret(const std::string& a, const std::string& b) {
    // Compare in time that does not depend on where the texts differ.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

// The user and password of a Basic authorization header; nullopt when absent or malformed.
std::optional<std::pair<std::string, std::string>> basicCredentials(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    const std::string prefix = "Basic ";
    if (h.size() <= prefix.size() || h.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(h.substr(prefix.size())));
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0) return std::nullopt;
    return std::make_pair(decoded.left(colon).toStdString(), decoded.mid(colon + 1).toStdString());
}

std::mutex logMutex;

void logRequest(const std::string& peer, const std::string& method, double ms, int status,
                const QString& code) {
    std::lock_guard lock(logMutex);
    std::fprintf(
        stdout, "%s %s %s %.1fms %d%s%s\n",
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8().constData(),
        peer.c_str(), method.c_str(), ms, status,
        code.isEmpty() ? "" : " result=", code.toUtf8().constData());
    std::fflush(stdout);
}

void sendError(httplib::Response& res, int status, const QString& text) {
    res.status = status;
    const QByteArray body = encodeError(text);
    res.set_content(body.constData(), size_t(body.size()), kJson);
}

} // namespace

struct HttpServer::Impl {
    Impl(const Dispatcher& d, HttpOptions o) : dispatcher(d), options(std::move(o)) {}
    const Dispatcher& dispatcher;
    HttpOptions options;
    httplib::Server server;
    int port = 0;
};

HttpServer::HttpServer(const Dispatcher& dispatcher, HttpOptions options)
    : impl_(std::make_unique<Impl>(dispatcher, std::move(options))) {
    auto& s = impl_->server;
    const int threads = std::max(2, impl_->options.threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    s.set_payload_max_length(size_t(impl_->options.maxBodyBytes));
    s.set_keep_alive_max_count(1000);
    s.set_tcp_nodelay(true);
    s.set_keep_alive_timeout(5); // also how long a stop waits for idle connections
    s.set_read_timeout(60, 0);

    const std::string expectedPassword = impl_->options.password.toStdString();
    s.Post(
        R"(/datasnap/rest/TServerMethods1/([A-Za-z0-9_]+))",
        [this, expectedPassword](const httplib::Request& req, httplib::Response& res) {
            const auto started = std::chrono::steady_clock::now();
            const std::string method = req.matches[1];
            const auto creds = basicCredentials(req);
            Reply reply;
            if (!creds || !sameSecret(creds->second, expectedPassword)) {
                reply = {401, encodeError(QStringLiteral("服务器连接密码错误，拒绝访问。")), {}};
                res.set_header("WWW-Authenticate", "Basic realm=\"member server\"");
            } else {
                reply = impl_->dispatcher.call(method, QString::fromStdString(creds->first),
                                               QByteArray::fromStdString(req.body), answerFormFor(req));
            }
            res.status = reply.status;
            res.set_content(reply.body.constData(), size_t(reply.body.size()),
                            contentTypeFor(reply.body, reply.status));
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            logRequest(req.remote_addr, method, ms, reply.status, reply.resultCode);
        });
    // Anything else: a JSON error body too.
    s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return; // already answered by the handler above
        QString text;
        switch (res.status) {
        case 404:
            text = QStringLiteral("未知的地址：%1").arg(QString::fromStdString(req.path));
            break;
        case 413:
            text = QStringLiteral("请求数据过大。");
            break;
        case 405:
            text = QStringLiteral("只接受 POST 请求。");
            break;
        default:
            text = QStringLiteral("请求无法处理（HTTP %1）。").arg(res.status);
        }
        sendError(res, res.status, text);
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        QString text = QStringLiteral("服务器内部错误");
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            text += QStringLiteral("：") + QString::fromUtf8(e.what());
        } catch (...) {
        }
        sendError(res, 500, text);
    });
}

HttpServer::~HttpServer() = default;

int HttpServer::bind() {
    const std::string host = impl_->options.address.toStdString();
    if (impl_->options.port == 0) {
        impl_->port = impl_->server.bind_to_any_port(host);
    } else if (impl_->server.bind_to_port(host, impl_->options.port)) {
        impl_->port = impl_->options.port;
    } else {
        impl_->port = -1;
    }
    if (impl_->port <= 0)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(impl_->options.port));
    return impl_->port;
}

void HttpServer::run() {
    impl_->server.listen_after_bind();
}

void HttpServer::stop() {
    impl_->server.stop();
}

} // namespace vs::server

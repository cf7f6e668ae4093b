#include "server/http/httpserver.h"

#include "common/binarywire.h"
#include "server/http/bodycoding.h"
#include "server/http/passwordbrake.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <QDateTime>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

namespace vs::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view kMethodPath = "/datasnap/rest/TServerMethods1/";
constexpr const char* kJson = "application/json; charset=utf-8";
// Large JSON answers go compressed to a client that accepts gzip, with the plain type; small ones
// are not worth it and keep the charset parameter.
constexpr const char* kJsonCompressible = "application/json";
constexpr size_t kCompressFrom = 16 * 1024;
constexpr size_t kHeaderLimit = 16 * 1024;
// A connection closed without reading the request body first takes in (and throws away) at most
// this much of it, so that the peer sees the answer instead of a reset.
constexpr size_t kLingerBytes = 64 * 1024 * 1024;
constexpr int kIoThreads = 2;

const QString& wrongPasswordText() {
    static const QString text = QStringLiteral("服务器连接密码错误，拒绝访问。");
    return text;
}

bool sameSecret(std::string_view a, std::string_view b) {
    // Compare in time that does not depend on where the texts differ.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

struct Credentials {
    std::string user;
    std::string password;
};

// The user and password of a Basic authorization header; nullopt when absent or malformed.
std::optional<Credentials> basicCredentials(std::string_view header) {
    constexpr std::string_view prefix = "Basic ";
    if (header.size() <= prefix.size() || header.substr(0, prefix.size()) != prefix) return std::nullopt;
    const QByteArray decoded = QByteArray::fromBase64(
        QByteArray(header.data() + prefix.size(), qsizetype(header.size() - prefix.size())));
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0) return std::nullopt;
    return Credentials{decoded.left(colon).toStdString(), decoded.mid(colon + 1).toStdString()};
}

// The remote method a target names, or nullopt when it is not a method's address.
std::optional<std::string> methodOf(std::string_view path) {
    if (path.substr(0, kMethodPath.size()) != kMethodPath) return std::nullopt;
    const std::string_view name = path.substr(kMethodPath.size());
    const bool wellFormed = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    return wellFormed ? std::optional<std::string>(name) : std::nullopt;
}

std::string_view pathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

std::mutex logMutex;

void logLine(const std::string& line) {
    std::lock_guard lock(logMutex);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

std::string_view textOf(beast::string_view s) {
    return {s.data(), s.size()};
}

void logRequest(const std::string& peer, const std::string& method, Clock::time_point started, int status,
                const QString& code) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    char line[512];
    std::snprintf(
        line, sizeof line, "%s %s %s %.1fms %d%s%s\n",
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8().constData(),
        peer.c_str(), method.c_str(), ms, status,
        code.isEmpty() ? "" : " result=", code.toUtf8().constData());
    logLine(line);
}

// An answer ready to be written.
struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = kJson;
    bool gzipped = false;
    bool challenge = false; // WWW-Authenticate
    bool close = false;     // the connection ends after it (its request body was not read)
};

Answer errorAnswer(int status, const QString& text, bool close = false) {
    const QByteArray body = encodeError(text);
    Answer a;
    a.status = status;
    a.body = body.toStdString();
    a.close = close;
    return a;
}

Answer wrongPasswordAnswer(bool close) {
    Answer a = errorAnswer(401, wrongPasswordText(), close);
    a.challenge = true;
    return a;
}

// A complete request as the workers take it.
struct Call {
    std::string method;
    std::string user;
    std::string body;
    ContentCoding coding = ContentCoding::Identity;
    AnswerForm form = AnswerForm::Json;
    bool gzipOk = false;
    std::string peer;
    Clock::time_point started;
};

// Raises the soft limit of open files to the hard one: every connection is a file.
void raiseOpenFileLimit(int maxConnections) {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    if (lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    // The database, the log and the listening socket need some files too.
    const rlim_t needed = rlim_t(maxConnections) + 64;
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < needed)
        logLine("open file limit is " + std::to_string(lim.rlim_max) + ", below the " +
                std::to_string(needed) + " that " + std::to_string(maxConnections) +
                " connections need; raise it (ulimit -n)\n");
}

void loadTls(ssl::context& ctx, const TlsFiles& files) {
    SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_2_VERSION);
    ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                    ssl::context::single_dh_use);
    const std::string cert = files.certificate.toStdString();
    const std::string key = files.key.isEmpty() ? cert : files.key.toStdString();
    beast::error_code ec;
    ctx.use_certificate_chain_file(cert, ec);
    if (ec) throw std::runtime_error("cannot use the TLS certificate " + cert + ": " + ec.message());
    ctx.use_private_key_file(key, ssl::context::pem, ec);
    if (ec) throw std::runtime_error("cannot use the TLS key " + key + ": " + ec.message());
    if (SSL_CTX_check_private_key(ctx.native_handle()) != 1)
        throw std::runtime_error("the TLS key " + key + " does not belong to the certificate " + cert);
}

// What every connection shares: the options, the workers, the brake, the count of connections.
struct Front {
    Front(const Dispatcher& d, HttpOptions o)
        : dispatcher(d), options(std::move(o)), expectedPassword(options.password.toStdString()) {}

    const Dispatcher& dispatcher;
    HttpOptions options;
    std::string expectedPassword;
    PasswordBrake brake;

    std::optional<ssl::context> tls; // outlives the connections
    std::mutex ioMutex;              // stop() against the end of run()
    std::unique_ptr<asio::io_context> io = std::make_unique<asio::io_context>(kIoThreads);
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::strand<asio::io_context::executor_type>> acceptStrand;
    std::unique_ptr<asio::thread_pool> workers;
    std::optional<asio::steady_timer> acceptRetry;
    int port = 0;
    int openConnections = 0; // on acceptStrand
    bool acceptPaused = false;
    std::atomic<bool> stopping{false};

    auto headerTimeout() const { return std::chrono::milliseconds(std::max(1, options.headerTimeoutMs)); }
    auto idleTimeout() const { return std::chrono::milliseconds(std::max(1, options.idleTimeoutMs)); }
    bool passwordRight(const std::optional<Credentials>& c) const {
        return c && sameSecret(c->password, expectedPassword);
    }

    void accept();
    void onAccepted(beast::error_code ec, tcp::socket socket);
    void connectionClosed();
    // Runs a call on a worker: decodes its body, calls the dispatcher, encodes the answer.
    Answer answer(Call& call) const;
    // answer(), or a 500 that says what went wrong.
    Answer answerOrExplain(Call& call) const;
};

// An error of the HTTP parser (not of the connection): the request itself is wrong. A message cut
// short by the peer closing is the connection's end, not a fault of the request.
bool isMalformed(const beast::error_code& ec) {
    return ec.category() == make_error_code(http::error::bad_target).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

beast::tcp_stream& tcpOf(beast::tcp_stream& s) {
    return s;
}
beast::tcp_stream& tcpOf(beast::ssl_stream<beast::tcp_stream>& s) {
    return s.next_layer();
}

// One connection: reads a request's header, checks it, reads its body, hands the call to a
// worker and writes the answer; then waits for the next request. Everything but the worker's
// part runs on the connection's strand.
template <class Stream> class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    template <class... StreamArgs>
    Connection(Front& server, std::string peer, StreamArgs&&... streamArgs)
        : server_(server), stream_(std::forward<StreamArgs>(streamArgs)...), peer_(std::move(peer)),
          brakeTimer_(stream_.get_executor()) {}

    ~Connection() {
        if (server_.stopping) return;
        asio::post(*server_.acceptStrand, [&server = server_] { server.connectionClosed(); });
    }

    void start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            readHeader();
        } else {
            tcpOf(stream_).expires_after(server_.headerTimeout());
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->readHeader(Deadline::Keep);
                                    });
        }
    }

private:
    // Between two requests: the idle deadline until the next one starts.
    void awaitNextRequest() {
        if (buffer_.size() > 0) return readHeader();
        tcpOf(stream_).expires_after(server_.idleTimeout());
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec) return;
                                    self->buffer_.commit(n);
                                    self->readHeader();
                                });
    }

    // The first request of a TLS connection shares its deadline with the handshake.
    enum class Deadline { Fresh, Keep };

    void readHeader(Deadline deadline = Deadline::Fresh) {
        header_.emplace();
        header_->body_limit(boost::none); // the declared length is checked against the options
        header_->header_limit(kHeaderLimit);
        if (deadline == Deadline::Fresh) tcpOf(stream_).expires_after(server_.headerTimeout());
        http::async_read_header(
            stream_, buffer_, *header_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        // A peer that went away or took too long hears nothing; a malformed header gets its reason.
        if (ec && !isMalformed(ec)) return;
        if (ec)
            return write(errorAnswer(
                400, QStringLiteral("请求无法处理（%1）。").arg(QString::fromStdString(ec.message())), true));
        started_ = Clock::now();
        const auto& req = header_->get();
        version_ = req.version();
        keepAlive_ = req.keep_alive();
        const std::string_view path = pathOf(std::string_view(req.target().data(), req.target().size()));
        const auto method = methodOf(path);
        const bool hasBody = header_->chunked() || header_->content_length().value_or(0) > 0;
        if (!method)
            return write(errorAnswer(
                404,
                QStringLiteral("未知的地址：%1").arg(QString::fromUtf8(path.data(), qsizetype(path.size()))),
                hasBody));
        if (req.method() != http::verb::post)
            return write(errorAnswer(405, QStringLiteral("只接受 POST 请求。"), hasBody));
        method_ = *method;
        const auto creds = basicCredentials(textOf(req[http::field::authorization]));
        if (!server_.passwordRight(creds)) return refuse(hasBody);
        if (std::int64_t(header_->content_length().value_or(0)) > server_.options.maxBodyBytes)
            return finish(errorAnswer(413, QStringLiteral("请求数据过大。"), true));
        const auto coding = contentCodingFrom(textOf(req[http::field::content_encoding]));
        if (coding == ContentCoding::Unknown)
            return finish(errorAnswer(415, QStringLiteral("不支持的请求数据编码。"), hasBody));
        call_ = Call{method_,
                     creds->user,
                     {},
                     coding,
                     acceptsBinaryAnswer(textOf(req[http::field::accept])) ? AnswerForm::Binary
                                                                           : AnswerForm::Json,
                     acceptsGzip(textOf(req[http::field::accept_encoding])),
                     peer_,
                     started_};
        if (beast::iequals(req[http::field::expect], "100-continue")) return sendContinue();
        readBody();
    }

    // A wrong or missing password: answered without reading the body, after a pause when the
    // peer has been guessing.
    void refuse(bool hasBody) {
        const auto delay = server_.brake.refused(peer_, Clock::now());
        if (!delay) {
            logRequest(peer_, method_, started_, 401, QStringLiteral("dropped"));
            return close();
        }
        if (delay->count() == 0) return finish(wrongPasswordAnswer(hasBody));
        brakeTimer_.expires_after(*delay);
        brakeTimer_.async_wait([self = this->shared_from_this(), hasBody](beast::error_code ec) {
            if (!ec) self->finish(wrongPasswordAnswer(hasBody));
        });
    }

    void sendContinue() {
        auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, version_);
        tcpOf(stream_).expires_after(server_.headerTimeout());
        http::async_write(stream_, *interim,
                          [self = this->shared_from_this(), interim](beast::error_code ec, size_t) {
                              if (!ec) self->readBody();
                          });
    }

    void readBody() {
        body_.emplace(std::move(*header_));
        header_.reset();
        body_->body_limit(std::uint64_t(server_.options.maxBodyBytes));
        tcpOf(stream_).expires_after(server_.headerTimeout());
        http::async_read(
            stream_, buffer_, *body_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
    }

    void onBody(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return finish(errorAnswer(413, QStringLiteral("请求数据过大。"), true));
        if (ec && !isMalformed(ec)) return;
        if (ec)
            return finish(errorAnswer(
                400, QStringLiteral("请求无法处理（%1）。").arg(QString::fromStdString(ec.message())), true));
        call_.body = std::move(body_->get().body());
        body_.reset();
        tcpOf(stream_).expires_never(); // the worker may take its time; the answer has its own deadline
        asio::post(*server_.workers, [self = this->shared_from_this()] {
            Answer a = self->server_.answerOrExplain(self->call_);
            asio::post(self->stream_.get_executor(),
                       [self, a = std::move(a)]() mutable { self->write(std::move(a)); });
        });
    }

    // An answer decided here on the connection: logged like the worker's answers.
    void finish(Answer a) {
        logRequest(peer_, method_, started_, a.status, {});
        write(std::move(a));
    }

    void write(Answer a) {
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(a.status),
                                                                       version_ ? version_ : 11);
        res->set(http::field::content_type, a.contentType);
        if (a.gzipped) res->set(http::field::content_encoding, "gzip");
        if (a.challenge) res->set(http::field::www_authenticate, "Basic realm=\"member server\"");
        res->body() = std::move(a.body);
        res->keep_alive(keepAlive_ && !a.close);
        res->prepare_payload();
        const bool lingering = a.close;
        tcpOf(stream_).expires_after(server_.headerTimeout());
        http::async_write(stream_, *res,
                          [self = this->shared_from_this(), res, lingering](beast::error_code ec, size_t) {
                              if (ec) return;
                              if (lingering) return self->lingerAndClose();
                              if (res->need_eof()) return self->close();
                              self->awaitNextRequest();
                          });
    }

    // The request's body was not read: say nothing more, take in what the peer is still sending
    // (thrown away, up to a bound and the header deadline) so that it reads the answer, then close.
    void lingerAndClose() {
        beast::error_code ignored;
        tcpOf(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
        buffer_.clear();
        drainBuffer_ = std::make_unique<std::array<char, 16 * 1024>>();
        tcpOf(stream_).expires_after(server_.headerTimeout());
        drain();
    }

    void drain() {
        tcpOf(stream_).async_read_some( // through the stream: its deadline holds
            asio::buffer(*drainBuffer_), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                self->drained_ += n;
                if (!ec && self->drained_ < kLingerBytes) self->drain();
            });
    }

    void close() {
        beast::error_code ignored;
        tcpOf(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        tcpOf(stream_).close();
    }

    Front& server_;
    Stream stream_;
    std::string peer_;
    asio::steady_timer brakeTimer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> header_;
    std::optional<http::request_parser<http::string_body>> body_;
    Call call_;
    std::string method_;
    Clock::time_point started_ = Clock::now();
    unsigned version_ = 11;
    bool keepAlive_ = true;
    std::unique_ptr<std::array<char, 16 * 1024>> drainBuffer_; // only while lingering
    size_t drained_ = 0;
};

Answer Front::answer(Call& call) const {
    Reply reply;
    std::string decoded;
    // A plain body was limited while it was read: it goes as it is.
    const DecodeResult decoding = call.coding == ContentCoding::Identity
                                      ? (decoded = std::move(call.body), DecodeResult::Ok)
                                      : decodeBody(call.body, call.coding, options.maxBodyBytes, decoded);
    switch (decoding) {
    case DecodeResult::TooLarge:
        reply = {413, encodeError(QStringLiteral("请求数据过大。")), {}};
        break;
    case DecodeResult::Broken:
        reply = {400, encodeError(QStringLiteral("请求数据的压缩格式有误。")), {}};
        break;
    case DecodeResult::Ok:
        call.body.clear();
        call.body.shrink_to_fit();
        try {
            reply = dispatcher.call(call.method, QString::fromStdString(call.user),
                                    QByteArray::fromStdString(decoded), call.form);
        } catch (const std::exception& e) {
            reply = {500, encodeError(QStringLiteral("服务器内部错误：") + QString::fromUtf8(e.what())), {}};
        }
        break;
    }
    Answer a;
    a.status = reply.status;
    a.body = reply.body.toStdString();
    // A binary answer (asked for by the client) goes as it is: it is already compact.
    if (reply.status == 200 && isBinaryAnswer(reply.body)) {
        a.contentType = kBinaryAnswerType;
    } else if (a.body.size() >= kCompressFrom) {
        a.contentType = kJsonCompressible;
        if (call.gzipOk) {
            a.body = gzipEncode(a.body);
            a.gzipped = true;
        }
    }
    logRequest(call.peer, call.method, call.started, reply.status, reply.resultCode);
    return a;
}

Answer Front::answerOrExplain(Call& call) const {
    try {
        return answer(call);
    } catch (const std::exception& e) {
        logRequest(call.peer, call.method, call.started, 500, {});
        return errorAnswer(500, QStringLiteral("服务器内部错误：") + QString::fromUtf8(e.what()));
    }
}

void Front::accept() {
    acceptor->async_accept(asio::make_strand(*io),
                           asio::bind_executor(*acceptStrand, [this](beast::error_code ec, tcp::socket s) {
                               onAccepted(ec, std::move(s));
                           }));
}

void Front::onAccepted(beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || stopping) return;
    if (ec) {
        // Out of files, most likely: try again a little later instead of spinning.
        acceptRetry->expires_after(std::chrono::milliseconds(100));
        acceptRetry->async_wait(asio::bind_executor(*acceptStrand, [this](beast::error_code e) {
            if (!e) accept();
        }));
        return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const auto remote = socket.remote_endpoint(ignored);
    std::string peer = remote.address().to_string();
    ++openConnections;
    if (tls)
        std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(peer),
                                                                           std::move(socket), *tls)
            ->start();
    else
        std::make_shared<Connection<beast::tcp_stream>>(*this, std::move(peer), std::move(socket))->start();
    if (openConnections >= options.maxConnections) {
        acceptPaused = true; // the rest wait in the listen queue until a connection closes
        return;
    }
    accept();
}

void Front::connectionClosed() {
    --openConnections;
    if (acceptPaused && openConnections < options.maxConnections && !stopping) {
        acceptPaused = false;
        accept();
    }
}

} // namespace

struct HttpServer::Impl : Front {
    using Front::Front;
};

HttpServer::HttpServer(const Dispatcher& dispatcher, HttpOptions options)
    : impl_(std::make_unique<Impl>(dispatcher, std::move(options))) {}

HttpServer::~HttpServer() {
    impl_->stopping = true;
}

int HttpServer::bind() {
    Impl& s = *impl_;
    raiseOpenFileLimit(s.options.maxConnections);
    if (s.options.tls.enabled()) {
        s.tls.emplace(ssl::context::tls_server);
        loadTls(*s.tls, s.options.tls);
    }
    const std::string host = s.options.address.toStdString();
    try {
        const tcp::endpoint at(asio::ip::make_address(host), asio::ip::port_type(s.options.port));
        s.acceptor.emplace(*s.io);
        s.acceptor->open(at.protocol());
        s.acceptor->set_option(asio::socket_base::reuse_address(true));
        s.acceptor->bind(at);
        s.acceptor->listen(asio::socket_base::max_listen_connections);
        s.port = s.acceptor->local_endpoint().port();
    } catch (const std::exception& e) {
        s.acceptor.reset();
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(s.options.port) + ": " +
                                 e.what());
    }
    return s.port;
}

void HttpServer::run() {
    Impl& s = *impl_;
    if (!s.acceptor) throw std::logic_error("HttpServer::run before bind");
    s.workers = std::make_unique<asio::thread_pool>(size_t(std::max(1, s.options.threads)));
    s.acceptStrand.emplace(asio::make_strand(*s.io));
    s.acceptRetry.emplace(*s.acceptStrand);
    asio::post(*s.acceptStrand, [&s] { s.accept(); });
    // A failure inside the I/O loop stops the front and comes out of run() after the clean-up.
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto runIo = [&] {
        try {
            s.io->run();
        } catch (...) {
            std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
            s.io->stop();
        }
    };
    std::thread second(runIo);
    runIo();
    second.join();
    // Stopped: the workers finish the calls they run, then every connection closes.
    s.stopping = true;
    s.workers->stop();
    s.workers->join();
    s.workers.reset();
    {
        std::lock_guard lock(s.ioMutex);
        s.acceptRetry.reset();
        s.acceptor.reset();
        s.acceptStrand.reset();
        s.io.reset(); // the connections it still holds close here
    }
    if (failure) std::rethrow_exception(failure);
}

void HttpServer::stop() {
    std::lock_guard lock(impl_->ioMutex);
    impl_->stopping = true;
    if (impl_->io) impl_->io->stop();
}

} // namespace vs::server

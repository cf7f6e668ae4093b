#pragma once
// The member server's HTTP front: POST /datasnap/rest/TServerMethods1/<Method>, HTTP Basic
// authentication (user = the client instance, password = server_password), JSON bodies; answers
// in the compact binary form (common/binarywire.h) to a caller whose Accept header asks for it.

#include "server/core/dispatcher.h"

#include <QString>
#include <functional>
#include <memory>

namespace vs::server {

// The certificate chain and private key (PEM files) of a server that speaks TLS; both empty for
// plain HTTP.
struct TlsFiles {
    QString certificate;
    QString key;
    bool enabled() const { return !certificate.isEmpty(); }
};

struct HttpOptions {
    QString address = QStringLiteral("127.0.0.1");
    int port = 8080; // 0 picks a free port
    QString password;
    int threads = 8;                        // workers that run remote methods (database work)
    qint64 maxBodyBytes = 32 * 1024 * 1024; // a request body after decoding (gzip)
    int headerTimeoutMs = 10000;            // a request's header and body must arrive within this
    int idleTimeoutMs = 60000;              // an idle keep-alive connection is closed after this
    int maxConnections = 4096;              // open connections; more wait in the listen queue
    TlsFiles tls;
};

class HttpServer {
public:
    HttpServer(const Dispatcher& dispatcher, HttpOptions options);
    ~HttpServer();

    // Binds the socket; returns the port bound (throws std::runtime_error when it cannot).
    int bind();
    // Serves until stop() is called (from any thread).
    void run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vs::server

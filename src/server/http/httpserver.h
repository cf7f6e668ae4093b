#pragma once
// The member server's HTTP front: POST /datasnap/rest/TServerMethods1/<Method>, HTTP Basic
// authentication (user = the client instance, password = server_password), JSON bodies; answers
// in the compact binary form (common/binarywire.h) to a caller whose Accept header asks for it.

#include "server/core/dispatcher.h"

#include <QString>
#include <functional>
#include <memory>

namespace vs::server {

struct HttpOptions {
    QString address = QStringLiteral("127.0.0.1");
    int port = 8080; // 0 picks a free port
    QString password;
    int threads = 8;
    qint64 maxBodyBytes = 32 * 1024 * 1024;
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

// The HTTP front's own settings, on a front run in this process: late headers and idle links are
// closed, connections past the most allowed wait until one closes, and stop() ends everything.

#include "server/core/dispatcher.h"
#include "server/core/sessions.h"
#include "server/http/httpserver.h"
#include "server/methods/methods.h"
#include "server/storage/database.h"

#include "rawhttp.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace vs;
using namespace std::chrono_literals;
using test::RawConnection;

namespace {

// An EchoString body with the single parameter "x".
const std::string kEcho = R"({"_parameters":["x"]})";

// A shop database, the remote methods and a front serving them on a free loopback port.
class FrontInProcess {
public:
    // Members are built in declaration order: the temporary directory before the database file
    // inside it, and the database, method table and sessions before the dispatcher that uses them.
    explicit FrontInProcess(server::HttpOptions options)
        : database_({db::Backend::SQLite,
                     QDir(dir_.path()).filePath(QStringLiteral("shop.db")).toStdString(),
                     {},
                     2}),
          methods_(server::buildMethodTable()), dispatcher_(database_, methods_, sessions_) {
        if (!database_.prepare()) throw std::runtime_error("shop database not prepared");
        // Port 0 lets bind() pick a free loopback port and return it; the password is the same for
        // every front made here.
        options.port = 0;
        options.password = QStringLiteral("Varnel");
        http_ = std::make_unique<server::HttpServer>(dispatcher_, options);
        port_ = http_->bind();
        // run() blocks, so it runs on its own thread until stop().
        thread_ = std::thread([this] { http_->run(); });
    }
    // Joining in the destructor keeps the serving thread from outliving http_ and the dispatcher.
    ~FrontInProcess() { stop(); }
    void stop() {
        // After a first stop the thread is no longer joinable, so a test may call stop() and the
        // destructor's second call does nothing.
        if (!thread_.joinable()) return;
        http_->stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    QTemporaryDir dir_;
    db::Database database_;
    server::MethodTable methods_;
    server::Sessions sessions_;
    server::Dispatcher dispatcher_;
    std::unique_ptr<server::HttpServer> http_;
    std::thread thread_;
    int port_ = 0;
};

// True only when an answer with status 200 arrives within wait.
bool answersEcho(RawConnection& c, std::chrono::milliseconds wait = 10s) {
    c.send(test::withLength("EchoString", kEcho));
    return test::statusOf(c.readAnswer(wait)) == 200;
}

server::HttpOptions options(int headerMs, int idleMs, int maxConnections) {
    server::HttpOptions o;
    o.headerTimeoutMs = headerMs;
    o.idleTimeoutMs = idleMs;
    o.maxConnections = maxConnections;
    o.threads = 2;
    return o;
}

} // namespace

TEST(HttpDeadlines, LateHeadersAndIdleLinksAreClosed) {
    // Headers must arrive within 300 ms, and a link may idle 600 ms. silent sends nothing, partial
    // sends half a request line, lateBody sends a head promising 100 bytes followed by only a few,
    // and idle sends one whole request and then nothing.
    FrontInProcess front(options(300, 600, 100));
    RawConnection silent(front.port()), partial(front.port()), lateBody(front.port()), idle(front.port());
    partial.send("POST /datasnap/rest/TServer");
    lateBody.send(test::requestHead("EchoString", "Content-Length: 100\r\n") + "{\"_param");
    ASSERT_TRUE(answersEcho(idle));
    for (auto* c : {&silent, &partial, &lateBody, &idle})
        EXPECT_TRUE(c->closedByServer(10s));
    // After those closings the front still serves a new connection.
    RawConnection fresh(front.port());
    EXPECT_TRUE(answersEcho(fresh));
}

TEST(HttpDeadlines, ConnectionsPastTheMostAllowedWaitForOneToClose) {
    // The timeouts are far longer than the test, so only the limit of three connections decides.
    FrontInProcess front(options(10000, 60000, 3));
    auto open = test::openConnections(front.port(), 3);
    for (auto& c : open)
        ASSERT_TRUE(answersEcho(c));
    RawConnection fourth(front.port()); // taken by the system, not yet by the server
    fourth.send(test::withLength("EchoString", kEcho));
    // No answer arrives within 500 ms while three connections are held.
    EXPECT_EQ(fourth.readAnswer(500ms), "");
    // Dropping one held connection frees a place, and the waiting request is then answered.
    open.pop_back();
    EXPECT_EQ(test::statusOf(fourth.readAnswer(10s)), 200);
    for (auto& c : open)
        EXPECT_TRUE(answersEcho(c));
}

TEST(HttpDeadlines, StopClosesOpenConnections) {
    // Twenty connections stay below the limit of 100.
    FrontInProcess front(options(10000, 60000, 100));
    auto open = test::openConnections(front.port(), 20);
    for (auto& c : open)
        ASSERT_TRUE(answersEcho(c));
    RawConnection partial(front.port());
    partial.send("POST /data");
    // stop() must close both the answered connections and the one with an unfinished request.
    front.stop();
    for (auto& c : open)
        EXPECT_TRUE(c.closedByServer(5s));
    EXPECT_TRUE(partial.closedByServer(5s));
}

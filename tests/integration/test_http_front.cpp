// The server's HTTP front under many connections and hostile peers: idle and trickling
// connections do not hold up a counter's call, request bodies are limited after decoding, a
// wrong password is refused before the body is read and slows its peer down, and TLS.

#include "rawhttp.h"
#include "serverprocess.h"

#include <httplib.h>

#include "deflated.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>
#include <thread>

using namespace vs::test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The JSON body of an EchoString call and the answer it must get back, with the same string in a
// result array.
const std::string kEcho = R"({"_parameters":["你好"]})";
const std::string kEchoAnswer = R"({"result":["你好"]})";
constexpr std::int64_t kBodyLimit = 32 * 1024 * 1024; // the server's default

// In zlib's windowBits convention, 15 is a 32 KB window. Adding 16 asks for a gzip header and
// trailer instead of a zlib one.
std::string gzip(const std::string& data) {
    return vs::test::deflated(data, 15 + 16);
}

// An echo call whose decoded body is `size` bytes, nearly all of them in one string.
std::string echoOfSize(size_t size) {
    // The head is 17 bytes and the tail 3, so size must be at least 20. For example, size 1000
    // gives 980 x's, and the echo answer repeats them.
    const std::string head = R"({"_parameters":[")", tail = "\"]}";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// A new client per call, with basic auth and a 20 s read timeout. The Result is false when no HTTP
// answer arrived.
httplib::Result echo(int port, const std::string& password = "Varnel") {
    httplib::Client c("127.0.0.1", port);
    c.set_basic_auth("Varnel-TEST", password);
    c.set_read_timeout(20, 0);
    return c.Post((kMethodPath + "EchoString").c_str(), kEcho, "application/json");
}

// The peak resident memory of a process, in kB.
long peakResidentKb(qint64 pid) {
    // Linux-only. The VmHWM line of /proc/<pid>/status is the peak resident set, in kB. mid(6)
    // skips the key, and -1 means the value could not be read.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// This test process opens a thousand sockets too.
void raiseOpenFileLimit() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // Raises the soft limit to the hard limit; 1000 client sockets exceed common defaults.
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
}

} // namespace

TEST(HttpFront, IdleAndTricklingConnectionsDoNotHoldUpANewCall) {
    raiseOpenFileLimit();
    ServerProcess server;
    // 200 counters that called once and keep their link open ...
    auto idle = openConnections(server.port(), 200);
    for (auto& c : idle)
        ASSERT_TRUE(c.send(withLength("EchoString", kEcho)));
    for (auto& c : idle)
        ASSERT_EQ(statusOf(c.readAnswer()), 200);
    // ... and 50 peers that send their header one byte every two seconds.
    auto slow = openConnections(server.port(), 50);
    std::atomic<bool> done{false};
    // The thread sends one byte of the head to every slow connection, then waits 2 s in 100 ms
    // steps so that setting done stops it quickly.
    std::thread trickle([&] {
        // The declared 2-byte body never arrives, because the head is never completed.
        const std::string head = requestHead("EchoString", "Content-Length: 2\r\n");
        for (size_t i = 0; !done && i < head.size(); ++i) {
            for (auto& c : slow)
                c.send(head.substr(i, 1));
            for (int t = 0; t < 20 && !done; ++t)
                std::this_thread::sleep_for(100ms);
        }
    });
    // Gives the slow peers time to start before the calls are timed.
    std::this_thread::sleep_for(500ms);
    std::chrono::duration<double, std::milli> slowest{0};
    for (int i = 0; i < 5; ++i) {
        const auto started = Clock::now();
        const auto r = echo(server.port());
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - started));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, kEchoAnswer);
    }
    done = true;
    trickle.join();
    std::cout << "new call with 200 idle + 50 slow connections: slowest of 5 " << slowest.count() << " ms\n";
    EXPECT_LT(slowest, 5s); // sanity only: a starved front made callers wait 30 s
    // The idle ones are still served on their open links; the slow ones are dropped when their
    // header is late.
    for (auto& c : idle)
        ASSERT_TRUE(c.send(withLength("EchoString", kEcho)));
    for (auto& c : idle)
        EXPECT_EQ(statusOf(c.readAnswer()), 200);
    // Adding the bool result counts the connections the server closed within 20 s. All 50 must go.
    int dropped = 0;
    for (auto& c : slow)
        dropped += c.closedByServer(20s);
    EXPECT_EQ(dropped, 50);
}

TEST(HttpFront, AThousandConnectionsAreAllServed) {
    raiseOpenFileLimit();
    ServerProcess server;
    auto all = openConnections(server.port(), 1000);
    // All 1000 send before any answer is read, so the server holds every request at once.
    for (auto& c : all)
        ASSERT_TRUE(c.send(withLength("EchoString", kEcho)));
    int answered = 0;
    for (auto& c : all) {
        const std::string a = c.readAnswer(30s);
        // An answer counts only with status 200 and the exact echo body.
        answered += statusOf(a) == 200 && bodyOf(a) == kEchoAnswer;
    }
    EXPECT_EQ(answered, 1000);
}

TEST(HttpFront, RequestBodiesAreLimitedAfterDecoding) {
    ServerProcess server;
    const std::string small = echoOfSize(1000);
    std::string broken = gzip(small);
    // Cutting the stream in half makes decoding fail, which must give 400 and not a hang.
    broken.resize(broken.size() / 2);
    // The compressed body is small, but it decodes to 4096 bytes past the limit. A 413 here shows
    // the limit is applied to decoded bytes.
    const std::string pastLimit = gzip(echoOfSize(size_t(kBodyLimit) + 4096));
    struct Case {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"gzip", withLength("EchoString", gzip(small), "Content-Encoding: gzip\r\n"), 200},
        {"deflate", withLength("EchoString", vs::test::deflated(small, 15), "Content-Encoding: deflate\r\n"),
         200},
        {"gzip decoded past the limit", withLength("EchoString", pastLimit, "Content-Encoding: gzip\r\n"),
         413},
        {"broken gzip", withLength("EchoString", broken, "Content-Encoding: gzip\r\n"), 400},
        {"unknown coding", withLength("EchoString", small, "Content-Encoding: br\r\n"), 415},
        {"declared length past the limit",
         requestHead("EchoString", "Content-Length: " + std::to_string(kBodyLimit + 1) + "\r\n"), 413},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh connection, so a refused request cannot affect the next one.
        RawConnection conn(server.port());
        conn.send(c.request);
        const std::string answer = conn.readAnswer();
        EXPECT_EQ(statusOf(answer), c.status) << c.what << "\n" << answer.substr(0, 300);
        if (c.status == 200) {
            // The 1000-byte call from echoOfSize must come back with its 980 x's.
            EXPECT_EQ(bodyOf(answer), R"({"result":[")" + std::string(small.size() - 20, 'x') + "\"]}")
                << c.what;
        } else {
            EXPECT_NE(bodyOf(answer).find("error"), std::string::npos) << c.what;
        }
    }
}

TEST(HttpFront, AChunkedBodyStopsAtTheLimit) {
    ServerProcess server;
    RawConnection conn(server.port());
    conn.send(requestHead("EchoString", "Transfer-Encoding: chunked\r\n"));
    // The size line is hex for 0x100000, so each chunk is 1 MB and 40 of them pass the 32 MB
    // limit.
    const std::string chunk = std::string("100000\r\n") + std::string(0x100000, 'x') + "\r\n";
    int sent = 0;
    // send fails once the server stops taking data, which ends the loop early.
    while (sent < 40 && conn.send(chunk))
        ++sent; // 40 MB, unless the server stops taking them
    conn.send("0\r\n\r\n");
    EXPECT_EQ(statusOf(conn.readAnswer()), 413);
    // A separate call afterwards shows the server still serves others.
    EXPECT_EQ(echo(server.port())->status, 200);
}

TEST(HttpFront, AWrongPasswordIsRefusedBeforeTheBodyIsRead) {
    ServerProcess server;
    // About 300 KB of gzip that would decode to 300 MB: 300 members of 1 MB of zeros each.
    const std::string member = gzip(std::string(1024 * 1024, '\0'));
    std::string bomb;
    for (int i = 0; i < 300; ++i)
        bomb += member;
    // The baseline is taken before the refused bodies are sent.
    const long before = peakResidentKb(server.pid());
    // Both a wrong and an empty password must get 401 with a Basic challenge.
    for (const std::string password : {"wrong!", ""}) {
        RawConnection conn(server.port());
        conn.send(withLength("EchoString", bomb, "Content-Encoding: gzip\r\n", password));
        const std::string answer = conn.readAnswer();
        EXPECT_EQ(statusOf(answer), 401);
        EXPECT_NE(answer.find("WWW-Authenticate: Basic"), std::string::npos);
    }
    // With "Expect: 100-continue" a wrong password hears no 100 before its refusal; a right one does.
    for (const auto& [password, first, then] :
         {std::tuple{"wrong!", 401, 0}, std::tuple{"Varnel", 100, 200}}) {
        RawConnection conn(server.port());
        conn.send(requestHead(
            "EchoString", "Expect: 100-continue\r\nContent-Length: " + std::to_string(kEcho.size()) + "\r\n",
            password));
        EXPECT_EQ(statusOf(conn.readAnswer()), first) << password;
        if (then == 0) continue;
        conn.send(kEcho);
        const std::string answer = conn.readAnswer();
        EXPECT_EQ(statusOf(answer), then);
        EXPECT_EQ(bodyOf(answer), kEchoAnswer);
    }
    const long after = peakResidentKb(server.pid());
    std::cout << "server peak resident memory: " << before << " kB before, " << after << " kB after\n";
    // The body would decode to 300 MB, so growth of under 64 MB shows it was never decoded.
    EXPECT_LT(after - before, 64 * 1024) << "the refused body was decoded";
}

TEST(HttpFront, OldClientsAndClosingRequestsAreAnswered) {
    ServerProcess server;
    // An HTTP/1.0 request and an explicit Connection: close must both be answered and then closed.
    for (const std::string& request :
         {"POST " + kMethodPath + "EchoString HTTP/1.0\r\nAuthorization: " + basic("Varnel") +
              "\r\nContent-Length: " + std::to_string(kEcho.size()) + "\r\n\r\n" + kEcho,
          withLength("EchoString", kEcho, "Connection: close\r\n")}) {
        RawConnection conn(server.port());
        conn.send(request);
        const std::string answer = conn.readAnswer();
        EXPECT_EQ(statusOf(answer), 200) << request;
        EXPECT_EQ(bodyOf(answer), kEchoAnswer);
        EXPECT_TRUE(conn.closedByServer());
    }
    RawConnection get(server.port());
    get.send("GET " + kMethodPath + "EchoString HTTP/1.1\r\nHost: x\r\n\r\n");
    // The method path accepts only POST, so a GET gets 405.
    EXPECT_EQ(statusOf(get.readAnswer()), 405);
}

TEST(HttpFront, AGuessingPeerIsSlowedButARightPasswordIsNot) {
    ServerProcess server;
    std::atomic<int> refusals{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> guessers;
    // Eight threads keep guessing passwords, and refusals counts the 401s they receive.
    for (int i = 0; i < 8; ++i)
        guessers.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", server.port());
            c.set_basic_auth("Varnel-TEST", "guess" + std::to_string(i));
            // The 3 s read timeout lets a delayed guesser notice done soon after it is set.
            c.set_read_timeout(3, 0);
            while (!done)
                if (auto r = c.Post((kMethodPath + "EchoString").c_str(), kEcho, "application/json");
                    r && r->status == 401)
                    ++refusals;
        });
    std::this_thread::sleep_for(3s);
    const int inThreeSeconds = refusals;
    const auto started = Clock::now();
    const auto right = echo(server.port());
    const auto rightTook = Clock::now() - started;
    done = true;
    for (auto& t : guessers)
        t.join();
    std::cout << "wrong passwords answered in 3 s: " << inThreeSeconds << "; a right one took "
              << std::chrono::duration<double, std::milli>(rightTook).count() << " ms meanwhile\n";
    EXPECT_GE(inThreeSeconds, 5);  // the first few are answered at once
    EXPECT_LE(inThreeSeconds, 30); // then a handful a second at most (unchecked: thousands)
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 200);
    EXPECT_LT(rightTook, 2s); // sanity only: never queued behind the guesses
}

namespace {

// A self-signed certificate for 127.0.0.1, made with the openssl command.
void makeCertificate(const QString& dir, const QString& name) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                   QDir(dir).filePath(name + QStringLiteral(".key")), QStringLiteral("-out"),
                   QDir(dir).filePath(name + QStringLiteral(".pem"))});
    // Waits up to 30 s. On a timeout or a nonzero exit the test throws with openssl's output.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a certificate: " + openssl.readAll().toStdString());
}

// Writes a settings file with the certificate and key paths. Because the two names can differ, a
// test can build mismatched pairs.
QString tlsSettings(const QString& dir, const QString& certificate, const QString& key) {
    const QString ini = QDir(dir).filePath(certificate + QStringLiteral(".ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the settings");
    f.write(QStringLiteral("[server]\ntls_certificate=%1\ntls_key=%2\n")
                .arg(QDir(dir).filePath(certificate + QStringLiteral(".pem")),
                     QDir(dir).filePath(key + QStringLiteral(".key")))
                .toUtf8());
    return ini;
}

} // namespace

TEST(HttpFront, TlsServesTheTrustedCertificateOnly) {
    QTemporaryDir dir;
    makeCertificate(dir.path(), QStringLiteral("shop"));
    // The second pair is a certificate the server does not use, for the negative checks.
    makeCertificate(dir.path(), QStringLiteral("other"));
    ServerProcess server({QStringLiteral("--config"),
                          tlsSettings(dir.path(), QStringLiteral("shop"), QStringLiteral("shop"))});

    auto callTrusting = [&](const QString& name) {
        httplib::SSLClient c("127.0.0.1", server.port());
        c.set_ca_cert_path(QDir(dir.path()).filePath(name + QStringLiteral(".pem")).toStdString().c_str());
        c.enable_server_certificate_verification(true);
        c.set_basic_auth("Varnel-TEST", "Varnel");
        c.set_read_timeout(5, 0);
        return c.Post((kMethodPath + "EchoString").c_str(), kEcho, "application/json");
    };
    const auto trusted = callTrusting(QStringLiteral("shop"));
    ASSERT_TRUE(trusted) << httplib::to_string(trusted.error());
    EXPECT_EQ(trusted->status, 200);
    EXPECT_EQ(trusted->body, kEchoAnswer);
    // Trusting the other certificate, the handshake fails verification, so no Result comes back.
    EXPECT_FALSE(callTrusting(QStringLiteral("other")));

    RawConnection plain(server.port());
    plain.send(withLength("EchoString", kEcho));
    // Plain HTTP on the TLS port gets no HTTP answer within 3 s.
    EXPECT_EQ(plain.readAnswer(3s), "");
}

TEST(HttpFront, TlsFilesThatDoNotFitStopTheStart) {
    QTemporaryDir dir;
    makeCertificate(dir.path(), QStringLiteral("shop"));
    makeCertificate(dir.path(), QStringLiteral("other"));
    struct Case {
        QString certificate, key;
        std::string said;
    } cases[] = {
        {QStringLiteral("missing"), QStringLiteral("shop"), "tls_certificate: cannot read"},
        {QStringLiteral("shop"), QStringLiteral("other"), "TLS key"},
    };
    for (const auto& c : cases) {
        try {
            // ServerProcess throws runtime_error when the server fails to start, so the line after
            // it runs only if the bad files were accepted.
            ServerProcess server({QStringLiteral("--config"), tlsSettings(dir.path(), c.certificate, c.key)});
            ADD_FAILURE() << "started with " << c.certificate.toStdString() << "/" << c.key.toStdString();
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            // The error text must name what was wrong with the files.
            EXPECT_NE(text.find(c.said), std::string::npos) << text;
        }
    }
}

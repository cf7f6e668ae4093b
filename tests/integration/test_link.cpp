// The link on a shop's network: the server's password from a file, the server refusing the
// well-known password on a network address, and the client's TLS checks of the server's
// certificate (a trusted signer or a pinned fingerprint) as the workstation's settings ask.

#include "proxy/servermethods.h"
#include "proxy/transport.h"
#include "serverprocess.h"
#include "shell/serverlink.h"
#include "shell/workstation.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace vs;
using namespace vs::client;
using vs::test::ServerProcess;

namespace {

const std::string kEchoPath = "/datasnap/rest/TServerMethods1/EchoString";
// callThrough compares the body byte for byte with this exact JSON.
constexpr const char* kEchoAnswer = R"({"result":["ok"]})";

void writeFile(const QString& path, const QByteArray& content) {
    // WriteOnly truncates, so each call replaces the file's whole content; the file is flushed and
    // closed when f goes out of scope.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.toStdString());
    f.write(content);
}

// Runs the openssl command line; its standard output.
QString openssl(const QStringList& args) {
    QProcess p;
    // Waits up to 60 s; a timeout or a nonzero exit throws with openssl's error output.
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + p.readAllStandardError().toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A self-signed certificate made out to 127.0.0.1, its key, and its SHA-256 fingerprint as
// "openssl x509 -fingerprint" prints it (AB:CD:...).
struct Certificate {
    QString certificate;
    QString key;
    QString fingerprint;
};

Certificate makeCertificate(const QString& folder, const QString& name) {
    Certificate c{QDir(folder).filePath(name + QStringLiteral(".pem")),
                  QDir(folder).filePath(name + QStringLiteral(".key")),
                  {}};
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days",
             "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", c.key,
             "-out", c.certificate});
    const QString printed = openssl({"x509", "-in", c.certificate, "-noout", "-fingerprint", "-sha256"});
    // Keeps the text after the first '=' without the trailing newline: "sha256
    // Fingerprint=AB:CD:..." gives "AB:CD:...".
    c.fingerprint = printed.section(u'=', 1).trimmed();
    return c;
}

// A stand-in for the member server (cpp-httplib's own server) that answers the echo method, over
// TLS with a certificate or in plain HTTP without one.
class EchoServer {
public:
    EchoServer() : server_(std::make_unique<httplib::Server>()) { start(); }
    explicit EchoServer(const Certificate& c)
        : server_(std::make_unique<httplib::SSLServer>(c.certificate.toUtf8().constData(),
                                                       c.key.toUtf8().constData())) {
        // is_valid() is false when the certificate or key did not load.
        if (!server_->is_valid())
            throw std::runtime_error("the TLS test server did not take its certificate");
        start();
    }
    ~EchoServer() {
        // stop() must come before join(), since the thread stays in listen_after_bind until the
        // server is stopped.
        server_->stop();
        thread_.join();
    }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    QString port() const { return QString::number(port_); }

private:
    void start() {
        // The handler is registered before binding. bind_to_any_port picks a free port on loopback
        // and returns it, so port() is known once the constructor returns, while listening goes on
        // in thread_.
        server_->Post(kEchoPath, [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kEchoAnswer, "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the test server could not bind");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A workstation folder with SysSetup.ini [user] holding the TLS keys; "trust/" holds the
// certificates a case may name.
class LinkTls : public ::testing::Test {
protected:
    // Two independent self-signed certificates, so each can serve as the wrong signer or the wrong
    // pin for the other; the workstation folder is set before any settings are read.
    LinkTls() {
        QDir(station_.path()).mkdir(QStringLiteral("trust"));
        const QString trust = QDir(station_.path()).filePath(QStringLiteral("trust"));
        ours_ = makeCertificate(trust, QStringLiteral("ours"));
        other_ = makeCertificate(trust, QStringLiteral("other"));
        setWorkstationDir(station_.path());
    }

    // The link to host:port with these [user] lines, made as the client makes it.
    LinkParams paramsWith(const QString& host, const QString& port, const QByteArray& userLines) const {
        // The ini file is rewritten for each case, so lines from an earlier case never carry over.
        writeFile(QDir(station_.path()).filePath(QStringLiteral("SysSetup.ini")), "[user]\n" + userLines);
        return linkParamsFor(host, port, QStringLiteral("Varnel-TEST"));
    }

    static QByteArray pinLine(const QString& fingerprint) {
        return "server_fingerprint=" + fingerprint.toUtf8() + "\n";
    }

    QTemporaryDir station_;
    Certificate ours_;
    Certificate other_;
};

// What a call ends in: an answer, a TLS refusal when the transport is made (the settings) or
// when it calls (the handshake or the certificate), or another failure.
enum class Outcome { Answered, SettingsRefused, TlsRefused, OtherFailure };

// A TlsError thrown while the transport is built means the settings were refused; one thrown
// during the post means the handshake or certificate was refused. The runtime_error for an
// unexpected answer is not caught here.
Outcome callThrough(const LinkParams& params, QString& error) {
    std::unique_ptr<MethodTransport> transport;
    try {
        transport = makeHttpTransport(params);
    } catch (const TlsError& e) {
        error = e.text();
        return Outcome::SettingsRefused;
    }
    try {
        const QByteArray answer = transport->post(kEchoPath, R"({"_parameters":[""]})");
        if (answer != kEchoAnswer) throw std::runtime_error("unexpected answer: " + answer.toStdString());
        return Outcome::Answered;
    } catch (const TlsError& e) {
        error = e.text();
        return Outcome::TlsRefused;
    } catch (const RemoteError& e) {
        error = e.text();
        return Outcome::OtherFailure;
    }
}

} // namespace

TEST_F(LinkTls, TheServersCertificateIsCheckedAsTheSettingsSay) {
    const EchoServer server(ours_);
    struct Case {
        const char* what;
        QString host;
        QByteArray userLines; // besides server_tls=1
        Outcome expected;
    };
    const QString local = QStringLiteral("127.0.0.1");
    // Lower case with colons removed: "AB:CD:..." becomes "abcd...". A SHA-256 pin has 64 hex
    // digits, so left(40) is too short.
    const QString plainPin = ours_.fingerprint.toLower().remove(u':');
    const Case cases[] = {
        {"trusted signer", local, "server_ca_file=trust/ours.pem\n", Outcome::Answered},
        {"pinned, as openssl prints it", local, pinLine(ours_.fingerprint), Outcome::Answered},
        {"pinned, lower case without colons", local, pinLine(plainPin), Outcome::Answered},
        {"pin decides whoever signed it", local,
         "server_ca_file=trust/other.pem\n" + pinLine(ours_.fingerprint), Outcome::Answered},
        {"another certificate pinned", local, pinLine(other_.fingerprint), Outcome::TlsRefused},
        {"pin wrong, signer trusted", local, "server_ca_file=trust/ours.pem\n" + pinLine(other_.fingerprint),
         Outcome::TlsRefused},
        {"another signer trusted", local, "server_ca_file=trust/other.pem\n", Outcome::TlsRefused},
        {"trusted signer, other host name", QStringLiteral("localhost"), "server_ca_file=trust/ours.pem\n",
         Outcome::TlsRefused},
        {"nothing to check against", local, "", Outcome::SettingsRefused},
        {"pin too short", local, pinLine(plainPin.left(40)), Outcome::SettingsRefused},
        {"pin not hex", local, pinLine(QString(plainPin).replace(0, 2, QStringLiteral("zz"))),
         Outcome::SettingsRefused},
        {"missing trust file", local, "server_ca_file=trust/none.pem\n", Outcome::SettingsRefused},
    };
    for (const Case& c : cases) {
        QString error;
        // server_tls=1 is put before each case's own lines.
        const LinkParams params = paramsWith(c.host, server.port(), "server_tls=1\n" + c.userLines);
        EXPECT_EQ(callThrough(params, error), c.expected) << c.what << ": " << error.toStdString();
        if (c.expected == Outcome::TlsRefused) {
            // A refusal of the certificate must name itself as such at the start of its message.
            EXPECT_TRUE(error.startsWith(QStringLiteral("服务器证书无法验证")))
                << c.what << ": " << error.toStdString();
        }
        if (c.expected == Outcome::SettingsRefused) {
            // A refusal of the settings must name the key that was wrong or missing.
            EXPECT_TRUE(error.contains(QStringLiteral("server_ca_file")) ||
                        error.contains(QStringLiteral("server_fingerprint")))
                << c.what << ": " << error.toStdString();
        }
    }
}

TEST_F(LinkTls, TheSettingsReachTheLinkAndPlainHttpStaysPlain) {
    // Host "shop" on port 8080 is never contacted; this checks only how the settings are read.
    // caFile comes back as the full path of the file named relative to the workstation.
    const LinkParams tls = paramsWith(
        QStringLiteral("shop"), QStringLiteral("8080"),
        "server_password=s3cret\nserver_tls=1\nserver_ca_file=trust/ours.pem\n" + pinLine(ours_.fingerprint));
    EXPECT_EQ(tls.password, QStringLiteral("s3cret"));
    EXPECT_TRUE(tls.tls);
    EXPECT_EQ(tls.caFile, ours_.certificate);
    EXPECT_EQ(tls.fingerprint, ours_.fingerprint);

    const EchoServer plain;
    const LinkParams params = paramsWith(QStringLiteral("127.0.0.1"), plain.port(), "server_tls=0\n");
    EXPECT_FALSE(params.tls);
    // With no server_password line, the password falls back to the default one.
    EXPECT_EQ(params.password, QStringLiteral("Varnel"));
    QString error;
    EXPECT_EQ(callThrough(params, error), Outcome::Answered) << error.toStdString();
}

TEST_F(LinkTls, TlsAgainstAPlainServerFailsWithoutHanging) {
    // A TLS client against a plain HTTP server must end in a TLS refusal that says the encrypted
    // link failed, for both the CA check and the pin check.
    const EchoServer plain;
    for (const QByteArray& check :
         {QByteArray("server_ca_file=trust/ours.pem\n"), pinLine(ours_.fingerprint)}) {
        QString error;
        const LinkParams params =
            paramsWith(QStringLiteral("127.0.0.1"), plain.port(), "server_tls=1\n" + check);
        EXPECT_EQ(callThrough(params, error), Outcome::TlsRefused) << check.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("加密连接"))) << error.toStdString();
    }
}

// End to end: the counter's own link to the member server speaking TLS with its certificate.
TEST_F(LinkTls, TheCounterCallsItsMemberServerOverTlsWhenTheCertificateIsTheOneItTrusts) {
    const QString settings = QDir(station_.path()).filePath(QStringLiteral("server.ini"));
    // The real server gets its certificate and key from a config file.
    writeFile(settings, "[server]\ntls_certificate=" + ours_.certificate.toUtf8() +
                            "\ntls_key=" + ours_.key.toUtf8() + "\n");
    ServerProcess server({QStringLiteral("--config"), settings});
    struct Case {
        const char* what;
        QByteArray userLines; // besides server_tls=1
        bool answered;
    };
    const Case cases[] = {
        {"pinned", pinLine(ours_.fingerprint), true},
        {"trusted signer", "server_ca_file=trust/ours.pem\n", true},
        {"another certificate pinned", pinLine(other_.fingerprint), false},
        {"another signer trusted", "server_ca_file=trust/other.pem\n", false},
    };
    for (const Case& c : cases) {
        LinkParams params =
            paramsWith(QStringLiteral("127.0.0.1"), server.portText(), "server_tls=1\n" + c.userLines);
        // The server process's own password replaces whatever the settings produced.
        params.password = server.password();
        TServerMethods1Client counter(std::shared_ptr<MethodTransport>(makeHttpTransport(params)));
        try {
            // An answer counts only where the case expects one; a TlsError must come only where it
            // does not.
            EXPECT_EQ(counter.EchoString(QStringLiteral("会员")), QStringLiteral("会员")) << c.what;
            EXPECT_TRUE(c.answered) << c.what;
        } catch (const TlsError& e) {
            EXPECT_FALSE(c.answered) << c.what << ": " << e.text().toStdString();
        }
    }
}

TEST(LinkPassword, TheServerTakesItsPasswordFromAFileAndRefusesTheDefaultOnANetwork) {
    QTemporaryDir dir;
    const QString passwordFile = QDir(dir.path()).filePath(QStringLiteral("password"));
    writeFile(passwordFile, "shop-secret\n");
    // The file on the command line outranks the environment the test server is given.
    ServerProcess server({QStringLiteral("--password-file"), passwordFile});
    // The password from the file gets 200, and the default password gets 401.
    for (const auto& [password, status] : {std::pair{"shop-secret", 200}, {"Varnel", 401}}) {
        httplib::Client c("127.0.0.1", server.port());
        c.set_basic_auth("Varnel-TEST", password);
        const auto r = c.Post(kEchoPath, R"({"_parameters":["x"]})", "application/json");
        ASSERT_TRUE(r) << password;
        EXPECT_EQ(r->status, status) << password;
    }

    QProcess lan;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A second server with no password in its environment, a config file that does not exist, and
    // a listen address on every interface.
    environment.remove(QStringLiteral("VS_SERVER_PASSWORD"));
    lan.setProcessEnvironment(environment);
    lan.setProcessChannelMode(QProcess::MergedChannels);
    lan.start(QStringLiteral(VS_SERVER_EXE),
              {QStringLiteral("--config"), QDir(dir.path()).filePath(QStringLiteral("none.ini")),
               QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0"), QStringLiteral("--database"),
               QDir(dir.path()).filePath(QStringLiteral("shop.db"))});
    // If it is still running after 30 s, it has started listening with the default password.
    ASSERT_TRUE(lan.waitForFinished(30000)) << "the server listened with the default password";
    const QString said = QString::fromUtf8(lan.readAll());
    EXPECT_EQ(lan.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lan.exitCode(), 2) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("VS_SERVER_PASSWORD"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("server_password_file"))) << said.toStdString();
    // It must refuse before it creates its database file.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("shop.db"))));
}

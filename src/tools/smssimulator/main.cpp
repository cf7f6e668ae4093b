// A stand-in SMS gateway that speaks docs/sms-gateway-protocol.md on 127.0.0.1 only, keeps its
// state in memory and never sends anything to any network: "sent" messages are only listed at
// GET /__sent. Options:
//   --port N             0 (default) takes a free port; the port is the first line on stdout
//   --accounts FILE      JSON array of {"name", "password", "balance"}; else one demo account
//   --forbidden FILE     words refused in messages, one a line (UTF-8); else a small list
//   --rate N             send requests a second per account (0: no limit; default 10)
//   --fail-suffix DIGITS numbers ending in these digits are refused by the "carrier"
//   --delay-ms N         each request takes at least this long (to see calls overlap)
// GET /__stats answers {"maxInFlight": the most requests ever handled at once}.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Codes of the protocol.
constexpr int kOk = 0;
// Every handler answers one of these codes in the JSON "code" field; kDataCheck covers both a body
// that is not a JSON object and any field that fails validation in check, password or send.
constexpr int kDataCheck = 7001;
constexpr int kNoAccount = 7010;
constexpr int kWrongPassword = 7011;
constexpr int kBalanceLow = 7020;
constexpr int kBadContent = 7035;
// Answered by send when at least one number was refused, even though the accepted numbers were
// still charged and recorded.
constexpr int kRefused = 7061;
// Goes out with HTTP status 429 and a Retry-After of 1; no other answer sets a status.
constexpr int kRateLimited = 7090;
// Answered when the X-Sms-Token header names no session, or names a session whose account cannot
// be found.
constexpr int kNotSignedIn = 10054;

// Balance units per segment per accepted number: a 2-segment message to 3 numbers costs 2 * 3 * 10
// = 60.
constexpr int kUnitsPerSegment = 10;
// Counted in code points by characters(), in both check and send.
constexpr int kMaxMessageChars = 500;

struct Account {
    QString password;
    qint64 balance = 0;
    // Only send touches this: entries a second old or older are dropped from the front before
    // counting, so it stays ordered oldest first.
    std::deque<std::chrono::steady_clock::time_point> sends; // send requests of the last second
};

// One record per accepted number of a send request, appended in order and listed by GET /__sent.
struct Sent {
    QString account, number, message, sendTime, extension;
    int segments = 0;
};

// Characters as the carrier counts them: Unicode code points.
int characters(const QString& text) {
    // toUcs4 folds a surrogate pair into one code point, so a character outside the BMP counts 1
    // here though QString::size gives 2.
    return int(text.toUcs4().size());
}

int segments(const QString& message) {
    const int n = characters(message);
    // Up to 70 code points is one segment; longer text is charged as ceil(n / 67) segments: 71
    // gives 2, 134 gives 2, 135 gives 3, and the 500 limit gives 8.
    return n <= 70 ? 1 : (n + 66) / 67;
}

struct Options {
    int port = 0;
    QString accountsFile, forbiddenFile, failSuffix;
    int rate = 10;
    int delayMs = 0;
};

// All mutable state sits behind mutex_, and each POST handler holds it for its whole body, so
// handlers run one at a time; only the InFlight delay before them can overlap.
class Gateway {
public:
    explicit Gateway(const Options& options) : options_(options) {}

    // Returns false only when a named file cannot be opened; a file that is not a JSON array loads
    // no accounts and still succeeds, and a later entry with the same name replaces an earlier
    // one.
    bool load() {
        if (options_.accountsFile.isEmpty()) {
            accounts_[QStringLiteral("demo")] = {QStringLiteral("demo123"), 1000, {}};
        } else {
            QFile f(options_.accountsFile);
            if (!f.open(QIODevice::ReadOnly)) return false;
            for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
                const QJsonObject o = v.toObject();
                // An entry without a name is stored under the empty name, which login refuses
                // before lookup.
                accounts_[o.value(QLatin1String("name")).toString()] = {
                    o.value(QLatin1String("password")).toString(),
                    qint64(o.value(QLatin1String("balance")).toDouble()),
                    {}};
            }
        }
        if (options_.forbiddenFile.isEmpty()) {
            forbidden_ = {QStringLiteral("赌博"), QStringLiteral("代开发票"), QStringLiteral("贷款")};
        } else {
            QFile f(options_.forbiddenFile);
            if (!f.open(QIODevice::ReadOnly)) return false;
            // trimmed() also strips the '\r' of CRLF lines, and blank lines add no word.
            for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                const QString word = line.trimmed();
                if (!word.isEmpty()) forbidden_ << word;
            }
        }
        return true;
    }

    void routes(httplib::Server& server) {
        // Wraps each handler so every POST path counts toward inFlight_, parses the body and
        // passes the token header; handlers therefore always receive a JSON object.
        auto route = [this, &server](
                         const char* path,
                         void (Gateway::*handler)(const QJsonObject&, const QString&, httplib::Response&)) {
            server.Post(path, [this, handler](const httplib::Request& q, httplib::Response& r) {
                // Built first, so a malformed body is still counted and still waits delayMs.
                InFlight guard(*this);
                QJsonParseError error{};
                const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(q.body), &error);
                // An array or scalar body parses without error but fails isObject.
                if (error.error != QJsonParseError::NoError || !doc.isObject()) {
                    answer(r, kDataCheck, QStringLiteral("请求不是 JSON 对象"));
                    return;
                }
                (this->*handler)(doc.object(), QString::fromStdString(q.get_header_value("X-Sms-Token")), r);
            });
        };
        route("/sms/v1/login", &Gateway::login);
        route("/sms/v1/logout", &Gateway::logout);
        route("/sms/v1/balance", &Gateway::balance);
        route("/sms/v1/check", &Gateway::check);
        route("/sms/v1/password", &Gateway::password);
        route("/sms/v1/send", &Gateway::send);
        // The GET routes skip InFlight, so they neither count toward maxInFlight nor wait delayMs.
        server.Get("/__sent", [this](const httplib::Request&, httplib::Response& r) { listSent(r); });
        server.Get("/__stats", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(mutex_);
            QJsonObject o{{QStringLiteral("maxInFlight"), maxInFlight_}};
            r.set_content(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        });
    }

private:
    struct InFlight {
        explicit InFlight(Gateway& g) : g_(g) {
            {
                std::lock_guard lock(g_.mutex_);
                // Increment and peak are taken together under the lock so maxInFlight_ never
                // misses a peak; the sleep runs outside it so concurrent requests overlap while
                // waiting.
                g_.maxInFlight_ = std::max(g_.maxInFlight_, ++g_.inFlight_);
            }
            if (g_.options_.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(g_.options_.delayMs));
        }
        // Runs however the handler returned, so inFlight_ falls back to its earlier value.
        ~InFlight() {
            std::lock_guard lock(g_.mutex_);
            --g_.inFlight_;
        }
        Gateway& g_;
    };

    // code and message are inserted last, replacing any same keys the caller put in extra.
    static void answer(httplib::Response& r, int code, const QString& message, QJsonObject extra = {}) {
        extra.insert(QStringLiteral("code"), code);
        extra.insert(QStringLiteral("message"), message);
        r.set_content(QJsonDocument(extra).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    }

    // The account signed in with token, or nullptr (mutex_ held).
    Account* session(const QString& token) {
        // nullptr when either the token or its account name fails to resolve.
        const auto s = sessions_.find(token);
        if (s == sessions_.end()) return nullptr;
        const auto a = accounts_.find(s->second);
        return a == accounts_.end() ? nullptr : &a->second;
    }

    void login(const QJsonObject& in, const QString&, httplib::Response& r) {
        std::lock_guard lock(mutex_);
        const QString name = in.value(QLatin1String("account")).toString();
        const auto a = accounts_.find(name);
        // The empty name is refused before lookup, since load can store an account under it.
        if (name.isEmpty() || a == accounts_.end())
            return answer(r, kNoAccount, QStringLiteral("用户不存在"));
        if (a->second.password != in.value(QLatin1String("password")).toString())
            return answer(r, kWrongPassword, QStringLiteral("密码错误"));
        QString token;
        // Four 32-bit random values, each as hex padded to 8 digits (0x1a2b gives "00001a2b"),
        // make a 32-character token; earlier sessions of the same account stay valid.
        for (int i = 0; i < 4; ++i)
            token += QString::number(QRandomGenerator::system()->generate(), 16)
                         .rightJustified(8, QLatin1Char('0'));
        sessions_[token] = name;
        answer(r, kOk, QStringLiteral("登录成功"), {{QStringLiteral("token"), token}});
    }

    void logout(const QJsonObject&, const QString& token, httplib::Response& r) {
        std::lock_guard lock(mutex_);
        // erase returns how many entries went; 0 means the token was not signed in.
        if (sessions_.erase(token) == 0) return answer(r, kNotSignedIn, QStringLiteral("用户未登录"));
        answer(r, kOk, QStringLiteral("已退出"));
    }

    void balance(const QJsonObject&, const QString& token, httplib::Response& r) {
        std::lock_guard lock(mutex_);
        const Account* a = session(token);
        if (!a) return answer(r, kNotSignedIn, QStringLiteral("用户未登录"));
        answer(r, kOk, QStringLiteral("查询成功"), {{QStringLiteral("balance"), double(a->balance)}});
    }

    // The first forbidden word in message, or an empty text.
    QString forbiddenIn(const QString& message) const {
        // Returns the first word in list order that appears anywhere in the message, ignoring
        // case, so a word inside a longer one also matches.
        for (const QString& word : forbidden_)
            if (message.contains(word, Qt::CaseInsensitive)) return word;
        return {};
    }

    // Applies the same content rules as send but charges nothing and uses no rate slot.
    void check(const QJsonObject& in, const QString& token, httplib::Response& r) {
        std::lock_guard lock(mutex_);
        if (!session(token)) return answer(r, kNotSignedIn, QStringLiteral("用户未登录"));
        const QString message = in.value(QLatin1String("message")).toString();
        if (message.isEmpty() || characters(message) > kMaxMessageChars)
            return answer(r, kDataCheck, QStringLiteral("短信内容为空或超过%1字").arg(kMaxMessageChars));
        const QString word = forbiddenIn(message);
        if (!word.isEmpty())
            return answer(r, kBadContent, QStringLiteral("短信内容含有禁用词：%1").arg(word));
        answer(r, kOk, QStringLiteral("内容可以发送"));
    }

    void password(const QJsonObject& in, const QString& token, httplib::Response& r) {
        std::lock_guard lock(mutex_);
        Account* a = session(token);
        if (!a) return answer(r, kNotSignedIn, QStringLiteral("用户未登录"));
        const QString fresh = in.value(QLatin1String("newPassword")).toString();
        // size() counts UTF-16 units here, unlike the message limit, which counts code points.
        if (fresh.size() < 6 || fresh.size() > 32)
            return answer(r, kDataCheck, QStringLiteral("密码须为6到32个字符"));
        a->password = fresh;
        answer(r, kOk, QStringLiteral("密码已修改"));
    }

    void send(const QJsonObject& in, const QString& token, httplib::Response& r) {
        std::lock_guard lock(mutex_);
        Account* a = session(token);
        if (!a) return answer(r, kNotSignedIn, QStringLiteral("用户未登录"));
        // A sliding one-second window: with rate 10, ten sends in the first half second pass and
        // the eleventh is refused until the oldest is a second old. The slot is taken before
        // validation, so a request later refused for its data or balance still counts.
        if (options_.rate > 0) {
            const auto now = std::chrono::steady_clock::now();
            while (!a->sends.empty() && now - a->sends.front() >= std::chrono::seconds(1))
                a->sends.pop_front();
            if (int(a->sends.size()) >= options_.rate) {
                r.status = 429;
                r.set_header("Retry-After", "1");
                return answer(r, kRateLimited, QStringLiteral("发送过于频繁，请稍后再试"));
            }
            a->sends.push_back(now);
        }
        // Built once for all calls; the extension may be empty or up to six digits, and a mobile
        // number is 11 digits starting with 1.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{0,6}$"));
        static const QRegularExpression mobile(QStringLiteral("^1[0-9]{10}$"));
        const QString message = in.value(QLatin1String("message")).toString();
        const QString sendTime = in.value(QLatin1String("sendTime")).toString();
        const QString extension = in.value(QLatin1String("extension")).toString();
        const QJsonArray numbers = in.value(QLatin1String("numbers")).toArray();
        // An empty sendTime passes; any other must parse in exactly this format.
        const bool timeOk = sendTime.isEmpty() ||
                            QDateTime::fromString(sendTime, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
        // contentType must be 101; every failure here gives the same kDataCheck answer.
        if (in.value(QLatin1String("contentType")).toInt() != 101 || numbers.isEmpty() || message.isEmpty() ||
            characters(message) > kMaxMessageChars || !timeOk || !digits.match(extension).hasMatch())
            return answer(r, kDataCheck, QStringLiteral("数据校验错误"));
        const QString word = forbiddenIn(message);
        if (!word.isEmpty())
            return answer(r, kBadContent, QStringLiteral("短信内容含有禁用词：%1").arg(word));

        QStringList accepted;
        QJsonArray failed;
        // A value that is not a string becomes empty and fails the mobile pattern; a repeated
        // number is accepted, recorded and charged each time.
        for (const QJsonValue& v : numbers) {
            const QString number = v.toString();
            QString reason;
            if (!mobile.match(number).hasMatch())
                reason = QStringLiteral("不是有效的手机号码");
            else if (!options_.failSuffix.isEmpty() && number.endsWith(options_.failSuffix))
                reason = QStringLiteral("号码被运营商拒收");
            if (reason.isEmpty())
                accepted << number;
            else
                failed.append(
                    QJsonObject{{QStringLiteral("number"), number}, {QStringLiteral("reason"), reason}});
        }
        // Only accepted numbers are charged; when all are refused, cost is 0 and the answer is
        // kRefused with nothing recorded.
        const int parts = segments(message);
        const qint64 cost = qint64(parts) * accepted.size() * kUnitsPerSegment;
        // All or nothing: when the cost exceeds the balance no number is recorded and nothing is
        // charged.
        if (cost > a->balance) return answer(r, kBalanceLow, QStringLiteral("余额不足"));
        a->balance -= cost;
        // The entry exists, since session() found it above.
        const QString account = sessions_[token];
        for (const QString& number : accepted)
            sent_.push_back({account, number, message, sendTime, extension, parts});
        answer(r, failed.isEmpty() ? kOk : kRefused,
               failed.isEmpty() ? QStringLiteral("发送完成") : QStringLiteral("部分号码或全部号码被拒绝"),
               {{QStringLiteral("succeeded"), QJsonArray::fromStringList(accepted)},
                {QStringLiteral("failed"), failed},
                {QStringLiteral("segments"), parts},
                {QStringLiteral("charged"), double(cost)}});
    }

    // Answers the whole history in send order, with no paging or clearing.
    void listSent(httplib::Response& r) {
        std::lock_guard lock(mutex_);
        QJsonArray list;
        for (const Sent& s : sent_)
            list.append(QJsonObject{{QStringLiteral("account"), s.account},
                                    {QStringLiteral("number"), s.number},
                                    {QStringLiteral("message"), s.message},
                                    {QStringLiteral("sendTime"), s.sendTime},
                                    {QStringLiteral("extension"), s.extension},
                                    {QStringLiteral("segments"), s.segments}});
        r.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    }

    Options options_;
    std::mutex mutex_;
    std::map<QString, Account> accounts_;
    std::map<QString, QString> sessions_; // token → account name
    QStringList forbidden_;
    std::vector<Sent> sent_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
};

} // namespace

// Every option is a flag followed by its value; the loop reads them in pairs.
int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        bool ok = true;
        if (arg == QLatin1String("--port"))
            options.port = value.toInt(&ok);
        else if (arg == QLatin1String("--accounts"))
            options.accountsFile = value;
        else if (arg == QLatin1String("--forbidden"))
            options.forbiddenFile = value;
        else if (arg == QLatin1String("--rate"))
            options.rate = value.toInt(&ok);
        else if (arg == QLatin1String("--fail-suffix"))
            options.failSuffix = value;
        else if (arg == QLatin1String("--delay-ms"))
            options.delayMs = value.toInt(&ok);
        else
            ok = false;
        // An unknown flag, a value that is not a number for a numeric flag, or a flag last on the
        // line with no value all end with the usage text.
        if (!ok || i + 1 >= argc) {
            std::fprintf(stderr, "usage: vs_sms_simulator [--port N] [--accounts FILE] [--forbidden FILE] "
                                 "[--rate N] [--fail-suffix DIGITS] [--delay-ms N]\n");
            return 2;
        }
        // Skips the value just consumed.
        ++i;
    }
    Gateway gateway(options);
    if (!gateway.load()) {
        std::fprintf(stderr, "vs_sms_simulator: cannot read the accounts or forbidden words file\n");
        return 2;
    }
    httplib::Server server;
    gateway.routes(server);
    int port = options.port;
    if (port == 0) {
        // bind_to_any_port returns the chosen port, or a value the check below treats as failure.
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "vs_sms_simulator: cannot listen on 127.0.0.1\n");
        return 1;
    }
    // Flushed so a reader on a pipe sees the port at once; listen_after_bind then blocks until the
    // server stops.
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}

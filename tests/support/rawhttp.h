#pragma once
// HTTP by hand on a plain socket, for the requests an HTTP library would not send: headers a
// byte at a time, bodies past the limits, many connections held open at once.

#include <QByteArray>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vs::test {

inline const std::string kMethodPath = "/datasnap/rest/TServerMethods1/";

// A plain socket to the server, for what an HTTP library would not send.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (fd_ < 0) throw std::runtime_error("socket: " + std::string(strerror(errno)));
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            const std::string why = strerror(errno);
            ::close(fd_);
            throw std::runtime_error("connect: " + why);
        }
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(RawConnection&& o) noexcept
        : fd_(std::exchange(o.fd_, -1)), pending_(std::move(o.pending_)) {}
    RawConnection& operator=(RawConnection&& o) noexcept {
        if (this == &o) return *this;
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
        pending_ = std::move(o.pending_);
        return *this;
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the server stopped taking data (it answered and closed).
    bool send(std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(size_t(n));
        }
        return true;
    }

    // One answer: its header and, when it says its length, its body; "" when nothing came
    // before the connection closed or the wait ran out.
    std::string readAnswer(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (const auto whole = completeAnswer()) return *whole;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                return std::exchange(pending_, {});
            char chunk[16384];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return std::exchange(pending_, {});
            pending_.append(chunk, size_t(n));
        }
    }

    // Whether the server closed the connection (within the wait).
    bool closedByServer(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, int(wait.count())) <= 0) return false;
        char c;
        return ::recv(fd_, &c, 1, MSG_PEEK) <= 0;
    }

private:
    std::optional<std::string> completeAnswer() {
        const size_t end = pending_.find("\r\n\r\n");
        if (end == std::string::npos) return std::nullopt;
        size_t length = 0;
        const size_t at = pending_.find("Content-Length: ");
        if (at != std::string::npos && at < end) length = std::stoul(pending_.substr(at + 16));
        if (pending_.size() < end + 4 + length) return std::nullopt;
        std::string whole = pending_.substr(0, end + 4 + length);
        pending_.erase(0, whole.size());
        return whole;
    }

    int fd_;
    std::string pending_;
};

inline int statusOf(const std::string& answer) {
    return answer.size() > 12 && answer.starts_with("HTTP/1.") ? std::stoi(answer.substr(9, 3)) : 0;
}

inline std::string bodyOf(const std::string& answer) {
    const size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

inline std::string basic(const std::string& password) {
    return "Basic " +
           QByteArray("Varnel-TEST:" + QByteArray::fromStdString(password)).toBase64().toStdString();
}

// A request's header; `extra` lines end with \r\n.
inline std::string requestHead(const std::string& method, const std::string& extra,
                               const std::string& password = "Varnel",
                               const std::string& version = "HTTP/1.1") {
    return "POST " + kMethodPath + method + " " + version +
           "\r\nHost: 127.0.0.1\r\nAuthorization: " + basic(password) +
           "\r\nContent-Type: application/json\r\n" + extra + "\r\n";
}

inline std::string withLength(const std::string& method, const std::string& body,
                              const std::string& extra = {}, const std::string& password = "Varnel") {
    return requestHead(method, "Content-Length: " + std::to_string(body.size()) + "\r\n" + extra, password) +
           body;
}

inline std::vector<RawConnection> openConnections(int port, int count) {
    std::vector<RawConnection> all;
    all.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        all.emplace_back(port);
    return all;
}

} // namespace vs::test

#pragma once
// A pseudo-terminal pair for tests of serial devices: the code under test opens the slave's path
// as if it were a serial port, and the test reads what arrives on the master (and writes what
// the device would send). The slave stays open here too, so the master reads nothing (rather
// than an error) while the port is closed.

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace vs::test {

class PseudoTerminal {
public:
    PseudoTerminal() {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        path_ = QString::fromLocal8Bit(name);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        unplug();
        if (slave_ >= 0) ::close(slave_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    QString slavePath() const { return path_; }

    // The bytes that arrived on the master: reads until `count` bytes came or nothing more came
    // for a while (everything that has arrived when count is 0).
    QByteArray read(qsizetype count = 0, int quietMillis = 300) {
        QByteArray got;
        for (;;) {
            char buffer[512];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, n);
                if (count > 0 && got.size() >= count) return got;
                continue;
            }
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, quietMillis) <= 0 || !(p.revents & POLLIN)) return got;
        }
    }

    // The device speaks: bytes written on the master arrive at the port. False once unplugged.
    bool write(const QByteArray& bytes) {
        qsizetype done = 0;
        while (master_ >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
        }
        return done == bytes.size();
    }

    // Waits until what the device sent can be read at the port (false when nothing came).
    bool waitArrived(int timeoutMillis = 5000) const {
        pollfd p{slave_, POLLIN, 0};
        return ::poll(&p, 1, timeoutMillis) > 0 && (p.revents & POLLIN);
    }

    // The line settings the port has now (the terminal's, shared by both ends).
    termios settings() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

    // The device goes away, as a USB adapter pulled out: writes to the slave fail from now on.
    void unplug() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

} // namespace vs::test

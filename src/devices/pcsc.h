#pragma once
// A thin layer over the PC/SC service (pcsc-lite on this system): a context, the list of readers,
// a connection to the card in one reader and APDUs sent to it. Every call answers at once with a
// status: no service running, no reader or no card are failures, never waits. The connection and
// the context let go of the service when they go away.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vs::devices::pcsc {

// The outcome of one PC/SC call: its return code (0 success) and what it means.
struct Status {
    std::uint32_t code = 0;

    bool ok() const { return code == 0; }
    // The service is not running (or went away).
    bool noService() const;
    // No card in the reader, or it was taken out.
    bool noCard() const;
    // "SCARD_E_NO_SERVICE (0x8010001D)" and the like.
    QString text() const;
};

class Context {
public:
    Context() = default;
    ~Context();
    Context(Context&& other) noexcept;
    Context& operator=(Context&& other) noexcept;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Opens a context with the service, releasing the one held before.
    Status establish();
    void release();
    bool isEstablished() const { return established_; }

    // The readers the service knows, in its order; no reader at all is a failure.
    Status listReaders(QStringList& readers) const;

    std::int64_t handle() const { return handle_; }

private:
    std::int64_t handle_ = 0;
    bool established_ = false;
};

// The card in one reader, shared with other programs, by T=0 or T=1.
class Card {
public:
    Card() = default;
    ~Card();
    Card(Card&& other) noexcept;
    Card& operator=(Card&& other) noexcept;
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    // Connects to the card in the reader, dropping the connection held before.
    Status connect(const Context& context, const QString& reader);
    // Leaves the card as it is and lets go of the reader.
    void disconnect();
    bool isConnected() const { return connected_; }

    // Sends one APDU; response gets the card's answer with its two status bytes.
    Status transmit(const QByteArray& apdu, QByteArray& response) const;

private:
    std::int64_t handle_ = 0;
    std::uint32_t protocol_ = 0;
    bool connected_ = false;
};

} // namespace vs::devices::pcsc

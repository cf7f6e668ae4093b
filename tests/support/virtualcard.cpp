/*
 * Plays a contactless or memory card behind vpcd: insert connects a TCP socket to the reader's
 * port on loopback and starts a thread running State::serve, which reads length-prefixed frames,
 * hands each to answer and writes back the reply. The card's contents, counters and command log
 * live in State, shared between the test thread and the serving thread under one mutex. The thread
 * holds its own shared_ptr to State. remove shuts the socket down, joins the thread and only then
 * closes the descriptor; the destructor calls remove.
 */
#include "virtualcard.h"

#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vs::test {

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Bytes past the end read as 0, so a command too short to carry an instruction byte is taken as
// instruction 0, the buzzer.
quint8 at(const QByteArray& b, qsizetype i) {
    return i < b.size() ? static_cast<quint8>(b.at(i)) : 0;
}

// What an ACS reader reports for each kind of card.
const QByteArray kAtr4442 = bytes({0x3B, 0x04, 0xA2, 0x13, 0x10, 0x91});
const QByteArray kAtrM1 = bytes({0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00,
                                 0x03, 0x06, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x6A});
const QByteArray kOk = bytes({0x90, 0x00});
const QByteArray kNotSupported = bytes({0x6A, 0x81});
const QByteArray kWrongLength = bytes({0x67, 0x00});
const QByteArray kAuthFailed = bytes({0x63, 0x00});
const QByteArray kNotAllowed = bytes({0x69, 0x82});

constexpr int kMemorySize = 256;
// 64 blocks of 16 bytes make 16 sectors of four blocks each; a block's sector is block / 4.
constexpr int kBlocks = 64;

// Loops because recv may return fewer bytes than asked; false when the peer closes (0) or on an
// error.
bool receiveAll(int fd, char* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = recv(fd, into + got, size - got, 0);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// MSG_NOSIGNAL turns a closed peer into a failed send rather than a SIGPIPE that would end the
// test process.
bool sendFrame(int fd, const QByteArray& payload) {
    QByteArray frame;
    frame.append(static_cast<char>((payload.size() >> 8) & 0xFF));
    frame.append(static_cast<char>(payload.size() & 0xFF));
    frame.append(payload);
    qsizetype sent = 0;
    while (sent < frame.size()) {
        const ssize_t n =
            send(fd, frame.constData() + sent, static_cast<size_t>(frame.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

} // namespace

struct VirtualCard::State {
    explicit State(Kind k) : kind(k) {}

    const Kind kind;
    mutable std::mutex mutex;
    QList<QByteArray> commands;
    // Counted down only by commands, not by one-byte control messages.
    int answersLeft = -1; // before going away; -1 for ever

    // SLE 4442
    QByteArray memory = QByteArray(kMemorySize, static_cast<char>(0xFF));
    QByteArray code = bytes({0xFF, 0xFF, 0xFF});
    // Each wrong code shifts the counter right: 7 → 3 → 1 → 0.
    quint8 counter = 0x07;
    bool codeVerified = false;

    // M1
    QByteArray uid = bytes({0x12, 0x34, 0x56, 0x78});
    // Sectors without an entry use the default key of six FF bytes, as keyOf returns.
    std::map<int, QByteArray> keys; // sector -> key A
    std::array<QByteArray, kBlocks> blocks;
    QByteArray loadedKey;
    int authenticatedSector = -1;

    int fd = -1;
    std::thread thread;
    std::atomic<bool> alive{false};

    QByteArray keyOf(int sector) const {
        const auto found = keys.find(sector);
        return found == keys.end() ? QByteArray(6, static_cast<char>(0xFF)) : found->second;
    }

    // A power change drops the verified code and any M1 authentication, so the client must present
    // or authenticate again.
    void powerCycled() {
        codeVerified = false;
        authenticatedSector = -1;
    }

    QByteArray answer4442(const QByteArray& c) {
        const quint8 ins = at(c, 1);
        if (ins == 0xA4) return kOk; // the reader is told the card type
        if (ins == 0x20) {           // present the code
            if (c.size() != 8) return kWrongLength;
            // Once locked the code is never compared, so even the right code keeps getting counter
            // 0.
            if (counter == 0) return bytes({0x90, 0x00});
            if (c.mid(5, 3) == code) {
                counter = 0x07;
                codeVerified = true;
            } else {
                counter >>= 1;
                codeVerified = false;
            }
            return bytes({0x90, counter});
        }
        if (ins == 0xB0) { // read main memory
            const int address = at(c, 3);
            // Without a length byte nothing is read. Example: address 250 with length 8 ends at
            // 258 > 256 and is refused with kWrongLength.
            const int length = c.size() > 4 ? at(c, 4) : 0;
            if (address + length > kMemorySize) return kWrongLength;
            return memory.mid(address, length) + kOk;
        }
        if (ins == 0x00) return kOk; // the buzzer
        return kNotSupported;
    }

    QByteArray answerM1(const QByteArray& c) {
        const quint8 ins = at(c, 1);
        if (ins == 0xCA) return uid + kOk;
        if (ins == 0x82) { // load a key into the reader
            if (c.size() != 11) return kWrongLength;
            loadedKey = c.mid(5, 6);
            return kOk;
        }
        if (ins == 0x86) { // authenticate a block
            if (c.size() != 10) return kWrongLength;
            const int block = at(c, 7);
            // Only key A (0x60) is accepted; key B always fails.
            const bool keyA = at(c, 8) == 0x60;
            // A failed attempt also clears any sector authenticated before it.
            authenticatedSector = -1;
            if (!keyA || block >= kBlocks || loadedKey != keyOf(block / 4)) return kAuthFailed;
            authenticatedSector = block / 4;
            return kOk;
        }
        if (ins == 0xB0) { // read a block
            const int block = at(c, 3);
            // Example: after authenticating block 9 (sector 2), blocks 8 to 11 read and block 12
            // is refused.
            if (block >= kBlocks || block / 4 != authenticatedSector) return kNotAllowed;
            const QByteArray data = blocks[static_cast<size_t>(block)];
            // Blocks never set read as 16 zero bytes.
            return (data.isEmpty() ? QByteArray(16, '\0') : data) + kOk;
        }
        if (ins == 0x00) return kOk; // the buzzer
        return kNotSupported;
    }

    // The answer to one message; nothing for a control message without one.
    std::optional<QByteArray> answer(const QByteArray& message, bool& goAway) {
        const std::lock_guard lock(mutex);
        if (message.size() == 1) {
            switch (at(message, 0)) {
            case 0: // power off
            case 1: // power on
            case 2: // reset
                powerCycled();
                return std::nullopt;
            case 4:
                return kind == Kind::Sle4442 ? kAtr4442 : kAtrM1;
            default:
                return std::nullopt;
            }
        }
        // Every command is logged before any check, including the one that makes the card go away.
        commands << message;
        // Example: after removeAfter(2) two commands are answered and the third is logged,
        // unanswered, and ends the connection.
        if (answersLeft == 0) {
            goAway = true;
            return std::nullopt;
        }
        if (answersLeft > 0) --answersLeft;
        // Only reader-level commands of class FF reach the card logic; every other class gets this
        // fixed status.
        if (at(message, 0) != 0xFF) return bytes({0x6E, 0x00});
        return kind == Kind::Sle4442 ? answer4442(message) : answerM1(message);
    }

    void serve() {
        for (;;) {
            char head[2];
            if (!receiveAll(fd, head, 2)) break;
            const size_t length = (static_cast<quint8>(head[0]) << 8) | static_cast<quint8>(head[1]);
            QByteArray message(static_cast<qsizetype>(length), '\0');
            if (length > 0 && !receiveAll(fd, message.data(), length)) break;
            bool goAway = false;
            const std::optional<QByteArray> reply = answer(message, goAway);
            if (goAway) break;
            if (reply && !sendFrame(fd, *reply)) break;
        }
        // The descriptor itself is left for remove to close, so it stays valid until the join is
        // done; alive turns false here, so isInserted reports removal even before remove is
        // called.
        shutdown(fd, SHUT_RDWR);
        alive = false;
    }
};

VirtualCard::VirtualCard(Kind kind) : state_(std::make_shared<State>(kind)) {}

VirtualCard::~VirtualCard() {
    remove();
}

void VirtualCard::setMemory(int address, const QByteArray& bytes) {
    const std::lock_guard lock(state_->mutex);
    // truncate keeps main memory at 256 bytes when bytes run past its end.
    state_->memory.replace(address, bytes.size(), bytes);
    state_->memory.truncate(kMemorySize);
}

void VirtualCard::setCode(const QByteArray& code) {
    const std::lock_guard lock(state_->mutex);
    state_->code = code;
}

int VirtualCard::errorCounter() const {
    const std::lock_guard lock(state_->mutex);
    return state_->counter;
}

void VirtualCard::setUid(const QByteArray& uid) {
    const std::lock_guard lock(state_->mutex);
    state_->uid = uid;
}

void VirtualCard::setKeyA(int sector, const QByteArray& key) {
    const std::lock_guard lock(state_->mutex);
    state_->keys[sector] = key;
}

void VirtualCard::setBlock(int block, const QByteArray& bytes) {
    const std::lock_guard lock(state_->mutex);
    // Pads short data with zeros or cuts it to 16 bytes; blocks.at throws std::out_of_range for a
    // block outside 0 to 63.
    state_->blocks.at(static_cast<size_t>(block)) = bytes.leftJustified(16, '\0', true);
}

bool VirtualCard::insert(std::uint16_t port) {
    // Drops any earlier connection and thread first, so a card is never plugged in twice.
    remove();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
    }
    {
        const std::lock_guard lock(state_->mutex);
        // Reinsertion clears a pending removeAfter and power state but keeps memory, code, error
        // counter, keys, blocks and the command log.
        state_->answersLeft = -1;
        state_->powerCycled();
    }
    state_->fd = fd;
    state_->alive = true;
    // The lambda's copy of the shared_ptr keeps State alive for as long as the thread runs.
    state_->thread = std::thread([state = state_] { state->serve(); });
    return true;
}

void VirtualCard::remove() {
    if (state_->fd < 0) return;
    // shutdown wakes the thread out of its blocking recv so join can return; closing before the
    // join could let the thread use a descriptor number already reused.
    shutdown(state_->fd, SHUT_RDWR);
    if (state_->thread.joinable()) state_->thread.join();
    close(state_->fd);
    state_->fd = -1;
}

void VirtualCard::removeAfter(int count) {
    const std::lock_guard lock(state_->mutex);
    state_->answersLeft = count;
}

bool VirtualCard::isInserted() const {
    return state_->alive;
}

QList<QByteArray> VirtualCard::commands() const {
    const std::lock_guard lock(state_->mutex);
    return state_->commands;
}

void VirtualCard::clearCommands() {
    const std::lock_guard lock(state_->mutex);
    state_->commands.clear();
}

} // namespace vs::test

#pragma once
// A member card for the tests' own card reader: a thread that plugs into a virtual reader of
// vpcd (the PC/SC driver of vsmartcard) over TCP and answers it as the card would, through the
// reader-level commands (class FF) of ACS readers:
//  - an SLE 4442 memory card: 256 bytes of main memory, a three-byte code whose error counter
//    goes 7, 3, 1, 0 with each wrong code and then stays locked, reads at any address;
//  - an M1 (MIFARE Classic 1K) card: a serial number, key A of each sector, blocks of 16 bytes
//    readable after an authentication with the sector's key.
// It keeps every command it got, and can be taken out at once or after some more commands.
//
// vpcd's framing: each message is two bytes of big-endian length and the payload. A payload of
// one byte is a control message: 0 power off, 1 power on, 2 reset, 4 "send the ATR" (answered
// with the ATR); anything longer is a command, answered with its data and status bytes.

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <memory>

namespace vs::test {

class VirtualCard {
public:
    enum class Kind { Sle4442, M1 };

    explicit VirtualCard(Kind kind);
    ~VirtualCard(); // takes the card out
    VirtualCard(const VirtualCard&) = delete;
    VirtualCard& operator=(const VirtualCard&) = delete;

    // ---- SLE 4442 ----
    void setMemory(int address, const QByteArray& bytes);
    void setCode(const QByteArray& code); // three bytes; FF FF FF when new
    // The error counter: 7 with all three tries left, 3, 1, 0 (locked).
    int errorCounter() const;

    // ---- M1 ----
    void setUid(const QByteArray& uid);
    void setKeyA(int sector, const QByteArray& key); // FF six times when new
    void setBlock(int block, const QByteArray& bytes);

    // Plugs the card into the virtual reader listening on port (the reader's card is then seen
    // by the service within its polling time). False when nothing listens there.
    bool insert(std::uint16_t port);
    // Takes the card out (the reader sees no card any more).
    void remove();
    // Answers count more commands, then goes away at the next one without answering it.
    void removeAfter(int count);
    bool isInserted() const;

    // The commands received so far, oldest first.
    QList<QByteArray> commands() const;
    void clearCommands();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace vs::test

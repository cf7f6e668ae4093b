#pragma once
// Member-card readers at the counter, over PC/SC: SLE 4442 memory cards and M1 (MIFARE Classic)
// cards in readers that take the common reader-level commands (class FF) of ACS' ACR38/ACR39
// and ACR122 families. Reading only; the client never writes a card.
//
// SLE 4442: the member number is 10 UTF-16LE units at main-memory bytes 32..51, ending at the
// first zero unit. M1: the number is the ASCII text of block 4 (sector 1), read with key A; a
// blank block means a card never written, whose number is its serial number as the 10 decimal
// digits keyboard-style readers print on the fob.

#include <QString>

namespace vs::devices {

enum class CardKind { Sle4442, M1 };

struct CardReaderSettings {
    CardKind kind = CardKind::Sle4442;
    // The reader: the index 0..3 ("COM1", "COM2", "COM3", "USB") into the list of PC/SC readers,
    // in the service's order; the first reader when there are fewer.
    int port = 0;
    // The card's code in plain text: 6 hexadecimal digits for a 4442 card, 12 (key A) for an M1
    // card; empty for the factory code (FF FF FF, or FF six times). Never shown nor logged.
    QString code;
};

struct CardReadResult {
    bool ok = false;
    QString number; // the member card number, when ok
    QString error;  // what to tell the operator when not ok; empty when there is nothing to say
};

namespace cardmessages {
inline constexpr const char* kOpenFailed = "打开读卡器失败！";
inline constexpr const char* kNo4442Card = "没找到卡片，请插入4442卡！";
inline constexpr const char* kWrongCode = "卡片密码错误！";
inline constexpr const char* kReadFailed = "读IC卡数据失败！";
} // namespace cardmessages

// Reads the member card in the reader the settings name. The reader's connection is kept until
// the next read (which lets it go first) or closeCardReader().
CardReadResult readMemberCard(const CardReaderSettings& settings);
void closeCardReader();

// The number held by a 4442 card's 20 bytes: UTF-16LE up to the first zero unit, trimmed.
QString sle4442Number(const QByteArray& bytes);
// A block never written: all 00 or all FF.
bool isBlankBlock(const QByteArray& block);
// The number held by an M1 card's block: ASCII up to the first zero byte, trimmed; empty for a
// blank block.
QString m1BlockNumber(const QByteArray& block);
// A card serial number (at least 4 bytes) as 10 decimal digits, its first four bytes read
// little-endian.
QString m1SerialNumber(const QByteArray& uid);

} // namespace vs::devices

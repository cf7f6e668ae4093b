#pragma once
// The caller-ID box on the shop's telephone lines: one voice/data modem with caller ID on a
// serial port per line. The modem announces each call with text lines such as
//   RING / DATE = 1215 / TIME = 1405 / NMBR = 13812345678 / NAME = ...
// and the program polls each line for the number of a new call.
//
// Nothing here waits for the modem: a poll takes what has arrived on the port and returns. A
// port that could not be opened or went away (the USB modem pulled out) answers "device error"
// and is opened anew at a later poll, at most once per reopen interval, so plugging the modem
// back in is enough.

#include "common/inifile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QSerialPort;

namespace vs::devices {

// Sys_Setup.ini [Telephone]: the workstation's caller-ID modems.
namespace callerid_keys {
inline const QString section = QStringLiteral("Telephone");
inline const QString ports = QStringLiteral("Ports"); // device paths, comma separated
inline const QString baud = QStringLiteral("Baud");
inline const QString init = QStringLiteral("Init"); // the command that turns caller ID on
} // namespace callerid_keys

struct CallerIdSettings {
    QStringList ports; // one telephone line per port, in order
    int baud = 9600;
    QString init = QStringLiteral("AT+VCID=1");
    friend bool operator==(const CallerIdSettings&, const CallerIdSettings&) = default;
};
CallerIdSettings readCallerIdSettings(const IniFile& ini);
// The ports as the operator typed them ("/dev/ttyACM0, /dev/ttyACM1"): trimmed, empty ones left out.
QStringList callerIdPortList(const QString& text);
QString callerIdPortsText(const IniFile& ini);
void writeCallerIdPortsText(IniFile& ini, const QString& text);

// The longest number a call reports; longer ones are cut.
inline constexpr int kCallerNumberMax = 16;

// The calls in the text a modem sends: bytes go in as they arrive (a line may come in pieces),
// finished calls come out. Only "NMBR" lines make a call; RING, DATE, TIME, NAME, the modem's
// answers and its echo are passed over. "NMBR = P" (private) and "NMBR = O" (out of area) are
// calls without a number (an empty number); from any other number everything but digits, '+',
// '-', '*' and '#' is dropped and the rest is cut to kCallerNumberMax characters.
class CallerIdParser {
public:
    struct Event {
        enum Kind { Call, Ok, Error } kind;
        QString number; // Call only
    };
    // The events of the complete lines among what has been fed so far, in order.
    std::vector<Event> feed(const QByteArray& bytes);
    // The number of an NMBR line's value.
    static QString cleanNumber(const QString& value);

    // A line never ends past this many bytes: the rest of a runaway line is dropped.
    static constexpr int kMaxLine = 256;

private:
    QByteArray partial_;
    bool overlong_ = false;
};

// What a caller-ID box offers the program: per line, nothing, an error or a number.
class CallerIdSource {
public:
    virtual ~CallerIdSource() = default;
    // Opens the device; the number of lines that opened, −1 when no line is set up.
    virtual int SW_Init() = 0;
    // Selects the mode the program uses (1: report calls); 0 when the mode is known, else −1.
    virtual int SW_SetType(int type) = 0;
    // The number of lines the device serves.
    virtual int SW_GetCount() = 0;
    // −1 device error; 0 no new call on that line; 1 a call arrived and number holds its
    // number (at most kCallerNumberMax characters, empty when the caller's number is withheld).
    virtual int SW_ReceiveCID(int line, QString& number) = 0;
};

// Caller-ID modems on serial ports (8 data bits, no parity, one stop bit, no flow control).
// Opening a port resets the modem ("ATZ") and, when it has answered (or stayed silent for the
// answer wait), sends the settings' init command; each command ends with a carriage return.
class SerialCallerId : public CallerIdSource {
public:
    explicit SerialCallerId(CallerIdSettings settings);
    ~SerialCallerId() override;
    SerialCallerId(const SerialCallerId&) = delete;
    SerialCallerId& operator=(const SerialCallerId&) = delete;

    int SW_Init() override;
    int SW_SetType(int type) override;
    int SW_GetCount() override;
    int SW_ReceiveCID(int line, QString& number) override;

    // Whether the line's port is open now, and why it last failed.
    bool isOpen(int line) const;
    QString errorString(int line) const;

    // How long a failed port rests before it is opened again, and how long the modem may stay
    // silent after "ATZ" before the init command is sent anyway.
    static constexpr int kReopenMillis = 5000;
    static constexpr int kAnswerMillis = 3000;
    void setReopenMillis(int millis) { reopenMillis_ = millis; }
    void setAnswerMillis(int millis) { answerMillis_ = millis; }

private:
    struct Line;
    bool open(Line& line);
    void fail(Line& line, const QString& why);
    void pump(Line& line);
    void send(Line& line, const QByteArray& command);

    CallerIdSettings settings_;
    std::vector<std::unique_ptr<Line>> lines_;
    int reopenMillis_ = kReopenMillis;
    int answerMillis_ = kAnswerMillis;
};

} // namespace vs::devices

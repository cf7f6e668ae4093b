/*
 * Takes caller-ID numbers from serial modems listed in the settings. CallerIdParser splits the
 * incoming bytes into lines, turning "NMBR=" lines into calls with a cleaned number and OK or
 * ERROR lines into replies. SerialCallerId keeps one Line per port; opening one sends ATZ, and the
 * first reply, or a timeout, sends the configured init command. Each SW_ReceiveCID poll pumps the
 * port, queues the numbers that arrived and hands out one per call. Any failure closes the port
 * and keeps the reason; reopening waits reopenMillis_ after the last attempt.
 */
#include "devices/callerid.h"

#include <QFileInfo>
#include <QSerialPort>
#include <deque>
#include <utility>

namespace vs::devices {

namespace {

// A wait that ran out is no failure.
bool isFailure(QSerialPort::SerialPortError e) {
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}

bool keepsInNumber(QChar c) {
    // Digits and the dialling signs stay, everything else goes: "138 0013-8000" becomes
    // "1380013-8000".
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'*' || c == u'#';
}

// "NMBR = 138..." and "NMBR=138...": the value after '=', or nothing for any other line.
std::optional<QString> numberValue(const QString& line) {
    // The tag is matched in any case and blanks around '=' are allowed: "nmbr = 1234" gives
    // "1234", while "NMBRX=1" leaves "X=1" and gives nothing.
    static const QString tag = QStringLiteral("NMBR");
    if (!line.startsWith(tag, Qt::CaseInsensitive)) return std::nullopt;
    const QString rest = line.mid(tag.size()).trimmed();
    if (!rest.startsWith(u'=')) return std::nullopt;
    return rest.mid(1).trimmed();
}

} // namespace

// Settings ----------------------------------------------------------------------------------------

QStringList callerIdPortList(const QString& text) {
    // Blank entries are dropped: " COM1, ,COM2" gives COM1 and COM2, and empty text gives no
    // ports.
    QStringList ports;
    for (const QString& part : text.split(u',')) {
        const QString port = part.trimmed();
        if (!port.isEmpty()) ports << port;
    }
    return ports;
}

CallerIdSettings readCallerIdSettings(const IniFile& ini) {
    using namespace callerid_keys;
    CallerIdSettings s;
    s.ports = callerIdPortList(ini.readString(section, ports));
    // A baud of zero or less, or a blank init command, keeps the default of CallerIdSettings.
    const int baud = ini.readInteger(section, callerid_keys::baud, s.baud);
    if (baud > 0) s.baud = baud;
    const QString command = ini.readString(section, init, s.init).trimmed();
    if (!command.isEmpty()) s.init = command;
    return s;
}

QString callerIdPortsText(const IniFile& ini) {
    // Read and write both pass through callerIdPortList, so the stored text comes out trimmed and
    // without blank entries.
    return callerIdPortList(ini.readString(callerid_keys::section, callerid_keys::ports)).join(u',');
}

void writeCallerIdPortsText(IniFile& ini, const QString& text) {
    ini.writeString(callerid_keys::section, callerid_keys::ports, callerIdPortList(text).join(u','));
}

// Parser ------------------------------------------------------------------------------------------

QString CallerIdParser::cleanNumber(const QString& value) {
    const QString v = value.trimmed();
    // Withheld (private) and out of area: a call, but no number to show or look up.
    if (v.compare(u"P", Qt::CaseInsensitive) == 0 || v.compare(u"O", Qt::CaseInsensitive) == 0) return {};
    QString number;
    for (QChar c : v)
        if (keepsInNumber(c)) number += c;
    // Numbers longer than kCallerNumberMax are cut to that length.
    return number.left(kCallerNumberMax);
}

std::vector<CallerIdParser::Event> CallerIdParser::feed(const QByteArray& bytes) {
    std::vector<Event> events;
    for (char c : bytes) {
        if (c != '\r' && c != '\n') {
            // partial_ carries over between feeds, so a line split across two reads still parses;
            // past kMaxLine bytes the rest is dropped and the whole line is thrown away at its
            // end.
            if (partial_.size() < kMaxLine)
                partial_.append(c);
            else
                overlong_ = true;
            continue;
        }
        // CR and LF both end a line, so a CRLF pair also yields an empty line, skipped below.
        const QByteArray raw = std::exchange(partial_, {});
        if (std::exchange(overlong_, false)) continue; // a runaway line is noise, not a call
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty()) continue;
        // A withheld or out-of-area caller still gives a Call, with an empty number.
        if (const auto value = numberValue(line))
            events.push_back({Event::Call, cleanNumber(*value)});
        else if (line.compare(u"OK", Qt::CaseInsensitive) == 0)
            events.push_back({Event::Ok, {}});
        else if (line.compare(u"ERROR", Qt::CaseInsensitive) == 0)
            events.push_back({Event::Error, {}});
    }
    return events;
}

// Serial modems -----------------------------------------------------------------------------------

struct SerialCallerId::Line {
    QString device;
    std::unique_ptr<QSerialPort> port;
    CallerIdParser parser;
    std::deque<QString> calls; // arrived, not yet reported
    QString error;
    QString lateError;         // a failure the port met between two polls
    QElapsedTimer lastAttempt; // the last opening, invalid before the first
    enum class Setup { Resetting, Configuring, Ready } setup = Setup::Resetting;
    QElapsedTimer sinceReset;
};

// Nothing is opened here; each line reads "not opened" until SW_Init or a poll opens it.
SerialCallerId::SerialCallerId(CallerIdSettings settings) : settings_(std::move(settings)) {
    for (const QString& device : settings_.ports) {
        auto line = std::make_unique<Line>();
        line->device = device;
        line->error = QStringLiteral("not opened");
        lines_.push_back(std::move(line));
    }
}

SerialCallerId::~SerialCallerId() = default;

int SerialCallerId::SW_Init() {
    // -1 only when no ports are configured; otherwise the number of lines now open, counting open
    // ones without reopening them.
    if (lines_.empty()) return -1;
    int opened = 0;
    for (auto& line : lines_)
        if ((line->port && line->port->isOpen()) || open(*line)) ++opened;
    return opened;
}

int SerialCallerId::SW_SetType(int type) {
    return type == 1 ? 0 : -1; // the modems know one mode: report the calls
}

int SerialCallerId::SW_GetCount() {
    return int(lines_.size());
}

bool SerialCallerId::isOpen(int line) const {
    // A line counts as open while it holds a port, which fail resets.
    return line >= 0 && line < int(lines_.size()) && lines_[line]->port;
}

QString SerialCallerId::errorString(int line) const {
    return line >= 0 && line < int(lines_.size()) ? lines_[line]->error : QStringLiteral("no such line");
}

// Returns 1 with a number, 0 when the port is open but nothing came, and -1 for a bad index or a
// closed line with nothing queued. Calls queued before a failure are still handed out while the
// port is closed, without a reopen attempt.
int SerialCallerId::SW_ReceiveCID(int index, QString& number) {
    if (index < 0 || index >= int(lines_.size())) return -1;
    Line& line = *lines_[index];
    if (!line.port) {
        const bool resting = line.lastAttempt.isValid() && line.lastAttempt.elapsed() < reopenMillis_;
        if (line.calls.empty() && (resting || !open(line))) return -1;
    }
    if (line.port) pump(line);
    if (!line.calls.empty()) {
        number = line.calls.front();
        line.calls.pop_front();
        return 1;
    }
    return line.port ? 0 : -1;
}

bool SerialCallerId::open(Line& line) {
    // Started before trying, so failed opens also wait reopenMillis_ before the next one.
    line.lastAttempt.start();
    line.port = std::make_unique<QSerialPort>();
    QSerialPort& port = *line.port;
    port.setPortName(line.device);
    const bool set = port.setBaudRate(settings_.baud) && port.setDataBits(QSerialPort::Data8) &&
                     port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
                     port.setFlowControl(QSerialPort::NoFlowControl);
    if (!set || !port.open(QIODevice::ReadWrite)) {
        fail(line, port.errorString());
        return false;
    }
    line.error.clear();
    line.lateError.clear();
    // A fresh parser drops any half line left from the last opening.
    line.parser = {};
    // The event loop reads the port between polls and may meet the unplugging there.
    QObject::connect(&port, &QSerialPort::errorOccurred, &port, [&line](QSerialPort::SerialPortError e) {
        if (isFailure(e) && line.lateError.isEmpty() && line.port) line.lateError = line.port->errorString();
    });
    line.setup = Line::Setup::Resetting;
    line.sinceReset.start();
    send(line, QByteArrayLiteral("ATZ"));
    // send may already have failed and closed the port, so the result is taken from the port
    // rather than assumed.
    return line.port != nullptr;
}

void SerialCallerId::fail(Line& line, const QString& why) {
    line.error = why.isEmpty() ? QStringLiteral("device error") : why;
    if (line.port) {
        line.port->disconnect();
        line.port->close();
        line.port.reset();
    }
}

void SerialCallerId::send(Line& line, const QByteArray& command) {
    const QByteArray bytes = command + '\r';
    // A short write counts as a failure; the zero wait pushes the bytes out without blocking.
    if (line.port->write(bytes) != bytes.size()) {
        fail(line, line.port->errorString());
        return;
    }
    line.port->waitForBytesWritten(0);
}

// Takes what has arrived, moves the modem's set-up on and keeps the calls for the polls.
void SerialCallerId::pump(Line& line) {
    // A USB modem pulled out takes its device file along; the open port may not notice yet.
    if (!QFileInfo::exists(line.device)) {
        fail(line, QStringLiteral("device removed"));
        return;
    }
    QSerialPort& port = *line.port;
    // A zero wait only takes what is pending, so a poll never blocks.
    port.waitForReadyRead(0);
    const QByteArray bytes = port.readAll();
    const QString late = std::exchange(line.lateError, {});
    if (!late.isEmpty() || isFailure(port.error()) || !port.isOpen()) {
        // What came before the failure still counts.
        for (const auto& e : line.parser.feed(bytes))
            if (e.kind == CallerIdParser::Event::Call) line.calls.push_back(e.number);
        fail(line, late.isEmpty() ? port.errorString() : late);
        return;
    }
    // Clears what the zero wait left, such as a timeout, so it does not count at the next check.
    port.clearError();
    for (const auto& e : line.parser.feed(bytes)) {
        if (e.kind == CallerIdParser::Event::Call) {
            // Any reply, OK or ERROR alike, moves the set-up on: the reply to ATZ sends the init
            // command, the reply to that makes the line ready.
            line.calls.push_back(e.number);
        } else if (line.setup == Line::Setup::Resetting) {
            // Reset done (or refused): caller ID on.
            line.setup = Line::Setup::Configuring;
            send(line, settings_.init.toLatin1());
            // The init command may have failed and closed the port; the rest of the events are
            // then dropped.
            if (!line.port) return;
        } else if (line.setup == Line::Setup::Configuring) {
            line.setup = Line::Setup::Ready;
        }
    }
    // A modem that answers nothing (answers switched off) gets its init command all the same.
    if (line.setup == Line::Setup::Resetting && line.sinceReset.elapsed() >= answerMillis_) {
        line.setup = Line::Setup::Configuring;
        send(line, settings_.init.toLatin1());
    }
}

} // namespace vs::devices

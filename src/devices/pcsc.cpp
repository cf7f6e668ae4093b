/*
 * Wraps the pcsc-lite C calls in two move-only owners: Context holds the service context and lists
 * readers, Card holds a connection opened through an established Context and sends APDUs over it.
 * Every call hands back the raw return code as a Status. Handles are stored as std::int64_t so the
 * header needs no PC/SC include; destructors and move-assignment let go of what the object held,
 * and a moved-from object holds nothing.
 */
#include "devices/pcsc.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>
#include <utility>

namespace vs::devices::pcsc {

// Guarantees both handle types fit the std::int64_t fields the header keeps them in.
static_assert(sizeof(SCARDCONTEXT) <= sizeof(std::int64_t));
static_assert(sizeof(SCARDHANDLE) <= sizeof(std::int64_t));

namespace {

Status statusOf(LONG rv) {
    return {static_cast<std::uint32_t>(rv)};
}

// The codes are 32-bit values; LONG is wider on some systems.
bool is(std::uint32_t code, LONG rv) {
    return code == static_cast<std::uint32_t>(rv);
}

} // namespace

bool Status::noService() const {
    // Groups the codes for a service that is missing, stopped or whose connection broke.
    return is(code, SCARD_E_NO_SERVICE) || is(code, SCARD_E_SERVICE_STOPPED) || is(code, SCARD_F_COMM_ERROR);
}

bool Status::noCard() const {
    return is(code, SCARD_E_NO_SMARTCARD) || is(code, SCARD_W_REMOVED_CARD) ||
           is(code, SCARD_W_UNPOWERED_CARD) || is(code, SCARD_W_UNRESPONSIVE_CARD);
}

QString Status::text() const {
    // The service's name for the code, then the code as eight zero-padded hex digits.
    return QStringLiteral("%1 (0x%2)")
        .arg(QString::fromLatin1(pcsc_stringify_error(static_cast<LONG>(code))))
        .arg(code, 8, 16, QLatin1Char('0'));
}

// ---- Context ----

Context::~Context() {
    release();
}

Context::Context(Context&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), established_(std::exchange(other.established_, false)) {}

Context& Context::operator=(Context&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, 0);
        established_ = std::exchange(other.established_, false);
    }
    return *this;
}

Status Context::establish() {
    // Releasing first means a failed establish leaves this object holding no context.
    release();
    SCARDCONTEXT context = 0;
    const LONG rv = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
    if (rv != SCARD_S_SUCCESS) return statusOf(rv);
    handle_ = context;
    established_ = true;
    return {};
}

void Context::release() {
    if (!established_) return;
    // A service that went away meanwhile answers at once; nothing is left to do either way.
    SCardReleaseContext(static_cast<SCARDCONTEXT>(handle_));
    handle_ = 0;
    established_ = false;
}

Status Context::listReaders(QStringList& readers) const {
    readers.clear();
    if (!established_) return statusOf(SCARD_E_INVALID_HANDLE);
    const auto context = static_cast<SCARDCONTEXT>(handle_);
    // The list may change between asking its size and reading it: ask again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD size = 0;
        LONG rv = SCardListReaders(context, nullptr, nullptr, &size);
        if (rv != SCARD_S_SUCCESS) return statusOf(rv);
        QByteArray names(static_cast<qsizetype>(size), '\0');
        rv = SCardListReaders(context, nullptr, names.data(), &size);
        // Three size changes in a row end with this insufficient-buffer code returned below.
        if (rv == SCARD_E_INSUFFICIENT_BUFFER) continue;
        if (rv != SCARD_S_SUCCESS) return statusOf(rv);
        // A multi-string: names ending with a zero each, and one more zero at the end.
        for (const QByteArray& name : names.left(static_cast<qsizetype>(size)).split('\0')) {
            if (!name.isEmpty()) readers << QString::fromUtf8(name);
        }
        // A successful call that names no reader is still reported as a failure.
        return readers.isEmpty() ? statusOf(SCARD_E_NO_READERS_AVAILABLE) : Status{};
    }
    return statusOf(SCARD_E_INSUFFICIENT_BUFFER);
}

// ---- Card ----

Card::~Card() {
    disconnect();
}

Card::Card(Card&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), protocol_(std::exchange(other.protocol_, 0)),
      connected_(std::exchange(other.connected_, false)) {}

Card& Card::operator=(Card&& other) noexcept {
    if (this != &other) {
        disconnect();
        handle_ = std::exchange(other.handle_, 0);
        protocol_ = std::exchange(other.protocol_, 0);
        connected_ = std::exchange(other.connected_, false);
    }
    return *this;
}

Status Card::connect(const Context& context, const QString& reader) {
    // Dropping the old connection first means a failed connect leaves isConnected false.
    disconnect();
    if (!context.isEstablished()) return statusOf(SCARD_E_INVALID_HANDLE);
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    const QByteArray name = reader.toUtf8();
    const LONG rv = SCardConnect(static_cast<SCARDCONTEXT>(context.handle()), name.constData(),
                                 SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol);
    if (rv != SCARD_S_SUCCESS) return statusOf(rv);
    handle_ = card;
    protocol_ = static_cast<std::uint32_t>(protocol);
    connected_ = true;
    return {};
}

void Card::disconnect() {
    if (!connected_) return;
    // SCARD_LEAVE_CARD lets go without resetting or powering down the card.
    SCardDisconnect(static_cast<SCARDHANDLE>(handle_), SCARD_LEAVE_CARD);
    handle_ = 0;
    protocol_ = 0;
    connected_ = false;
}

Status Card::transmit(const QByteArray& apdu, QByteArray& response) const {
    // Cleared first, so every failure leaves response empty.
    response.clear();
    if (!connected_) return statusOf(SCARD_E_INVALID_HANDLE);
    // The send header must match the negotiated protocol; anything but T=1 is sent as T=0.
    const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    QByteArray answer(MAX_BUFFER_SIZE, '\0');
    // length goes in as the buffer's size and comes back as the answer's length, which truncate
    // keeps.
    DWORD length = static_cast<DWORD>(answer.size());
    const LONG rv = SCardTransmit(
        static_cast<SCARDHANDLE>(handle_), pci, reinterpret_cast<const BYTE*>(apdu.constData()),
        static_cast<DWORD>(apdu.size()), nullptr, reinterpret_cast<BYTE*>(answer.data()), &length);
    if (rv != SCARD_S_SUCCESS) return statusOf(rv);
    answer.truncate(static_cast<qsizetype>(length));
    response = answer;
    return {};
}

} // namespace vs::devices::pcsc

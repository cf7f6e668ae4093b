/*
 * Names each wire kind for messages, hands out the contents of a RemoteVariant by kind, and gives
 * the empty value each kind starts from. The RemoteVariant accessors throw std::logic_error when
 * the variant holds another alternative.
 */
#include "common/wirekind.h"

#include <stdexcept>

namespace vs {

const char* wireKindName(WireKind kind) {
    switch (kind) {
    case WireKind::TEXT:
        return "text";
    case WireKind::INT32:
        return "int32";
    case WireKind::DOUBLE:
        return "double";
    case WireKind::BOOL:
        return "bool";
    case WireKind::CURRENCY:
        return "currency";
    case WireKind::DATETIME:
        return "date-time";
    case WireKind::VARIANT:
        return "variant";
    case WireKind::CALLBACK:
        return "callback";
    }
    // Reached only by a value outside the listed enumerators, which then reads as "?".
    return "?";
}

const DataSet& RemoteVariant::packet() const {
    if (!isPacket()) throw std::logic_error("the variant holds no data packet");
    return *std::get<std::shared_ptr<DataSet>>(value_);
}

// Empties the variant whatever happens to the packet afterwards.
DataSet RemoteVariant::takePacket() {
    if (!isPacket()) throw std::logic_error("the variant holds no data packet");
    auto p = std::get<std::shared_ptr<DataSet>>(value_);
    value_ = std::monostate{};
    // p is the last reference once value_ is reset only when no other copy of this RemoteVariant
    // shares the packet; then it is moved out, otherwise copied so the other holders keep theirs.
    return p.use_count() == 1 ? std::move(*p) : *p;
}

const QByteArray& RemoteVariant::bytes() const {
    if (!isBytes()) throw std::logic_error("the variant holds no bytes");
    return std::get<QByteArray>(value_);
}

WireValue defaultWireValue(WireKind kind) {
    switch (kind) {
    case WireKind::TEXT:
        return QString();
    case WireKind::INT32:
        return std::int32_t(0);
    case WireKind::DOUBLE:
        return 0.0;
    case WireKind::BOOL:
        return false;
    case WireKind::CURRENCY:
        return Currency();
    case WireKind::DATETIME:
        return QDateTime();
    case WireKind::VARIANT:
        return RemoteVariant();
    case WireKind::CALLBACK:
        // Callbacks travel as nothing, so their value is the empty alternative, the same one the
        // fallback returns.
        return std::monostate{};
    }
    return std::monostate{};
}

} // namespace vs

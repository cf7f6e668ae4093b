#pragma once
// Kinds of remote-method parameters and results, and the values that travel for them.

#include "common/currency.h"
#include "common/dataset.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

namespace vs {

enum class WireKind : std::uint8_t { TEXT, INT32, DOUBLE, BOOL, CURRENCY, DATETIME, VARIANT, CALLBACK };

const char* wireKindName(WireKind kind);

// A variant parameter: nothing, a client dataset's whole data packet, or a byte array (a picture).
class RemoteVariant {
public:
    RemoteVariant() = default;
    RemoteVariant(DataSet packet) : value_(std::make_shared<DataSet>(std::move(packet))) {}
    RemoteVariant(QByteArray bytes) : value_(std::move(bytes)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isPacket() const { return std::holds_alternative<std::shared_ptr<DataSet>>(value_); }
    bool isBytes() const { return std::holds_alternative<QByteArray>(value_); }

    // Throw std::logic_error when the variant holds something else.
    const DataSet& packet() const;
    DataSet takePacket();
    const QByteArray& bytes() const;

private:
    std::variant<std::monostate, std::shared_ptr<DataSet>, QByteArray> value_;
};

// The callback objects of the original transport; this client always passes none.
struct DSCallback;

// One value on the wire, its alternative chosen by the WireKind.
using WireValue =
    std::variant<std::monostate, QString, std::int32_t, double, bool, Currency, QDateTime, RemoteVariant>;

// The alternative of WireValue that carries a kind.
template <WireKind K> struct WireTypeOf;
template <> struct WireTypeOf<WireKind::TEXT> { using type = QString; };
template <> struct WireTypeOf<WireKind::INT32> { using type = std::int32_t; };
template <> struct WireTypeOf<WireKind::DOUBLE> { using type = double; };
template <> struct WireTypeOf<WireKind::BOOL> { using type = bool; };
template <> struct WireTypeOf<WireKind::CURRENCY> { using type = Currency; };
template <> struct WireTypeOf<WireKind::DATETIME> { using type = QDateTime; };
template <> struct WireTypeOf<WireKind::VARIANT> { using type = RemoteVariant; };
template <> struct WireTypeOf<WireKind::CALLBACK> { using type = std::monostate; };
template <WireKind K> using WireType = typename WireTypeOf<K>::type;

// The empty value of a kind (used for the input of by-reference parameters and missing results).
WireValue defaultWireValue(WireKind kind);

} // namespace vs

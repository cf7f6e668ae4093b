#pragma once
// Equality of wire values for the tests: packets by their rows and fields, bytes by content.

#include "common/wirekind.h"

#include <type_traits>
#include <variant>

namespace vs::test {

inline bool sameValue(const WireValue& a, const WireValue& b) {
    if (a.index() != b.index()) return false;
    if (!std::holds_alternative<RemoteVariant>(a))
        return std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, RemoteVariant>)
                    return false;
                else
                    return x == std::get<T>(b);
            },
            a);
    const auto &x = std::get<RemoteVariant>(a), &y = std::get<RemoteVariant>(b);
    if (x.isPacket() && y.isPacket())
        return x.packet() == y.packet() && x.packet().fields() == y.packet().fields();
    if (x.isBytes() && y.isBytes()) return x.bytes() == y.bytes();
    return x.isNull() && y.isNull();
}

} // namespace vs::test

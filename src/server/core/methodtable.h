#pragma once
// The server's implementations of catalogue methods, looked up by method id.

#include "server/core/callcontext.h"

#include <array>
#include <functional>

namespace vs::server {

using Handler = std::function<WireValue(CallContext&, Args&)>;

class MethodTable {
public:
    void add(MethodId id, Handler handler);
    // nullptr when the method is in the catalogue but not implemented (yet).
    const Handler* find(MethodId id) const;
    int implementedCount() const;

private:
    std::array<Handler, size_t(MethodId::Count)> handlers_;
};

// Every implemented method, grouped by area (one file each under server/methods/).
void registerSystemMethods(MethodTable& table);
void registerCardTypeMethods(MethodTable& table);
void registerMemberMethods(MethodTable& table);
void registerGoodsMethods(MethodTable& table);
void registerSaleMethods(MethodTable& table);
void registerPointsMethods(MethodTable& table);
MethodTable buildMethodTable();

} // namespace vs::server

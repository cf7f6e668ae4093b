#pragma once
// The server's implementations of catalogue methods, looked up by method id. A method is served
// by a function of its argument struct, registered by that struct alone:
//
//   std::int32_t getMemberCount(CallContext& ctx, args::GetMemberCount& a);
//   table.add(getMemberCount);
//
// A catalogue method without a handler answers 501.

#include "common/methodargs.h"
#include "server/core/callcontext.h"

#include <array>
#include <concepts>
#include <functional>
#include <vector>

namespace vs::server {

// Runs one call on its wire values (catalogue order): answers the result and leaves the
// by-reference answers in the values.
using Handler = std::function<WireValue(CallContext&, std::vector<WireValue>&)>;

// A handler written against the method's argument struct (args::<method>), answering the
// method's result type.
template <typename F, typename A>
concept TypedHandler = MethodArgs<A> && requires(F& handler, CallContext& ctx, A& a) {
    { handler(ctx, a) } -> std::same_as<typename A::Result>;
};

class MethodTable {
public:
    // Serves A's method with a handler that reads its arguments and fills its answers by name.
    template <MethodArgs A, typename F>
    requires TypedHandler<F, A>
    void add(F handler) { addTyped<A>(std::move(handler)); }
    // The same for a function, whose parameter type names the method.
    template <MethodArgs A> void add(typename A::Result (*handler)(CallContext&, A&)) {
        addTyped<A>(handler);
    }

    // nullptr when the method is in the catalogue but not implemented (yet).
    const Handler* find(MethodId id) const;
    int implementedCount() const;

private:
    void addHandler(MethodId id, Handler handler);
    template <MethodArgs A, typename F> void addTyped(F handler) {
        addHandler(A::kMethod,
                   [handler = std::move(handler)](CallContext& ctx, std::vector<WireValue>& wire) {
                       A a = decodeArgs<A>(wire);
                       WireValue result = handler(ctx, a);
                       storeAnswers(a, wire);
                       return result;
                   });
    }

    std::array<Handler, size_t(MethodId::Count)> handlers_;
};

// Every implemented method, grouped by area (one file each under server/methods/).
void registerSystemMethods(MethodTable& table);
void registerCardTypeMethods(MethodTable& table);
void registerMemberMethods(MethodTable& table);
void registerGoodsMethods(MethodTable& table);
void registerSaleMethods(MethodTable& table);
void registerPointsMethods(MethodTable& table);
void registerImportMethods(MethodTable& table);
MethodTable buildMethodTable();

} // namespace vs::server

#pragma once
// One argument struct per remote method, generated from the catalogue (method_catalogue.def and
// method_extensions.def): a field per parameter with the parameter's name and the type its kind
// travels as, and the type of the method's result. A handler reads its arguments by name and
// fills its by-reference answers by name:
//
//   std::int32_t deleteExchange(CallContext& ctx, args::Delete_Exchange& a) {
//       a.Result_Str = ...;      // by-reference answer
//       ... a.id ...             // argument
//   }
//
// decodeArgs moves the wire values of a call into the struct, refusing a wrong count or kind with
// a WireError that names the method and the parameter; storeAnswers puts the by-reference fields
// back for the answer.

#include "common/foreach_macro.h"
#include "common/methodcatalogue.h"
#include "common/wirecodec.h"
#include "common/wirekind.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

namespace vs {

// VS_FOR_EACH_STMT(m, (a,b), (c,d), ...) expands to "m(a,b) m(c,d) ..." (nothing between): the
// parameter lists turned into member declarations.
#define VS_FOR_EACH_STMT(macro, ...) __VA_OPT__(VS_EXPAND(VS_FOR_EACH_STMT_HELPER(macro, __VA_ARGS__)))
#define VS_FOR_EACH_STMT_HELPER(macro, a1, ...)                                                              \
    macro a1 __VA_OPT__(VS_FOR_EACH_STMT_AGAIN VS_PARENS(macro, __VA_ARGS__))
#define VS_FOR_EACH_STMT_AGAIN() VS_FOR_EACH_STMT_HELPER

namespace args {

#ifndef Q_MOC_RUN // moc needs nothing of the catalogue
#define VS_ARG_FIELD(dir, kind, name) WireType<WireKind::kind> name{};
#define VS_ARG_NAME(dir, kind, name) name
#define VS_METHOD(mname, res, ...)                                                                           \
    struct mname {                                                                                           \
        static constexpr MethodId kMethod = MethodId::mname;                                                 \
        using Result = WireType<WireKind::res>;                                                              \
        VS_FOR_EACH_STMT(VS_ARG_FIELD, __VA_ARGS__)                                                          \
        auto fields() { return std::tie(VS_FOR_EACH(VS_ARG_NAME, __VA_ARGS__)); }                            \
        auto fields() const { return std::tie(VS_FOR_EACH(VS_ARG_NAME, __VA_ARGS__)); }                      \
    };
#include "common/method_catalogue.def"
#include "common/method_extensions.def"
#undef VS_METHOD
#undef VS_ARG_NAME
#undef VS_ARG_FIELD
#endif

} // namespace args

// An argument struct of the catalogue (what args:: holds for every method).
template <typename A>
concept MethodArgs = requires(A a) {
    { A::kMethod } -> std::convertible_to<MethodId>;
    typename A::Result;
    a.fields();
};

namespace detail {

[[noreturn]] void wrongArgCount(const MethodInfo& method, std::size_t given);
[[noreturn]] void wrongAnswerCount(const MethodInfo& method, std::size_t given);
[[noreturn]] void wrongArgKind(const MethodInfo& method, std::size_t param);

// The value of parameter `param`, refused unless it is of the field's type.
template <typename T> T takeArg(const MethodInfo& method, WireValue& value, std::size_t param) {
    T* typed = std::get_if<T>(&value);
    if (!typed) wrongArgKind(method, param);
    return std::move(*typed);
}

template <MethodArgs A> constexpr std::size_t argCount() {
    return std::tuple_size_v<decltype(std::declval<A&>().fields())>;
}

} // namespace detail

// The struct of a call's arguments, moved out of the wire values (in catalogue order). Throws
// WireError when the count or a value's kind is not the catalogue's.
template <MethodArgs A> A decodeArgs(std::vector<WireValue>& wire) {
    const MethodInfo& method = methodInfo(A::kMethod);
    if (wire.size() != detail::argCount<A>()) detail::wrongArgCount(method, wire.size());
    A a;
    std::size_t i = 0;
    std::apply(
        [&](auto&... field) {
            ((field = detail::takeArg<std::decay_t<decltype(field)>>(method, wire[i], i), ++i), ...);
        },
        a.fields());
    return a;
}

// Puts the by-reference fields back into the wire values, for the answer.
template <MethodArgs A> void storeAnswers(A& a, std::vector<WireValue>& wire) {
    const auto& params = methodInfo(A::kMethod).params;
    if (wire.size() != params.size()) detail::wrongArgCount(methodInfo(A::kMethod), wire.size());
    std::size_t i = 0;
    std::apply(
        [&](auto&... field) { ((params[i].byRef ? void(wire[i] = std::move(field)) : void(), ++i), ...); },
        a.fields());
}

// The wire values of a call, in catalogue order (by-reference fields with their current values).
template <MethodArgs A> std::vector<WireValue> wireArgs(const A& a) {
    std::vector<WireValue> wire;
    wire.reserve(detail::argCount<A>());
    std::apply([&](const auto&... field) { (wire.emplace_back(field), ...); }, a.fields());
    return wire;
}

// Assigns the answers of the by-reference parameters (in declared order) to their fields. Throws
// WireError when their count or a value's kind is not the catalogue's.
template <MethodArgs A> void takeAnswers(A& a, std::vector<WireValue>& byRef) {
    const MethodInfo& method = methodInfo(A::kMethod);
    if (byRef.size() != std::size_t(method.byRefCount())) detail::wrongAnswerCount(method, byRef.size());
    std::size_t i = 0, k = 0;
    std::apply(
        [&](auto&... field) {
            ((method.params[i].byRef
                  ? void(field = detail::takeArg<std::decay_t<decltype(field)>>(method, byRef[k++], i))
                  : void(),
              ++i),
             ...);
        },
        a.fields());
}

} // namespace vs

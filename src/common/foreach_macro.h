#pragma once
// VS_FOR_EACH(m, (a,b), (c,d), ...) expands to "m(a,b), m(c,d), ..." (comma separated):
// used to turn the parameter lists of the method catalogue into declarations and argument lists.

#define VS_PARENS ()
#define VS_EXPAND(...) VS_EXPAND4(VS_EXPAND4(VS_EXPAND4(VS_EXPAND4(__VA_ARGS__))))
#define VS_EXPAND4(...) VS_EXPAND3(VS_EXPAND3(VS_EXPAND3(VS_EXPAND3(__VA_ARGS__))))
#define VS_EXPAND3(...) VS_EXPAND2(VS_EXPAND2(VS_EXPAND2(VS_EXPAND2(__VA_ARGS__))))
#define VS_EXPAND2(...) VS_EXPAND1(VS_EXPAND1(VS_EXPAND1(VS_EXPAND1(__VA_ARGS__))))
#define VS_EXPAND1(...) __VA_ARGS__

#define VS_FOR_EACH(macro, ...) __VA_OPT__(VS_EXPAND(VS_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define VS_FOR_EACH_HELPER(macro, a1, ...)                                                                   \
    macro a1 __VA_OPT__(, VS_FOR_EACH_AGAIN VS_PARENS(macro, __VA_ARGS__))
#define VS_FOR_EACH_AGAIN() VS_FOR_EACH_HELPER

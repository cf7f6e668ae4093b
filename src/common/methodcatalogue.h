#pragma once
// The catalogue of remote methods of TServerMethods1 (see method_catalogue.def).

#include "common/wirekind.h"

#include <string_view>
#include <vector>

namespace vs {

enum class MethodId : int {
#ifndef Q_MOC_RUN // moc needs nothing of the catalogue
#define VS_METHOD(name, ...) name,
#include "common/method_catalogue.def"
#include "common/method_extensions.def"
#undef VS_METHOD
#endif
    Count
};

struct ParamInfo {
    const char* name;
    WireKind kind;
    bool byRef;
};

struct MethodInfo {
    MethodId id;
    const char* name;
    WireKind result;
    std::vector<ParamInfo> params;
    int byRefCount() const;
};

// Every method in catalogue order (indexed by MethodId).
const std::vector<MethodInfo>& methodCatalogue();
const MethodInfo& methodInfo(MethodId id);
// nullptr for a name the catalogue does not know (names are matched exactly).
const MethodInfo* findMethod(std::string_view name);

// The path a method is served at: "/datasnap/rest/TServerMethods1/<name>".
inline constexpr std::string_view kMethodPathPrefix = "/datasnap/rest/TServerMethods1/";

} // namespace vs

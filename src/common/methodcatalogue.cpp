/*
 * Builds the table of remote methods once, from the catalogue .def files, turning each VS_METHOD
 * entry into a MethodInfo with its parameter names, kinds and directions. methodCatalogue keeps
 * the table in a function-local static, so it is built on first use. methodInfo indexes it by
 * MethodId, and findMethod looks names up through a second static map over the same entries.
 */
#include "common/methodcatalogue.h"

#include "common/foreach_macro.h"

#include <algorithm>
#include <unordered_map>

namespace vs {

namespace {

// A parameter's direction token is pasted onto VS_DIR_, so VAR marks a by-reference parameter, IN
// marks a plain one, and any other token fails to compile.
#define VS_DIR_IN false
#define VS_DIR_VAR true
#define VS_PARAM_INFO(dir, kind, name)                                                                       \
    ParamInfo {                                                                                              \
#name, WireKind::kind, VS_DIR_##dir                                                                  \
    }

std::vector<MethodInfo> buildCatalogue() {
    std::vector<MethodInfo> methods;
// Entries are pushed in the same .def order that declares the MethodId enum, so each id's value is
// its index in the vector.
#define VS_METHOD(mname, res, ...)                                                                           \
    methods.push_back(MethodInfo{MethodId::mname, #mname, WireKind::res,                                     \
                                 std::vector<ParamInfo>{VS_FOR_EACH(VS_PARAM_INFO, __VA_ARGS__)}});
#include "common/method_catalogue.def"
#include "common/method_extensions.def"
#undef VS_METHOD
    return methods;
}

} // namespace

int MethodInfo::byRefCount() const {
    return int(std::count_if(params.begin(), params.end(), [](const ParamInfo& p) { return p.byRef; }));
}

const std::vector<MethodInfo>& methodCatalogue() {
    static const std::vector<MethodInfo> catalogue = buildCatalogue();
    return catalogue;
}

const MethodInfo& methodInfo(MethodId id) {
    // at() throws std::out_of_range for Count or any value outside the catalogue.
    return methodCatalogue().at(size_t(id));
}

const MethodInfo* findMethod(std::string_view name) {
    // The keys view the names' string literals, which live as long as the program. When two
    // entries share a name, emplace keeps the first.
    static const auto index = [] {
        std::unordered_map<std::string_view, const MethodInfo*> m;
        for (const auto& info : methodCatalogue())
            m.emplace(info.name, &info);
        return m;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

} // namespace vs

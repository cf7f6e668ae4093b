/*
 * Keeps one handler slot per method id. The area registration functions fill the slots through
 * addHandler. find returns a filled slot's handler or nullptr, and implementedCount counts the
 * filled slots.
 */
#include "server/core/methodtable.h"

#include <algorithm>
#include <stdexcept>

namespace vs::server {

void MethodTable::addHandler(MethodId id, Handler handler) {
    // at() throws std::out_of_range for an id beyond the table. A filled slot turns a second
    // registration of the same method into a logic_error.
    auto& slot = handlers_.at(size_t(id));
    if (slot) throw std::logic_error(std::string("method registered twice: ") + methodInfo(id).name);
    slot = std::move(handler);
}

const Handler* MethodTable::find(MethodId id) const {
    const auto& slot = handlers_.at(size_t(id));
    return slot ? &slot : nullptr;
}

int MethodTable::implementedCount() const {
    return int(std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return bool(h); }));
}

// The register calls only fill distinct slots, so their order does not affect the result.
MethodTable buildMethodTable() {
    MethodTable table;
    registerSystemMethods(table);
    registerCardTypeMethods(table);
    registerMemberMethods(table);
    registerGoodsMethods(table);
    registerSaleMethods(table);
    registerPointsMethods(table);
    registerImportMethods(table);
    return table;
}

} // namespace vs::server

#pragma once
// A method fixture that also reads results other than a number: a flag, a text, money, a double,
// with the by-reference answers left in the arguments.

#include "methodfixture.h"

namespace vs::test {

class ResultFixture : public MethodFixture {
protected:
    using MethodFixture::MethodFixture;

    WireValue resultOf(MethodId id, std::vector<WireValue>& args) {
        auto lease = database->acquire();
        server::CallContext ctx{methodInfo(id), QStringLiteral("TESTCL-0001"), *lease, sessions};
        return (*table.find(id))(ctx, args);
    }
    template <typename T> T resultOf(MethodId id, std::vector<WireValue> args = {}) {
        return std::get<T>(resultOf(id, args));
    }
};

} // namespace vs::test

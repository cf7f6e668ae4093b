/*
 * Implements the remote-method proxy. Each generated method wraps its arguments as WireValues and
 * fetches its ServerMethodCommand, which is built on the first call. It then posts the encoded
 * request through the shared transport and unpacks the decoded answer. By-reference arguments are
 * overwritten from the answer in declared order before the result is returned. Transport failures
 * pass through as RemoteError, and malformed answers are also turned into RemoteError.
 */
#include "servermethods.h"

#include "common/wirecodec.h"

#include <algorithm>

namespace vs::client {

namespace {

WireValue toWire(const QString& v) {
    return v;
}
WireValue toWire(std::int32_t v) {
    return v;
}
WireValue toWire(double v) {
    return v;
}
WireValue toWire(bool v) {
    return v;
}
WireValue toWire(Currency v) {
    return v;
}
WireValue toWire(const QDateTime& v) {
    return v;
}
WireValue toWire(const RemoteVariant& v) {
    return v;
}
// Callback parameters are never sent; they go on the wire as an empty value.
WireValue toWire(DSCallback*) {
    return std::monostate{};
}

} // namespace

// The command keeps a reference to the catalogue entry, so that MethodInfo must outlive it; the
// post path is the method path prefix followed by the method name.
ServerMethodCommand::ServerMethodCommand(const MethodInfo& method)
    : method_(method), text_(QStringLiteral("TServerMethods1.") + QString::fromLatin1(method.name)),
      path_(std::string(kMethodPathPrefix) + method.name) {}

ServerMethodCommand::Answer ServerMethodCommand::execute(MethodTransport& transport,
                                                         const std::vector<WireValue>& args) const {
    const QByteArray answer = transport.post(path_, encodeRequest(method_, args));
    // Only decoding is guarded: a WireError becomes a RemoteError carrying the decoder's message,
    // while errors thrown by post pass out unchanged.
    try {
        DecodedResponse r = decodeResponse(method_, answer);
        return {std::move(r.byRef), std::move(r.result)};
    } catch (const WireError& e) {
        throw RemoteError(QStringLiteral("服务器应答格式错误：") + QString::fromUtf8(e.what()));
    }
}

TServerMethods1Client::TServerMethods1Client(std::shared_ptr<MethodTransport> transport)
    : transport_(std::move(transport)) {}

TServerMethods1Client::~TServerMethods1Client() = default;

int TServerMethods1Client::commandCount() const {
    return int(std::count_if(commands_.begin(), commands_.end(), [](const auto& c) { return bool(c); }));
}

const ServerMethodCommand& TServerMethods1Client::command(MethodId id) {
    // The slot array is indexed by MethodId, so ids must lie below MethodId::Count; each command
    // is built once and then reused.
    auto& slot = commands_[size_t(id)];
    if (!slot) slot = std::make_unique<ServerMethodCommand>(methodInfo(id));
    return *slot;
}

ServerMethodCommand::Answer TServerMethods1Client::run(MethodId id, std::vector<WireValue> args) {
    return command(id).execute(*transport_, args);
}

template <typename R, typename... A> R TServerMethods1Client::invoke(MethodId id, A&&... a) {
    ServerMethodCommand::Answer answer = run(id, {toWire(a)...});
    const auto& params = methodInfo(id).params;
    // i walks every declared parameter, and k counts only the by-reference values taken from the
    // answer.
    size_t i = 0, k = 0;
    // By-reference parameters get the server's values back, in declared order.
    auto assignBack = [&](auto& arg) {
        using T = std::remove_reference_t<decltype(arg)>;
        // Const and pointer arguments (in-parameters and callbacks) are never assigned, but they
        // still advance i.
        if constexpr (!std::is_const_v<T> && !std::is_pointer_v<T>) {
            // std::get throws if the returned value's type differs from the argument's type, and
            // at throws if fewer values came back than there are byRef parameters.
            if (params[i].byRef) arg = std::get<std::decay_t<T>>(std::move(answer.byRef.at(k++)));
        }
        ++i;
    };
    (assignBack(a), ...);
    (void)assignBack; // methods without parameters
    // The result is also taken by its exact type, so an answer of another kind throws.
    return std::get<R>(std::move(answer.result));
}

#define VS_PROXY_ARG(dir, kind, name) name
// Expands each catalogue entry into a member that forwards its parameter names to invoke, with the
// entry's MethodId and result type.
#define VS_METHOD(mname, res, ...)                                                                           \
    WireType<WireKind::res> TServerMethods1Client::mname(VS_FOR_EACH(VS_PROXY_PARAM, __VA_ARGS__)) {         \
        return invoke<WireType<WireKind::res>>(MethodId::mname __VA_OPT__(, )                                \
                                                   VS_FOR_EACH(VS_PROXY_ARG, __VA_ARGS__));                  \
    }
#include "common/method_catalogue.def"
#include "common/method_extensions.def"
#undef VS_METHOD

} // namespace vs::client

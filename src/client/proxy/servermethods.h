#pragma once
// TServerMethods1Client: the proxy of the member server's remote methods. One method per
// catalogue entry, with its name and parameter list; each call becomes one server-method
// command, created on first use and kept for the life of the proxy.

#include "common/foreach_macro.h"
#include "common/methodcatalogue.h"
#include "common/wirekind.h"
#include "transport.h"

#include <array>
#include <memory>

namespace vs::client {

namespace proxy {
template <WireKind K, bool ByRef> struct Param;
// A by-reference parameter is the wire type itself, taken by reference.
template <WireKind K> struct Param<K, true> { using type = WireType<K>&; };
template <> struct Param<WireKind::TEXT, false> { using type = const QString&; };
template <> struct Param<WireKind::INT32, false> { using type = std::int32_t; };
template <> struct Param<WireKind::DOUBLE, false> { using type = double; };
template <> struct Param<WireKind::BOOL, false> { using type = bool; };
template <> struct Param<WireKind::CURRENCY, false> { using type = Currency; };
template <> struct Param<WireKind::DATETIME, false> { using type = const QDateTime&; };
template <> struct Param<WireKind::VARIANT, false> { using type = const RemoteVariant&; };
template <> struct Param<WireKind::CALLBACK, false> { using type = DSCallback*; };

} // namespace proxy

// One prepared server-method command ("TServerMethods1.<name>").
class ServerMethodCommand {
public:
    explicit ServerMethodCommand(const MethodInfo& method);
    const MethodInfo& method() const { return method_; }
    const QString& text() const { return text_; }
    // Sends the arguments and returns the decoded answer (throws RemoteError).
    struct Answer {
        std::vector<WireValue> byRef;
        WireValue result;
    };
    Answer execute(MethodTransport& transport, const std::vector<WireValue>& args) const;

private:
    const MethodInfo& method_;
    QString text_;
    std::string path_;
};

class TServerMethods1Client {
public:
    explicit TServerMethods1Client(std::shared_ptr<MethodTransport> transport);
    ~TServerMethods1Client();
    TServerMethods1Client(const TServerMethods1Client&) = delete;
    TServerMethods1Client& operator=(const TServerMethods1Client&) = delete;

    // Commands created so far (a method's command is made by its first call).
    int commandCount() const;
    bool hasCommand(MethodId id) const { return bool(commands_[size_t(id)]); }

#ifndef Q_MOC_RUN // moc needs nothing of the catalogue
#define VS_DIR_IN false
#define VS_DIR_VAR true
#define VS_PROXY_PARAM(dir, kind, name) proxy::Param<WireKind::kind, VS_DIR_##dir>::type name
#define VS_METHOD(mname, res, ...) WireType<WireKind::res> mname(VS_FOR_EACH(VS_PROXY_PARAM, __VA_ARGS__));
#include "common/method_catalogue.def"
#include "common/method_extensions.def"
#undef VS_METHOD
#endif

private:
    const ServerMethodCommand& command(MethodId id);
    ServerMethodCommand::Answer run(MethodId id, std::vector<WireValue> args);

    template <typename R, typename... A> R invoke(MethodId id, A&&... a);

    std::shared_ptr<MethodTransport> transport_;
    std::array<std::unique_ptr<ServerMethodCommand>, size_t(MethodId::Count)> commands_;
};

} // namespace vs::client

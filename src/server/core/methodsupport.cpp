/*
 * Implements the helpers the database-changing methods share. They pick the operator named in the
 * log and pull a data packet out of a variant argument. A refusal's reason goes to the server log
 * before it is turned into the method's number.
 */
#include "server/core/methodsupport.h"

#include "server/core/sessions.h"

#include <QDebug>

namespace vs::server {

QString operatorFor(const CallContext& ctx, const QString& named) {
    const QString signedIn = ctx.sessions.operatorOf(ctx.clientId);
    return signedIn.isEmpty() ? named : signedIn;
}

DataSet packetArg(const RemoteVariant& v, const QString& what) {
    if (!v.isPacket()) throw members::Refused(kMethodFailed, QStringLiteral("%1为空，无法保存！").arg(what));
    return v.packet();
}

std::int32_t loggedRefusal(const CallContext& ctx, const members::Refused& e, std::int32_t textRefusal) {
    qWarning().noquote() << ctx.method.name << QStringLiteral("拒绝：") + e.reason();
    // A refusal that carries only text is answered with textRefusal; any other code passes through
    // unchanged, so a refusal with code 3 answers 3.
    return e.code() == members::kRefusedWithText ? textRefusal : std::int32_t(e.code());
}

} // namespace vs::server

#include "server/core/methodsupport.h"

#include "server/core/sessions.h"

namespace vs::server {

QString operatorFor(const CallContext& ctx, const QString& named) {
    const QString signedIn = ctx.sessions.operatorOf(ctx.clientId);
    return signedIn.isEmpty() ? named : signedIn;
}

DataSet packetArg(const RemoteVariant& v, const QString& what) {
    if (!v.isPacket()) throw members::Refused(kMethodFailed, QStringLiteral("%1为空，无法保存！").arg(what));
    return v.packet();
}

} // namespace vs::server

/*
 * Turns one remote call into a Reply. It finds the catalogue method by name, decodes the body into
 * wire values, leases a database connection and runs the registered handler with a CallContext. It
 * then encodes the values and the result in binary or text form. Each failure becomes an error
 * reply with an HTTP status: 404 for an unknown name, 400 for bad input or a refusal, 501 for a
 * method with no handler, and 500 for anything else, which is also logged.
 */
#include "server/core/dispatcher.h"

#include "common/binarywire.h"
#include "common/callerinput.h"
#include "server/rules/refusal.h"

#include <QDebug>

namespace vs::server {

namespace {

Reply errorReply(int status, const QString& text) {
    return {status, encodeError(text), {}};
}

// This is the Reply's third field: only int32 and bool results get a text, and any other result
// gives an empty string.
QString resultText(const WireValue& v) {
    if (std::holds_alternative<std::int32_t>(v)) return QString::number(std::get<std::int32_t>(v));
    if (std::holds_alternative<bool>(v))
        return std::get<bool>(v) ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

Reply Dispatcher::call(std::string_view methodName, const QString& clientId, const QByteArray& body,
                       AnswerForm form) const {
    const MethodInfo* method = findMethod(methodName);
    if (!method)
        return errorReply(404, QStringLiteral("未知的服务器方法：%1")
                                   .arg(QString::fromUtf8(methodName.data(), qsizetype(methodName.size()))));
    const Handler* handler = methods_.find(method->id);
    try {
        // Decoding comes before the handler check, so a malformed body is answered with 400 even
        // for an unimplemented method.
        std::vector<WireValue> values = decodeRequest(*method, body);
        if (!handler) throw NotImplementedError(std::string("服务器尚未实现该功能：") + method->name);
        auto lease = database_.acquire();
        CallContext ctx{*method, clientId, *lease, sessions_};
        const WireValue result = (*handler)(ctx, values);
        return {200,
                form == AnswerForm::Binary ? encodeBinaryResponse(*method, values, result)
                                           : encodeResponse(*method, values, result),
                resultText(result)};
    } catch (const WireError& e) {
        return errorReply(400, QString::fromUtf8(e.what()));
    } catch (const BadRequest& e) {
        return errorReply(400, e.reason());
    } catch (const members::Refused& e) {
        // A method that answers no refusal code of its own (a text, a flag) refuses the call.
        return errorReply(400, e.reason());
    } catch (const NotImplementedError& e) {
        return errorReply(501, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("服务器处理失败：") + QString::fromUtf8(e.what());
        qCritical().noquote() << method->name << text;
        return errorReply(500, text);
    }
}

} // namespace vs::server

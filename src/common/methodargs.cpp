/*
 * Raises the WireError for each failed argument check in methodargs.h. Every message names the
 * method and what was wrong, and none of these functions returns.
 */
#include "common/methodargs.h"

namespace vs::detail {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw WireError(text.toStdString());
}

} // namespace

void wrongArgCount(const MethodInfo& method, std::size_t given) {
    fail(QStringLiteral("%1 takes %2 parameters, %3 given")
             .arg(QString::fromLatin1(method.name))
             .arg(method.params.size())
             .arg(given));
}

void wrongAnswerCount(const MethodInfo& method, std::size_t given) {
    fail(QStringLiteral("%1 answers %2 by-reference parameters, %3 given")
             .arg(QString::fromLatin1(method.name))
             .arg(method.byRefCount())
             .arg(given));
}

// param is the zero-based index into the catalogue's params, and that index is what the message
// shows; at() throws std::out_of_range for an index past the end.
void wrongArgKind(const MethodInfo& method, std::size_t param) {
    const ParamInfo& p = method.params.at(param);
    fail(QStringLiteral("%1: parameter %2 (%3): expected %4")
             .arg(QString::fromLatin1(method.name))
             .arg(param)
             .arg(QString::fromLatin1(p.name), QString::fromLatin1(wireKindName(p.kind))));
}

} // namespace vs::detail

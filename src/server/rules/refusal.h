#pragma once
// A member operation that the shop's rules do not allow: a readable reason and the result code
// the calling screen expects for it.

#include "common/refusals.h"

#include <QString>
#include <stdexcept>

namespace vs::server::members {

// The codes of the methods that answer with a number only, and their texts, are shared with the
// counter (common/refusals.h).
using CardRefusal = vs::Refusal;
inline QString cardRefusalText(int code) {
    return vs::refusalText(code);
}

class Refused : public std::runtime_error {
public:
    // code: the method's failure result (1 for methods with Result_Str, a CardRefusal otherwise).
    Refused(int code, const QString& reason) : std::runtime_error(reason.toStdString()), code_(code) {}
    Refused(CardRefusal code, const QString& reason) : Refused(int(code), reason) {}
    int code() const { return code_; }
    QString reason() const { return QString::fromUtf8(what()); }

private:
    int code_;
};

// The failure result of methods that report their reason in Result_Str.
inline constexpr int kRefusedWithText = 1;

} // namespace vs::server::members

/*
 * Reads a whole number from field text: blank or whitespace-only text is 0, anything unparsable
 * throws std::invalid_argument.
 */
#include "numbertext.h"

#include <stdexcept>

namespace vs::client {

int wholeNumberOrZero(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok) throw std::invalid_argument("“" + t.toStdString() + "”不是有效的整数");
    return value;
}

} // namespace vs::client

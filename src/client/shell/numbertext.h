#pragma once
// Numbers typed into text fields, read without any widget.

#include <QString>

namespace vs::client {

// A whole-number field (uses, points): blank counts as 0; anything but a whole number throws
// std::invalid_argument with a readable message.
int wholeNumberOrZero(const QString& text);

} // namespace vs::client

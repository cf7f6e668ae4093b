#pragma once
// The text scrambler of module DES (a simple chained xor, not the DES block cipher): a random
// start byte, then one byte per UTF-16 unit of the text, chained through the previous byte and
// a cycling key, written as two lower-case hexadecimal digits each. Only codes 1..254 are
// certain to come back unchanged; codes of 255 and above do not survive the round trip.

#include <QString>

namespace vs::client {

namespace keys {
// SysSetup.ini, section DES: the scrambler's two fixed keys, when a shop wants its own.
inline const QString desSection = QStringLiteral("DES");
inline const QString desDefaultKey = QStringLiteral("DefaultKey");   // used for an empty key
inline const QString desSettingsKey = QStringLiteral("SettingsKey"); // the IC-card password's key
} // namespace keys

namespace scrambler {

// The built-in keys, used when SysSetup.ini names none (or an empty one).
QString builtInDefaultKey();
QString builtInSettingsKey();

// The core, with the key and the start byte given. The key must not be empty and must hold
// only characters below code 256 (each value must stay two hex digits); startByte is 0..255.
// Throws std::invalid_argument otherwise.
QString scramble(const QString& src, const QString& key, int startByte);
// Throws std::invalid_argument for an empty key as above, or a text that is not pairs of
// hexadecimal digits. An empty text gives an empty text.
QString unscramble(const QString& src, const QString& key);

} // namespace scrambler

// The keys in force: SysSetup.ini [DES] DefaultKey / SettingsKey, else the built-in ones.
QString defaultKey();
QString settingsKey();

// An empty Key means defaultKey(). EncrypStr starts from a random byte.
QString EncrypStr(const QString& Src, const QString& Key);
QString UncrypStr(const QString& Src, const QString& Key);

} // namespace vs::client

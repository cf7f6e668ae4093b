#pragma once
// Short codes of member and goods names (M_Shorthand, G_Shorthand): the upper-case Pinyin
// initials that the counter staff type to find "张三丰" as "ZSF".

#include <QString>

namespace vs {

// Upper-case short code of a name: each Han character gives the first letter of its Pinyin
// reading, Latin letters and digits (full-width ones too) are kept upper-cased, everything
// else (spaces, punctuation, symbols, other scripts, Han characters without a known reading)
// is dropped. "VIP张三" -> "VIPZS", "3号床" -> "3HC". Safe to call from several threads at once.
QString shorthandOf(const QString& name);

} // namespace vs

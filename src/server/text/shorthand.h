#pragma once
// Short codes of member and goods names (M_Shorthand, G_Shorthand): the upper-case Pinyin
// initials that the counter staff type to find "张三丰" as "ZSF" or "银行卡套" as "YHKT".

#include <QString>

namespace vs {

// Upper-case short code of a goods (or any other) name. Han text is split into the longest words
// the pinyin table knows and each word gives the initials of its reading ("银行" YH, "行李箱"
// XLX); a character outside any word gives the initial of its most common reading, and one the
// table lacks the initial of ICU's transliteration. Latin letters and digits (full-width ones
// too) are kept upper-cased, everything else (spaces, punctuation, symbols, other scripts, Han
// characters without a known reading) is dropped. "VIP张三" -> "VIPZS", "3号床" -> "3HC".
// Safe to call from several threads at once.
QString shorthandOf(const QString& name);

// The short code of a person's name: as shorthandOf, except that the surname (the first one or
// two characters, when they are one) is read as a surname: "单雄信" SXX, "尉迟恭" YCG.
QString memberShorthandOf(const QString& name);

// The code an older server gave: every Han character read alone by ICU ("银行卡套" YXKT). Codes
// equal to it were made by that server, not typed by someone, and may be made again.
QString characterwiseShorthandOf(const QString& name);

} // namespace vs

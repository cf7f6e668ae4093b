/*
 * Decides what number fields may hold and turns their text into values. isNumberFieldText scans
 * the sign, integer digits, point and decimals against a NumberRule, and numberKeyAccepted applies
 * a key to a copy of the text and asks that scan. Money and quantities are parsed through
 * moneyFromText, which takes only ASCII, parses with Currency and rounds half away from zero. The
 * OrThrow and OrZero variants differ only in what they do with text that is no number.
 */
#include "numberrules.h"

#include <algorithm>
#include <stdexcept>

namespace vs::client {

namespace {

constexpr QChar kBackspace(u'\b');

bool isSign(QChar c) {
    return c == u'+' || c == u'-';
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Full-width digits are digits to Qt, but no field admits them.
bool isAsciiText(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

std::invalid_argument notANumber(QStringView text, const char* what) {
    return std::invalid_argument("“" + text.toString().toStdString() + "”" + what);
}

} // namespace

bool isNumberFieldText(const QString& text, NumberRule rule) {
    qsizetype i = 0;
    // The sign is skipped only when the rule allows it; otherwise a leading sign stops the digit
    // scan and fails the point check below.
    if (rule.sign && i < text.size() && isSign(text[i])) ++i;
    const qsizetype integerStart = i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    if (i - integerStart > rule.integerDigits) return false;
    // Reached with empty text, a lone sign or plain digits, so "", "-" and "123" are all admitted.
    if (i == text.size()) return true;
    // Only "." may follow the digits, and only when the rule has decimals.
    if (text[i] != u'.' || rule.decimals <= 0) return false;
    const qsizetype point = i++;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    // The digits after the point are counted: with decimals 2, "1.25" passes and "1.255" fails,
    // while "12." and "-.5" pass.
    return i == text.size() && text.size() - point - 1 <= rule.decimals;
}

bool numberKeyAccepted(const QString& text, int selStart, int selLength, QChar key, NumberRule rule) {
    if (key == kBackspace) return true;
    if (!isAsciiDigit(key) && !isSign(key) && key != u'.') return false;
    // Selections out of range are clamped so the replace never runs past the end; e.g. selStart 10
    // on "12" becomes 2, which appends the key.
    selStart = std::clamp(selStart, 0, int(text.size()));
    selLength = std::clamp(selLength, 0, int(text.size()) - selStart);
    QString after = text;
    after.replace(selStart, selLength, key);
    return isNumberFieldText(after, rule);
}

bool isUnfinishedNumber(QStringView text) {
    // Surrounding spaces are ignored, so "-." and "  " are unfinished while "-.5" is not.
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && isSign(text[i])) ++i;
    if (i < text.size() && text[i] == u'.') ++i;
    return i == text.size();
}

std::optional<Currency> moneyFromText(QStringView text, int decimals) {
    // Blank text gives 0 before the ASCII check is made.
    if (text.trimmed().isEmpty()) return Currency();
    if (!isAsciiText(text)) return std::nullopt;
    const auto exact = Currency::parse(text, RoundingMode::HalfAwayFromZero);
    if (!exact) return std::nullopt;
    // The parsed amount is rounded again to the field's decimals, clamped to
    // 0..Currency::Decimals.
    return exact->rounded(std::clamp(decimals, 0, Currency::Decimals), RoundingMode::HalfAwayFromZero);
}

Currency moneyOrThrow(QStringView text, int decimals) {
    if (auto value = moneyFromText(text, decimals)) return *value;
    throw notANumber(text.trimmed(), "不是有效的金额");
}

Currency moneyOrZero(QStringView text, int decimals) {
    return moneyFromText(text, decimals).value_or(Currency());
}

std::optional<qint64> thousandthsFromText(QStringView text) {
    // Currency keeps four decimals; the quantity keeps three.
    const auto value = moneyFromText(text, 3);
    if (!value) return std::nullopt;
    // Rounding to three of Currency's four decimals leaves the last digit at zero, so dividing
    // raw() by 10 is exact. For example, "1.2345" rounds to 1.2350, whose raw value 12350 gives
    // 1235 thousandths.
    return value->raw() / 10;
}

double quantityOrZero(QStringView text) {
    // Text that is no number counts as 0 thousandths; 1235 thousandths gives 1.235.
    return double(thousandthsFromText(text).value_or(0)) / 1000.0;
}

QString quantityFieldText(double quantity, int decimals) {
    return QString::number(quantity, 'f', decimals);
}

int wholeNumberOrZero(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int value = t.toInt(&ok);
    // Text that toInt cannot read, including values out of int's range, throws; the message quotes
    // the trimmed text.
    if (!ok) throw notANumber(t, "不是有效的整数");
    return value;
}

int wholeNumberWhileTyping(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

int settledAmountDecimals(int decimalDigits) {
    // Negative settings also mean whole yuan: -1 gives 0.
    return std::max(decimalDigits, 0);
}

} // namespace vs::client

/*
 * Keeps amount and count fields to number text. isNumberFieldText defines the admitted shapes, and
 * numberKeyAccepted tests a key by applying it to the field's text and checking the result.
 * NumberFieldFilter uses the same check as its validator, while its event filter puts "0" back
 * into a field left empty.
 */
#include "numberfilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vs::client {

namespace {

constexpr QChar kBackspace(u'\b');

bool isSign(QChar c) {
    return c == u'+' || c == u'-';
}

} // namespace

bool isNumberFieldText(const QString& text) {
    // Scans an optional sign, ASCII digits, then at most one "." and more digits. For "-1.25": the
    // sign, then "1", the point at index 2, and "25" ends the text with 5-2-1 = 2 decimals, so
    // true. "1.234" has 3 decimals and fails.
    int i = 0;
    if (i < text.size() && isSign(text[i])) ++i;
    // The code-point check keeps out non-ASCII digits that isDigit accepts.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i == text.size()) return true;
    if (text[i] != u'.') return false;
    const int point = i++;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    return i == text.size() && text.size() - point - 1 <= 2;
}

bool numberKeyAccepted(const QString& text, int selStart, int selLength, QChar key) {
    if (key == kBackspace) return true;
    const bool digit = key >= u'0' && key <= u'9';
    if (!digit && !isSign(key) && key != u'.') return false;
    // Clamping keeps replace inside the text whatever selection is passed.
    selStart = std::clamp(selStart, 0, int(text.size()));
    selLength = std::clamp(selLength, 0, int(text.size()) - selStart);
    QString after = text;
    // The key replaces the selection and the resulting text decides. For example, "12.3" with the
    // cursor at 4 and key '4' gives "12.34", which is accepted.
    after.replace(selStart, selLength, key);
    return isNumberFieldText(after);
}

NumberFieldFilter::NumberFieldFilter(QObject* parent) : QValidator(parent) {}

NumberFieldFilter* NumberFieldFilter::install(QLineEdit* field) {
    auto* filter = new NumberFieldFilter(field);
    field->setValidator(filter);
    field->installEventFilter(filter);
    return filter;
}

QValidator::State NumberFieldFilter::validate(QString& input, int&) const {
    return isNumberFieldText(input) ? Acceptable : Invalid;
}

void NumberFieldFilter::fixup(QString& input) const {
    if (input.isEmpty()) input = QStringLiteral("0");
}

bool NumberFieldFilter::eventFilter(QObject* watched, QEvent* event) {
    // Acts only on focus loss; every event is then passed on unchanged.
    if (event->type() == QEvent::FocusOut) {
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->text().isEmpty())
            field->setText(QStringLiteral("0"));
    }
    return QValidator::eventFilter(watched, event);
}

} // namespace vs::client

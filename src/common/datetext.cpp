/*
 * Formats dates and date-times as fixed texts and reads them back: each writer uses one format,
 * and the parser tries the wire form and three shorter forms in turn.
 */
#include "common/datetext.h"

namespace vs {

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString dateTimeText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString todayText() {
    return dateText(QDate::currentDate());
}

QString nowText() {
    return dateTimeText(QDateTime::currentDateTime());
}

QString wireDateTimeText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QDateTime parseDateTimeText(const QString& text) {
    static const QString formats[] = {QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"),
                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"),
                                      QStringLiteral("yyyy-MM-dd hh:mm"), QStringLiteral("yyyy-MM-dd")};
    const QString t = text.trimmed();
    // The input is trimmed and the formats are tried from longest to shortest; the first valid
    // result wins, so "2026-12-14 09:30" is read by the third format and "2026-12-14" by the
    // fourth.
    for (const QString& f : formats) {
        QDateTime d = QDateTime::fromString(t, f);
        if (d.isValid()) return d;
    }
    return {};
}

} // namespace vs

/*
 * Turns a caller's floating amounts and the fields of a caller's data packet into typed values,
 * and refuses with BadRequest anything that does not convert. PacketRow reads the packet's current
 * row through value, which gives an invalid QVariant for a field the packet lacks, so each
 * accessor handles a missing field and a null field the same way. The helpers in the unnamed
 * namespace decide what counts as absent, recognise text and Currency variants, and build the
 * refusal message around the field's name. Currency's std::overflow_error and
 * std::invalid_argument are turned into BadRequest so they count as the caller's fault.
 */
#include "common/callerinput.h"

#include <cmath>
#include <limits>
#include <optional>

namespace vs {

namespace {

// [[noreturn]] lets money and the other accessors end a branch with a refusal and no return
// statement.
[[noreturn]] void refuseField(QStringView field, const QString& why) {
    throw BadRequest(QStringLiteral("数据包字段“%1”%2").arg(field.toString(), why));
}

// Only the first 40 characters of the offending value go into the message, so a long text cannot
// swell the answer.
[[noreturn]] void refuseValue(QStringView field, const QVariant& v, const char* kind) {
    refuseField(field,
                QStringLiteral("的值“%1”不是有效的%2").arg(v.toString().left(40), QString::fromUtf8(kind)));
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

bool isCurrency(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Currency>();
}

// A text of nothing but whitespace counts as absent, so number, integer and money return their
// absent value for "   " instead of refusing it.
bool isAbsent(const QVariant& v) {
    return !v.isValid() || v.isNull() || (isText(v) && v.toString().trimmed().isEmpty());
}

// A number the text spells: digits, a point, an exponent ("NaN" and "inf" are no numbers here).
std::optional<double> numberOfText(const QString& text) {
    // Only NaN is dropped here. An infinite result is passed back, and number rejects it with
    // isfinite while integer rejects it with its range test.
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(d)) return std::nullopt;
    return d;
}

} // namespace

// fromDouble reports NaN as std::invalid_argument and infinity or an amount too large as
// std::overflow_error; both are re-thrown as BadRequest with the matching message.
Currency callerMoney(double value) {
    try {
        return Currency::fromDouble(value);
    } catch (const std::overflow_error&) {
        throw BadRequest(QString::fromUtf8(kAmountOutOfRange));
    } catch (const std::invalid_argument&) {
        throw BadRequest(QString::fromUtf8(kAmountNotANumber));
    }
}

// A field the packet lacks gives an invalid QVariant, which every accessor below treats like a
// null.
QVariant PacketRow::value(QStringView field) const {
    return packet_.hasField(field) ? packet_.fieldValue(field) : QVariant();
}

bool PacketRow::isNull(QStringView field) const {
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

void PacketRow::require(QStringView field) const {
    if (!packet_.hasField(field))
        throw BadRequest(QStringLiteral("数据包缺少字段“%1”").arg(field.toString()));
}

// Currency comes out with four decimals (raw 125000 gives "12.5000") and a bool as "True" or
// "False"; a missing or null field gives an empty string.
QString PacketRow::text(QStringView field) const {
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull()) return {};
    if (isCurrency(v)) return v.value<Currency>().toString(Currency::Decimals);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

double PacketRow::number(QStringView field, double absent) const {
    const QVariant v = value(field);
    if (isAbsent(v)) return absent;
    if (isCurrency(v)) return v.value<Currency>().toDouble();
    if (isText(v)) {
        const auto d = numberOfText(v.toString());
        if (!d || !std::isfinite(*d)) refuseValue(field, v, "数字");
        return *d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) refuseValue(field, v, "数字");
    return d;
}

// Currency is cut toward zero by integer division: raw 129999 gives 12 and raw -129999 gives -12.
// A text is truncated the same way ("12.9" gives 12), while a text that is not a number becomes
// NaN and fails the range test.
int PacketRow::integer(QStringView field) const {
    const QVariant v = value(field);
    if (isAbsent(v)) return 0;
    if (isCurrency(v)) return int(v.value<Currency>().raw() / Currency::Scale);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    const double d = isText(v) ? numberOfText(v.toString()).value_or(std::nan("")) : v.toDouble();
    // The test is written in negated form so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        refuseValue(field, v, "整数");
    if (isText(v)) return int(std::trunc(d));
    return v.toInt();
}

// A text that Currency::parse rejects but that still reads as a number must be too large for
// Currency (for example twenty nines), so it gets the out-of-range message; "abc" gets the
// not-an-amount message instead.
Currency PacketRow::money(QStringView field, Currency absent) const {
    const QVariant v = value(field);
    if (isAbsent(v)) return absent;
    if (isCurrency(v)) return v.value<Currency>();
    if (isText(v)) {
        if (const auto c = Currency::parse(v.toString())) return *c;
        if (!numberOfText(v.toString())) refuseValue(field, v, "金额");
        refuseField(field, QStringLiteral("：") + QString::fromUtf8(kAmountOutOfRange));
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) refuseValue(field, v, "金额");
    try {
        return Currency::fromDouble(d);
    } catch (const std::exception&) {
        refuseField(field, QStringLiteral("：") + QString::fromUtf8(kAmountOutOfRange));
    }
}

// Uses the same text rule as DataSet::coerce for Boolean: "TRUE" or "7" give true, while "yes" or
// "0" give false.
bool PacketRow::flag(QStringView field) const {
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull()) return false;
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        return s.compare(u"true", Qt::CaseInsensitive) == 0 || s.toLongLong() != 0;
    }
    if (isCurrency(v)) return !v.value<Currency>().isZero();
    return v.toBool();
}

} // namespace vs

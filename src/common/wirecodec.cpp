/*
 * Converts remote-call values between C++ and JSON bodies. Requests are {"_parameters":[...]},
 * answers are {"result":[by-ref values..., result]}, errors are {"error":text} and packets are
 * {"fields":[...],"rows":[[...]]}. Writers stream fragments through JsonWriter, while readers
 * parse with QJsonDocument and check each value against its declared WireKind or FieldType,
 * throwing WireError that names the failing piece. A MethodInfo's parameter order, kinds and byRef
 * flags drive both directions, so each encoder and its decoder must follow the same layout.
 * decodeResponse also passes binary answers on to decodeBinaryResponse.
 */
#include "common/wirecodec.h"

#include "common/binarywire.h"
#include "common/datetext.h"
#include "common/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace vs {

namespace {

// The message reads "what: why", for example "parameter 0 (x): expected TEXT". Being noreturn lets
// callers end a branch with fail and no return value.
[[noreturn]] void fail(const char* what, const QString& why) {
    throw WireError(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), why).toStdString());
}

QString kindMismatch(WireKind kind) {
    return QStringLiteral("expected %1").arg(wireKindName(kind));
}

// An invalid or null value becomes JSON null whatever the field type. Currency goes out as text
// through toWireString, and Float is coerced to a double first.
void writeCell(JsonWriter& w, const QVariant& v, FieldType type) {
    if (!v.isValid() || v.isNull()) return w.null();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
        return w.string(v.toString());
    case FieldType::Integer:
    case FieldType::LargeInt:
        return w.integer(v.toLongLong());
    case FieldType::Boolean:
        return w.boolean(v.toBool());
    case FieldType::Currency:
        return w.string(DataSet::coerce(v, FieldType::Currency).value<Currency>().toWireString());
    case FieldType::Float:
        return w.number(DataSet::coerce(v, FieldType::Float).toDouble());
    case FieldType::Blob:
        return w.string(QString::fromLatin1(v.toByteArray().toBase64()));
    }
}

// Money as a number (a cell) or a text; a figure past Currency's range says so.
Currency readMoney(const QJsonValue& j, const char* what, const QString& expected) {
    // A JSON number goes through fromDouble, and overflow there is reported as out of range. A
    // text is parsed as currency. If parsing fails but the text still reads as a non-NaN number,
    // it is too large and gets the out-of-range message. Any other text gets the caller's expected
    // message.
    if (j.isDouble()) {
        try {
            return Currency::fromDouble(j.toDouble());
        } catch (const std::overflow_error&) {
            fail(what, QString::fromUtf8(kAmountOutOfRange));
        }
    }
    if (!j.isString()) fail(what, expected);
    if (const auto c = Currency::parse(j.toString())) return *c;
    bool isNumber = false;
    const double d = j.toString().trimmed().toDouble(&isNumber);
    fail(what, isNumber && !std::isnan(d) ? QString::fromUtf8(kAmountOutOfRange) : expected);
}

QVariant readCell(const QJsonValue& j, FieldType type, const char* what) {
    // JSON null or a missing value becomes an invalid QVariant, the same null that writeCell
    // writes back as null.
    if (j.isNull() || j.isUndefined()) return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
        if (!j.isString()) fail(what, QStringLiteral("expected a text cell"));
        return j.toString();
    case FieldType::Integer: {
        // The NaN default makes a non-number fail the whole-number check, since NaN never equals
        // its floor. 3.5 fails that check, and 2147483648 fails the range check.
        const double d = j.toDouble(std::nan(""));
        if (!j.isDouble() || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            fail(what, QStringLiteral("expected an integer cell"));
        return int(d);
    }
    case FieldType::LargeInt: {
        // toInteger answers its default for a number that is no whole qint64: two defaults tell.
        const qint64 v = j.toInteger(0);
        if (!j.isDouble() || v != j.toInteger(1)) fail(what, QStringLiteral("expected an integer cell"));
        return qlonglong(v);
    }
    case FieldType::Boolean:
        if (!j.isBool()) fail(what, QStringLiteral("expected a boolean cell"));
        return j.toBool();
    case FieldType::Currency:
        // Unlike the CURRENCY wire kind, a currency cell accepts either a number or a text.
        return QVariant::fromValue(readMoney(j, what, QStringLiteral("expected a currency cell")));
    case FieldType::Float:
        if (!j.isDouble()) fail(what, QStringLiteral("expected a number cell"));
        return j.toDouble();
    case FieldType::Blob:
        if (!j.isString()) fail(what, QStringLiteral("expected a base64 cell"));
        return QByteArray::fromBase64(j.toString().toLatin1());
    }
    return {};
}

// The error includes Qt's parse message and byte offset. Valid JSON whose top level is not an
// object is rejected too.
QJsonDocument parseObject(const QByteArray& body, const char* what) {
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        fail(what, QStringLiteral("malformed JSON (%1 at offset %2)").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject()) fail(what, QStringLiteral("expected a JSON object"));
    return doc;
}

} // namespace

// When the variant holds a different alternative from the kind, the kind's empty value is written
// instead (empty text, 0, false, zero currency), so the output always has the declared type.
void writeWireValue(JsonWriter& w, const WireValue& value, WireKind kind) {
    switch (kind) {
    case WireKind::TEXT:
        return w.string(std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString());
    case WireKind::INT32:
        return w.integer(std::holds_alternative<std::int32_t>(value) ? std::get<std::int32_t>(value) : 0);
    case WireKind::DOUBLE:
        return w.number(std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0);
    case WireKind::BOOL:
        return w.boolean(std::holds_alternative<bool>(value) && std::get<bool>(value));
    case WireKind::CURRENCY:
        return w.string((std::holds_alternative<Currency>(value) ? std::get<Currency>(value) : Currency())
                            .toWireString());
    case WireKind::DATETIME: {
        const QDateTime d =
            std::holds_alternative<QDateTime>(value) ? std::get<QDateTime>(value) : QDateTime();
        // An invalid date-time is written as null, which readWireValue reads back as an invalid
        // QDateTime.
        return d.isValid() ? w.string(wireDateTimeText(d)) : w.null();
    }
    case WireKind::CALLBACK:
        return w.null();
    case WireKind::VARIANT: {
        if (!std::holds_alternative<RemoteVariant>(value)) return w.null();
        const auto& rv = std::get<RemoteVariant>(value);
        // A packet is wrapped as {"packet":...} and bytes as {"bytes":base64}. Anything else is
        // null, the same three shapes that readWireValue accepts.
        if (rv.isPacket()) {
            w.raw("{\"packet\":");
            writePacket(w, rv.packet());
            return w.raw('}');
        }
        if (rv.isBytes()) {
            w.raw("{\"bytes\":");
            w.string(QString::fromLatin1(rv.bytes().toBase64()));
            return w.raw('}');
        }
        return w.null();
    }
    }
}

WireValue readWireValue(const QJsonValue& j, WireKind kind, const char* what) {
    switch (kind) {
    case WireKind::TEXT:
        if (!j.isString()) fail(what, kindMismatch(kind));
        return j.toString();
    case WireKind::INT32: {
        const double d = j.toDouble(std::nan(""));
        if (!j.isDouble() || d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
            d > std::numeric_limits<std::int32_t>::max())
            fail(what, kindMismatch(kind));
        return std::int32_t(d);
    }
    case WireKind::DOUBLE:
        if (!j.isDouble()) fail(what, kindMismatch(kind));
        return j.toDouble();
    case WireKind::BOOL:
        if (!j.isBool()) fail(what, kindMismatch(kind));
        return j.toBool();
    case WireKind::CURRENCY: {
        const QString expected = QStringLiteral("expected currency as a text such as \"12.5000\"");
        if (!j.isString()) fail(what, expected);
        return readMoney(j, what, expected);
    }
    case WireKind::DATETIME: {
        // Null and the empty text both give an invalid QDateTime. Any other text must parse, and a
        // number is rejected.
        if (j.isNull() || (j.isString() && j.toString().isEmpty())) return QDateTime();
        const QDateTime d = j.isString() ? parseDateTimeText(j.toString()) : QDateTime();
        if (!d.isValid()) fail(what, QStringLiteral("expected a date-time \"yyyy-mm-dd hh:mm:ss.zzz\""));
        return d;
    }
    case WireKind::CALLBACK:
        if (!j.isNull()) fail(what, QStringLiteral("expected null for a callback"));
        return std::monostate{};
    case WireKind::VARIANT: {
        if (j.isNull()) return RemoteVariant();
        if (!j.isObject()) fail(what, QStringLiteral("expected null, {\"packet\":...} or {\"bytes\":...}"));
        const QJsonObject o = j.toObject();
        // "packet" is checked before "bytes", so an object with both keys reads as a packet. A
        // packet that fails readPacket throws from there.
        if (o.contains(u"packet")) return RemoteVariant(readPacket(o.value(u"packet")));
        if (o.contains(u"bytes") && o.value(u"bytes").isString())
            return RemoteVariant(QByteArray::fromBase64(o.value(u"bytes").toString().toLatin1()));
        fail(what, QStringLiteral("expected null, {\"packet\":...} or {\"bytes\":...}"));
    }
    }
    return std::monostate{};
}

// Field definitions come first, each with name, type name and size, then each row as an array of
// cells in field order.
void writePacket(JsonWriter& w, const DataSet& ds) {
    w.raw("{\"fields\":[");
    const auto& fields = ds.fields();
    for (int c = 0; c < fields.size(); ++c) {
        if (c) w.raw(',');
        w.raw("{\"name\":");
        w.string(fields[c].name);
        w.raw(",\"type\":");
        w.string(fieldTypeName(fields[c].type));
        w.raw(",\"size\":");
        w.integer(fields[c].size);
        w.raw('}');
    }
    w.raw("],\"rows\":[");
    for (int r = 0; r < ds.rowCount(); ++r) {
        // Every row but the first gets a comma before its opening bracket.
        w.raw(r ? ",[" : "[");
        for (int c = 0; c < fields.size(); ++c) {
            if (c) w.raw(',');
            writeCell(w, ds.value(r, c), fields[c].type);
        }
        w.raw(']');
    }
    w.raw("]}");
}

QByteArray encodePacket(const DataSet& ds) {
    QByteArray out;
    JsonWriter w(out);
    writePacket(w, ds);
    return out;
}

// A missing "rows" gives an empty set, a missing type reads as "string" and a missing size as 0.
// An unknown type name becomes a WireError naming the field. Every row must be an array with
// exactly one value per field.
DataSet readPacket(const QJsonValue& json) {
    const char* what = "data packet";
    if (!json.isObject()) fail(what, QStringLiteral("expected an object"));
    const QJsonObject o = json.toObject();
    const QJsonValue fieldsJ = o.value(u"fields"), rowsJ = o.value(u"rows");
    if (!fieldsJ.isArray() || !(rowsJ.isArray() || rowsJ.isUndefined()))
        fail(what, QStringLiteral("expected \"fields\" and \"rows\" arrays"));
    QList<FieldDef> fields;
    for (const QJsonValue& f : fieldsJ.toArray()) {
        const QJsonObject fo = f.toObject();
        if (!fo.value(u"name").isString()) fail(what, QStringLiteral("a field has no name"));
        FieldDef def;
        def.name = fo.value(u"name").toString();
        try {
            def.type = fieldTypeFromName(fo.value(u"type").toString(QStringLiteral("string")));
        } catch (const std::invalid_argument&) {
            fail(what, QStringLiteral("field %1 has an unknown type").arg(def.name));
        }
        def.size = fo.value(u"size").toInt(0);
        fields.push_back(def);
    }
    DataSet ds(fields);
    const QJsonArray rows = rowsJ.toArray();
    ds.reserveRows(int(rows.size()));
    const int n = int(fields.size());
    for (const QJsonValue& rowJ : rows) {
        const QJsonArray row = rowJ.toArray();
        if (!rowJ.isArray() || row.size() != n)
            fail(what, QStringLiteral("a row does not have %1 values").arg(n));
        std::vector<QVariant> values;
        values.reserve(size_t(n));
        for (int c = 0; c < n; ++c)
            values.push_back(readCell(row.at(c), fields[c].type, what));
        ds.appendRowValues(std::move(values));
    }
    ds.first();
    return ds;
}

DataSet decodePacket(const QByteArray& json) {
    // The body must be a JSON object holding the packet itself, not one wrapped under a "packet"
    // key.
    return readPacket(parseObject(json, "data packet").object());
}

// The argument count must equal the parameter count. Each argument is written by its parameter's
// declared kind, not by the alternative it holds.
QByteArray encodeRequest(const MethodInfo& method, const std::vector<WireValue>& args) {
    if (args.size() != method.params.size())
        throw WireError(std::string(method.name) + ": wrong number of arguments");
    QByteArray out;
    JsonWriter w(out);
    w.raw("{\"_parameters\":[");
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) w.raw(',');
        writeWireValue(w, args[i], method.params[i].kind);
    }
    w.raw("]}");
    return out;
}

std::vector<WireValue> decodeRequest(const MethodInfo& method, const QByteArray& body) {
    const QJsonDocument doc = parseObject(body, "request");
    const QJsonValue paramsJ = doc.object().value(u"_parameters");
    // "_parameters" may be left out only for a method without parameters.
    if (!paramsJ.isArray() && !(paramsJ.isUndefined() && method.params.empty()))
        fail("request", QStringLiteral("expected {\"_parameters\":[...]}"));
    const QJsonArray params = paramsJ.toArray();
    if (params.size() != qsizetype(method.params.size()))
        throw WireError(QStringLiteral("%1 takes %2 parameters, %3 given")
                            .arg(QString::fromLatin1(method.name))
                            .arg(method.params.size())
                            .arg(params.size())
                            .toStdString());
    std::vector<WireValue> args;
    args.reserve(method.params.size());
    for (size_t i = 0; i < method.params.size(); ++i) {
        // The string lives for the whole loop body, so its c_str stays valid while readWireValue
        // uses it for errors.
        const std::string what =
            std::string("parameter ") + std::to_string(i) + " (" + method.params[i].name + ")";
        args.push_back(readWireValue(params.at(qsizetype(i)), method.params[i].kind, what.c_str()));
    }
    return args;
}

// Only the by-ref parameters are written, in declaration order, then the result. For parameters
// (a, b by-ref, c by-ref) the array is [b, c, result]. A missing argument is written as its kind's
// empty value.
QByteArray encodeResponse(const MethodInfo& method, const std::vector<WireValue>& args,
                          const WireValue& result) {
    QByteArray out;
    JsonWriter w(out);
    w.raw("{\"result\":[");
    bool firstValue = true;
    for (size_t i = 0; i < method.params.size(); ++i) {
        if (!method.params[i].byRef) continue;
        if (!firstValue) w.raw(',');
        firstValue = false;
        writeWireValue(w, i < args.size() ? args[i] : WireValue{}, method.params[i].kind);
    }
    if (!firstValue) w.raw(',');
    writeWireValue(w, result, method.result);
    w.raw("]}");
    return out;
}

DecodedResponse decodeResponse(const MethodInfo& method, const QByteArray& body) {
    if (isBinaryAnswer(body)) return decodeBinaryResponse(method, body);
    const QJsonDocument doc = parseObject(body, "answer");
    const QJsonValue resultJ = doc.object().value(u"result");
    // One value per by-ref parameter plus the result. Any other length rejects the whole answer.
    const int expected = method.byRefCount() + 1;
    if (!resultJ.isArray() || resultJ.toArray().size() != expected)
        throw WireError(QStringLiteral("%1: the answer does not hold %2 values")
                            .arg(QString::fromLatin1(method.name))
                            .arg(expected)
                            .toStdString());
    const QJsonArray values = resultJ.toArray();
    DecodedResponse r;
    int k = 0;
    for (const ParamInfo& p : method.params) {
        if (!p.byRef) continue;
        r.byRef.push_back(readWireValue(values.at(k++), p.kind, p.name));
    }
    // After the loop k equals the by-ref count, which is the result's index.
    r.result = readWireValue(values.at(k), method.result, "result");
    return r;
}

QByteArray encodeError(const QString& text) {
    QByteArray out;
    JsonWriter w(out);
    w.raw("{\"error\":");
    w.string(text);
    w.raw('}');
    return out;
}

// A body that is not a JSON object with a text "error" is returned as UTF-8 text, so a plain-text
// error body still yields a message.
QString decodeError(const QByteArray& body) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject() && doc.object().value(u"error").isString())
        return doc.object().value(u"error").toString();
    return QString::fromUtf8(body);
}

} // namespace vs

/*
 * Writes and reads a compact binary form of method answers and data packets. An answer starts with
 * the four magic bytes and a version byte, then holds each by-reference parameter in the method's
 * declared order, then the result, each laid out by its WireKind. A packet holds the field
 * definitions, a row count and then each column's raw buffers. ByteWriter appends raw bytes, and
 * ByteReader checks every read against the bytes that remain and throws WireError on any
 * shortfall, bad tag or leftover bytes.
 */
#include "common/binarywire.h"

#include "common/datetext.h"

#include <QtEndian>
#include <cstring>

namespace vs {

// Buffers travel as they lie in memory.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the binary answer form assumes a little-endian machine");

namespace {

// The header is these four bytes plus kVersion, five bytes in all; a different version byte is
// rejected when decoding.
constexpr char kMagic[] = {'\0', 'V', 'S', 'B'};
constexpr std::uint8_t kVersion = 1;
// The tag is written as one byte, its underlying type, ahead of every VARIANT value.
enum class VariantTag : std::uint8_t { Null, Packet, Bytes };

class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : out_(out) {}
    // Numbers are copied as they lie in memory, in the host's byte order, which the static_assert
    // fixes as little-endian.
    template <typename T> void number(T v) { out_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void bytes(const void* data, size_t size) {
        out_.append(static_cast<const char*>(data), qsizetype(size));
    }
    // No element count is written, so the reader must already know how many elements to take.
    template <typename T> void array(const std::vector<T>& v) { bytes(v.data(), v.size() * sizeof(T)); }
    // A uint32 length comes first, then the bytes; "ab" becomes 4 length bytes holding 2, then 'a'
    // and 'b', 6 bytes in all.
    void counted(QByteArrayView b) {
        number(std::uint32_t(b.size()));
        bytes(b.data(), size_t(b.size()));
    }
    void text(const QString& s) { counted(s.toUtf8()); }

private:
    QByteArray& out_;
};

class ByteReader {
public:
    explicit ByteReader(QByteArrayView in) : in_(in) {}
    const char* take(size_t size) {
        // The check comes before at_ moves, so a short body raises WireError rather than reading
        // past its end.
        if (size > size_t(in_.size() - at_)) throw WireError("answer: the binary body is truncated");
        const char* p = in_.data() + at_;
        at_ += qsizetype(size);
        return p;
    }
    template <typename T> T number() {
        T v;
        std::memcpy(&v, take(sizeof v), sizeof v);
        return v;
    }
    template <typename T> std::vector<T> array(size_t count) {
        // The remaining size is divided by sizeof(T) instead of multiplying count, so a huge count
        // read from the body cannot overflow the product, and no vector is allocated before the
        // check passes.
        if (count > size_t(in_.size() - at_) / sizeof(T))
            throw WireError("answer: the binary body is truncated");
        std::vector<T> v(count);
        if (count) std::memcpy(v.data(), take(count * sizeof(T)), count * sizeof(T)); // no null source
        return v;
    }
    QByteArrayView counted() {
        const auto size = number<std::uint32_t>();
        return QByteArrayView(take(size), qsizetype(size));
    }
    QString text() { return QString::fromUtf8(counted()); }
    bool atEnd() const { return at_ == in_.size(); }

private:
    QByteArrayView in_;
    qsizetype at_ = 0;
};

// A packet in index order needs its rows rearranged; the server's results never have an index.
DataSet inLoadOrder(const DataSet& ds) {
    // The copy keeps the same fields and takes the values row by row in the order value(r, c)
    // yields them.
    DataSet copy(ds.fields());
    copy.reserveRows(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        std::vector<QVariant> row;
        row.reserve(size_t(ds.fieldCount()));
        for (int c = 0; c < ds.fieldCount(); ++c)
            row.push_back(ds.value(r, c));
        copy.appendRowValues(std::move(row));
    }
    return copy;
}

void writeColumn(ByteWriter& w, const DataColumn& c) {
    // Loose columns are first converted with typed(), so only the two buffer layouts below are
    // ever written.
    if (c.isLoose()) return writeColumn(w, c.typed());
    w.array(c.nullBits());
    if (c.storage() == DataColumn::Storage::Word) return w.array(c.words());
    w.array(c.ends());
    w.number(std::uint32_t(c.byteBuffer().size()));
    w.array(c.byteBuffer());
}

DataColumn readColumn(ByteReader& r, FieldType type, size_t rows) {
    // One null bit per row, rounded up to whole bytes; 10 rows give (10 + 7) / 8 = 2 bytes.
    auto nullBits = r.array<std::uint8_t>((rows + 7) / 8);
    if (DataColumn::storageOf(type) == DataColumn::Storage::Word)
        return DataColumn::fromBuffers(type, qsizetype(rows), std::move(nullBits),
                                       r.array<std::int64_t>(rows), {}, {});
    auto ends = r.array<std::uint32_t>(rows);
    // The byte count is read before the buffer, matching the order in which writeColumn writes
    // them.
    auto bytes = r.array<char>(r.number<std::uint32_t>());
    return DataColumn::fromBuffers(type, qsizetype(rows), std::move(nullBits), {}, std::move(ends),
                                   std::move(bytes));
}

void writePacket(ByteWriter& w, const DataSet& ds) {
    // An indexed packet is first copied in load order, and that copy is what gets written.
    if (!ds.indexFieldName().isEmpty()) return writePacket(w, inLoadOrder(ds));
    w.number(std::uint32_t(ds.fieldCount()));
    for (const FieldDef& f : ds.fields()) {
        w.text(f.name);
        w.number(std::uint8_t(f.type));
        w.number(std::int32_t(f.size));
    }
    w.number(std::uint32_t(ds.rowCount()));
    for (int c = 0; c < ds.fieldCount(); ++c)
        writeColumn(w, ds.column(c));
}

DataSet readPacket(ByteReader& r) {
    const auto fieldCount = r.number<std::uint32_t>();
    QList<FieldDef> fields;
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        FieldDef f;
        f.name = r.text();
        const auto type = r.number<std::uint8_t>();
        // Blob is taken as the highest valid type, so any larger byte is refused before the cast.
        if (type > std::uint8_t(FieldType::Blob)) throw WireError("data packet: a field has an unknown type");
        f.type = FieldType(type);
        f.size = r.number<std::int32_t>();
        fields.push_back(std::move(f));
    }
    const auto rows = r.number<std::uint32_t>();
    std::vector<DataColumn> columns;
    columns.reserve(fieldCount);
    // DataSetError from column building is rethrown as WireError, so callers handle a single error
    // type.
    try {
        for (const FieldDef& f : fields)
            columns.push_back(readColumn(r, f.type, rows));
        DataSet ds = DataSet::fromColumns(std::move(fields), std::move(columns));
        // With no columns there is nothing to hold a row count, so rows without fields are
        // rejected instead of being silently lost.
        if (fieldCount == 0 && rows != 0) throw WireError("data packet: rows without fields");
        return ds;
    } catch (const DataSetError& e) {
        throw WireError(std::string("data packet: ") + e.what());
    }
}

void writeValue(ByteWriter& w, const WireValue& value, WireKind kind) {
    // A value holding the wrong alternative is written as that kind's default (empty text, 0,
    // false, a default Currency), so the byte layout still follows the method's signature.
    switch (kind) {
    case WireKind::TEXT:
        return w.text(std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString());
    case WireKind::INT32:
        return w.number(std::holds_alternative<std::int32_t>(value) ? std::get<std::int32_t>(value) : 0);
    case WireKind::DOUBLE:
        return w.number(std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0);
    case WireKind::BOOL:
        return w.number(std::uint8_t(std::holds_alternative<bool>(value) && std::get<bool>(value)));
    case WireKind::CURRENCY:
        return w.number(
            (std::holds_alternative<Currency>(value) ? std::get<Currency>(value) : Currency()).raw());
    case WireKind::DATETIME: {
        const QDateTime d =
            std::holds_alternative<QDateTime>(value) ? std::get<QDateTime>(value) : QDateTime();
        // An invalid date-time is written as empty text, and readValue turns empty text back into
        // a null QDateTime.
        return w.text(d.isValid() ? wireDateTimeText(d) : QString());
    }
    // CALLBACK takes no bytes, and readValue returns monostate for it without reading anything.
    case WireKind::CALLBACK:
        return;
    case WireKind::VARIANT: {
        const RemoteVariant none;
        const auto& rv = std::holds_alternative<RemoteVariant>(value) ? std::get<RemoteVariant>(value) : none;
        if (rv.isPacket()) {
            w.number(VariantTag::Packet);
            return writePacket(w, rv.packet());
        }
        if (rv.isBytes()) {
            w.number(VariantTag::Bytes);
            return w.counted(rv.bytes());
        }
        return w.number(VariantTag::Null);
    }
    }
}

WireValue readValue(ByteReader& r, WireKind kind, const char* what) {
    switch (kind) {
    case WireKind::TEXT:
        return r.text();
    case WireKind::INT32:
        return r.number<std::int32_t>();
    case WireKind::DOUBLE:
        return r.number<double>();
    case WireKind::BOOL:
        // Any nonzero byte reads as true.
        return r.number<std::uint8_t>() != 0;
    case WireKind::CURRENCY:
        return Currency::fromRaw(r.number<std::int64_t>());
    case WireKind::DATETIME: {
        const QString text = r.text();
        if (text.isEmpty()) return QDateTime();
        const QDateTime d = parseDateTimeText(text);
        if (!d.isValid()) throw WireError(std::string(what) + ": expected a date-time");
        return d;
    }
    case WireKind::CALLBACK:
        return std::monostate{};
    case WireKind::VARIANT:
        // A tag outside the three values falls out of this switch to the throw below.
        switch (r.number<VariantTag>()) {
        case VariantTag::Null:
            return RemoteVariant();
        case VariantTag::Packet:
            return RemoteVariant(readPacket(r));
        case VariantTag::Bytes:
            return RemoteVariant(r.counted().toByteArray());
        }
        throw WireError(std::string(what) + ": unknown variant tag");
    }
    // Reached only for a kind value outside the listed cases; nothing is read.
    return std::monostate{};
}

void writeHeader(ByteWriter& w) {
    w.bytes(kMagic, sizeof kMagic);
    w.number(kVersion);
}

} // namespace

bool acceptsBinaryAnswer(std::string_view acceptHeader) {
    // Looks only for the media type as a substring anywhere in the Accept header.
    return acceptHeader.find(kBinaryAnswerType) != std::string_view::npos;
}

bool isBinaryAnswer(QByteArrayView body) {
    return body.startsWith(QByteArrayView(kMagic, sizeof kMagic));
}

QByteArray encodeBinaryResponse(const MethodInfo& method, const std::vector<WireValue>& args,
                                const WireValue& result) {
    QByteArray out;
    ByteWriter w(out);
    writeHeader(w);
    for (size_t i = 0; i < method.params.size(); ++i)
        if (method.params[i].byRef)
            writeValue(w, i < args.size() ? args[i] : WireValue{}, method.params[i].kind);
    writeValue(w, result, method.result);
    return out;
}

DecodedResponse decodeBinaryResponse(const MethodInfo& method, QByteArrayView body) {
    if (!isBinaryAnswer(body)) throw WireError("answer: not a binary answer");
    ByteReader r(body);
    // The magic bytes were already checked by isBinaryAnswer, so here they are only skipped.
    r.take(sizeof kMagic);
    if (r.number<std::uint8_t>() != kVersion) throw WireError("answer: unknown binary version");
    DecodedResponse out;
    for (const ParamInfo& p : method.params)
        if (p.byRef) out.byRef.push_back(readValue(r, p.kind, p.name));
    out.result = readValue(r, method.result, "result");
    if (!r.atEnd()) throw WireError("answer: bytes after the last value");
    return out;
}

QByteArray encodeBinaryPacket(const DataSet& ds) {
    QByteArray out;
    ByteWriter w(out);
    writePacket(w, ds);
    return out;
}

// A bare packet has no magic or version header; the whole buffer must be used, or it is rejected.
DataSet decodeBinaryPacket(QByteArrayView bytes) {
    ByteReader r(bytes);
    DataSet ds = readPacket(r);
    if (!r.atEnd()) throw WireError("data packet: bytes after the last column");
    return ds;
}

} // namespace vs

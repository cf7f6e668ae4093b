/*
 * Holds a table of typed columns with a cursor, an optional index order, and the conversions
 * between QVariant and each field type. A DataColumn keeps one null bit per row plus either one
 * int64 word per row (integers, booleans, currency as raw units, floats as their IEEE bits) or
 * UTF-8 or blob bytes located by running end offsets. When it is given a value not already in the
 * column's own form it turns into a vector of QVariant ("loose") and stays that way. DataSet keeps
 * one column per FieldDef, and order_ maps the logical rows used by the cursor onto physical rows:
 * it is empty in load order and a sorted permutation under an index. FieldRef reads and writes the
 * current row through DataSet.
 */
#include "common/dataset.h"

#include <QStringEncoder>
#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace vs {

namespace {

// Pairs each FieldType with its wire name; fieldTypeName and fieldTypeFromName both search this
// table, the latter ignoring case.
struct TypeName {
    FieldType type;
    const char16_t* name;
};
constexpr TypeName kTypeNames[] = {
    {FieldType::String, u"string"},   {FieldType::Memo, u"memo"},
    {FieldType::Integer, u"integer"}, {FieldType::LargeInt, u"largeint"},
    {FieldType::Boolean, u"boolean"}, {FieldType::Currency, u"currency"},
    {FieldType::Float, u"float"},     {FieldType::DateTime, u"datetime"},
    {FieldType::Blob, u"blob"},
};

// A default QVariant, which is invalid; every reader here treats invalid and null alike.
const QVariant kNull;
// An empty text or blob that is not null.
const QString kEmptyText = QStringLiteral("");
// Unlike a default QByteArray this one is not null, so an empty blob reads back as a present value
// and stays apart from a null row.
const QByteArray kEmptyBytes("", 0);

// locate uses this to compare these kinds by value instead of by their text.
bool isNumericType(FieldType t) {
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float ||
           t == FieldType::Currency || t == FieldType::Boolean;
}

// Whole-number kinds count as yuan, so Int 3 gives raw 30000 and true gives one yuan. Doubles go
// through fromDouble, which may throw. Any other variant is parsed as text, and a text that is not
// an amount gives zero without an error, as does a null.
Currency variantToCurrency(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return Currency::fromYuan(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::fromDouble(v.toDouble());
    default:
        if (auto c = Currency::parse(v.toString())) return *c;
        return {};
    }
}

double variantToDouble(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return v.toDouble();
}

// Ordering used by the index: nulls first, numbers by value, texts by code points.
int compareValues(const QVariant& a, const QVariant& b, FieldType type) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    // Two nulls compare equal, and a null sorts before any value.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (type == FieldType::Currency) {
        const auto x = variantToCurrency(a), y = variantToCurrency(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Boolean) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (type == FieldType::Float) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Blobs are ordered bytewise; the equality test compares the QVariants themselves.
    if (type == FieldType::Blob) return a.toByteArray() < b.toByteArray() ? -1 : (a == b ? 0 : 1);
    return a.toString().compare(b.toString());
}

} // namespace

// A value missing from the table falls back to the "string" name.
QString fieldTypeName(FieldType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return QString::fromUtf16(t.name);
    return QStringLiteral("string");
}

// An unknown name throws std::invalid_argument, not DataSetError.
FieldType fieldTypeFromName(QStringView name) {
    for (const auto& t : kTypeNames)
        if (name.compare(QStringView(t.name), Qt::CaseInsensitive) == 0) return t.type;
    throw std::invalid_argument("unknown field type: " + name.toString().toStdString());
}

// ---- DataColumn ----

DataColumn::Storage DataColumn::storageOf(FieldType type) {
    // DateTime is stored as text bytes, so it is compared and located by its text.
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
    case FieldType::Blob:
        return Storage::Bytes;
    default:
        return Storage::Word;
    }
}

DataColumn::DataColumn(FieldType type) : type_(type) {}

// Checks that the buffers fit together before taking them: 10 rows need 2 null bytes, a word per
// row for word storage or an end offset per row for bytes storage, end offsets that never
// decrease, and a last offset equal to the byte count. With no rows the byte buffer must be empty.
// Integer words must fit int32 and Boolean words must be 0 or 1.
DataColumn DataColumn::fromBuffers(FieldType type, qsizetype rows, std::vector<std::uint8_t> nullBits,
                                   std::vector<std::int64_t> words, std::vector<std::uint32_t> ends,
                                   std::vector<char> bytes) {
    DataColumn c(type);
    const bool wordStorage = storageOf(type) == Storage::Word;
    const size_t n = size_t(rows);
    if (rows < 0 || nullBits.size() != (n + 7) / 8 || words.size() != (wordStorage ? n : 0) ||
        ends.size() != (wordStorage ? 0 : n))
        throw DataSetError("数据包的列长度不符");
    std::uint32_t previous = 0;
    for (const std::uint32_t end : ends) {
        if (end < previous) throw DataSetError("数据包的文本位置错误");
        previous = end;
    }
    if (previous != bytes.size()) throw DataSetError("数据包的文本长度不符");
    if (type == FieldType::Integer || type == FieldType::Boolean)
        for (const std::int64_t w : words)
            if (w != std::int32_t(w) || (type == FieldType::Boolean && w != 0 && w != 1))
                throw DataSetError("数据包的数值超出范围");
    c.rows_ = rows;
    c.nullBits_ = std::move(nullBits);
    c.words_ = std::move(words);
    c.ends_ = std::move(ends);
    c.bytes_ = std::move(bytes);
    return c;
}

// Row r uses bit r % 8 of byte r / 8: row 10 is bit 2 of byte 1. A loose column asks its variant
// instead.
bool DataColumn::isNull(qsizetype row) const {
    if (loose_) {
        const QVariant& v = variants_[size_t(row)];
        return !v.isValid() || v.isNull();
    }
    return (nullBits_[size_t(row >> 3)] >> (row & 7)) & 1;
}

// A null row or an empty text has an end equal to its start and gives an empty view.
QByteArrayView DataColumn::bytes(qsizetype row) const {
    const std::uint32_t from = begin(row);
    return QByteArrayView(bytes_.data() + from, qsizetype(ends_[size_t(row)] - from));
}

// The null bit is checked before decoding, and an empty text returns the non-null kEmptyText, so
// "" and null stay distinct on the way out.
QVariant DataColumn::value(qsizetype row) const {
    if (loose_) return variants_[size_t(row)];
    if (isNull(row)) return kNull;
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime: {
        const QByteArrayView b = bytes(row);
        return b.isEmpty() ? QVariant(kEmptyText) : QVariant(QString::fromUtf8(b));
    }
    case FieldType::Blob: {
        const QByteArrayView b = bytes(row);
        return b.isEmpty() ? QVariant(kEmptyBytes) : QVariant(b.toByteArray());
    }
    case FieldType::Integer:
        return QVariant(int(word(row)));
    case FieldType::LargeInt:
        return QVariant(qlonglong(word(row)));
    case FieldType::Boolean:
        return QVariant(word(row) != 0);
    case FieldType::Currency:
        return QVariant::fromValue(Currency::fromRaw(word(row)));
    case FieldType::Float:
        return QVariant(std::bit_cast<double>(word(row)));
    }
    return kNull;
}

// Expects a value already coerced to the column's type. Integer and LargeInt both go through
// toLongLong.
std::int64_t DataColumn::toWord(const QVariant& coerced) const {
    switch (type_) {
    case FieldType::Currency:
        return coerced.value<Currency>().raw();
    case FieldType::Float:
        return std::bit_cast<std::int64_t>(coerced.toDouble());
    case FieldType::Boolean:
        return coerced.toBool() ? 1 : 0;
    default:
        return coerced.toLongLong();
    }
}

// Clears the bit as well as setting it, because set and erase rewrite the bits of existing rows.
void DataColumn::setNull(qsizetype row, bool null) {
    const auto bit = std::uint8_t(1u << (row & 7));
    auto& byte = nullBits_[size_t(row >> 3)];
    byte = null ? std::uint8_t(byte | bit) : std::uint8_t(byte & ~bit);
}

// A fresh null byte is added whenever the row count is a multiple of 8: at 8 rows, row 8 opens
// byte 1 and takes its bit 0.
void DataColumn::pushRow(bool null) {
    if ((rows_ & 7) == 0) nullBits_.push_back(0);
    ++rows_;
    setNull(rows_ - 1, null);
}

namespace {
// Appends the UTF-8 form of text to out without a temporary byte array.
void appendUtf8(std::vector<char>& out, QStringView text) {
    // requiredSpace gives an upper bound, so the buffer is grown by that much and then cut back to
    // where the encoder stopped. Stateless means nothing is carried over between calls.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const size_t at = out.size();
    out.resize(at + size_t(encoder.requiredSpace(text.size())));
    char* end = encoder.appendToBuffer(out.data() + at, text);
    out.resize(size_t(end - out.data()));
}
} // namespace

// A null fits every column. Otherwise only the exact variant type counts, so an Int given to a
// LargeInt column or a number given to a String column does not fit and makes append loosen the
// column.
bool DataColumn::hasOwnForm(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return true;
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
        return v.typeId() == QMetaType::QString;
    case FieldType::Integer:
        return v.typeId() == QMetaType::Int;
    case FieldType::LargeInt:
        return v.typeId() == QMetaType::LongLong;
    case FieldType::Boolean:
        return v.typeId() == QMetaType::Bool;
    case FieldType::Currency:
        return v.metaType() == QMetaType::fromType<Currency>();
    case FieldType::Float:
        return v.typeId() == QMetaType::Double;
    case FieldType::Blob:
        return v.typeId() == QMetaType::QByteArray;
    }
    return false;
}

// All rows are read through value before *this is reset, and the row count is restored afterward
// because the reset clears it. The extra reserved slot is for the value that append pushes right
// after.
void DataColumn::loosen() {
    std::vector<QVariant> values;
    values.reserve(size_t(rows_) + 1);
    for (qsizetype r = 0; r < rows_; ++r)
        values.push_back(value(r));
    const qsizetype rows = rows_;
    *this = DataColumn(type_);
    rows_ = rows;
    loose_ = true;
    variants_ = std::move(values);
}

// Builds a separate compact copy by coercing every row to the column's type, which leaves this
// column as it was.
DataColumn DataColumn::typed() const {
    DataColumn c(type_);
    c.reserve(rows_);
    for (qsizetype r = 0; r < rows_; ++r)
        c.appendTyped(DataSet::coerce(value(r), type_));
    return c;
}

// Once loose, a column stays loose, and it stores values exactly as given, without coercing them.
void DataColumn::append(const QVariant& v) {
    if (!loose_ && hasOwnForm(v)) return appendTyped(v);
    if (!loose_) loosen();
    variants_.push_back(v);
    ++rows_;
}

// A null row adds no bytes, so its end offset repeats the previous one. The size check keeps
// offsets within u32.
void DataColumn::appendTyped(const QVariant& c) {
    const bool null = !c.isValid() || c.isNull();
    pushRow(null);
    if (storage() == Storage::Word) {
        words_.push_back(null ? 0 : toWord(c));
        return;
    }
    if (!null) {
        if (type_ == FieldType::Blob) {
            const QByteArray b = c.toByteArray();
            bytes_.insert(bytes_.end(), b.begin(), b.end());
        } else {
            appendUtf8(bytes_, c.toString());
        }
    }
    if (bytes_.size() > UINT32_MAX) throw DataSetError("文本数据过大");
    ends_.push_back(std::uint32_t(bytes_.size()));
}

// Example: row 1 changing from "ab" to "abcd" gives delta 2, and the end offsets of row 1 and
// every later row move up by 2. The range check runs before the buffer is changed.
void DataColumn::replaceBytes(qsizetype row, QByteArrayView with) {
    const std::uint32_t from = begin(row), to = ends_[size_t(row)];
    const auto delta = std::int64_t(with.size()) - std::int64_t(to - from);
    if (delta == 0) { // a text of the same length is overwritten in place
        std::copy(with.begin(), with.end(), bytes_.begin() + from);
        return;
    }
    if (std::int64_t(bytes_.size()) + delta > std::int64_t(UINT32_MAX)) throw DataSetError("文本数据过大");
    bytes_.erase(bytes_.begin() + from, bytes_.begin() + to);
    bytes_.insert(bytes_.begin() + from, with.begin(), with.end());
    for (size_t r = size_t(row); r < ends_.size(); ++r)
        ends_[r] = std::uint32_t(std::int64_t(ends_[r]) + delta);
}

// Coerces before storing, so a loose column also holds the typed form here. A null input becomes
// an invalid QVariant, which clears the word or empties the bytes and sets the null bit.
void DataColumn::set(qsizetype row, const QVariant& v) {
    const QVariant c = DataSet::coerce(v, type_);
    if (loose_) {
        variants_[size_t(row)] = c;
        return;
    }
    const bool null = !c.isValid();
    setNull(row, null);
    if (storage() == Storage::Word) {
        words_[size_t(row)] = null ? 0 : toWord(c);
    } else if (null) {
        replaceBytes(row, {});
    } else if (type_ == FieldType::Blob) {
        replaceBytes(row, c.toByteArray());
    } else {
        replaceBytes(row, c.toString().toUtf8());
    }
}

// For bytes storage the row is first emptied so that later end offsets shift down, and only then
// is its own offset dropped. The null bits of the following rows are moved down one at a time and
// the spare byte is trimmed.
void DataColumn::erase(qsizetype row) {
    if (loose_) {
        variants_.erase(variants_.begin() + row);
        --rows_;
        return;
    }
    if (storage() == Storage::Word) {
        words_.erase(words_.begin() + row);
    } else {
        replaceBytes(row, {});
        ends_.erase(ends_.begin() + row);
    }
    for (qsizetype r = row; r + 1 < rows_; ++r)
        setNull(r, isNull(r + 1));
    --rows_;
    nullBits_.resize(size_t(rows_ + 7) / 8);
}

void DataColumn::reserve(qsizetype rows) {
    if (loose_) return variants_.reserve(size_t(rows));
    nullBits_.reserve(size_t(rows + 7) / 8);
    if (storage() == Storage::Word)
        words_.reserve(size_t(rows));
    else
        ends_.reserve(size_t(rows));
}

// Keeps only the type, so a loose column becomes compact again.
void DataColumn::clear() {
    *this = DataColumn(type_);
}

// Texts compare bytewise and then by length, so "ab" sorts before "abc". Integer, LargeInt,
// Boolean and Currency words compare as int64, and raw currency units keep the order of their
// amounts.
int DataColumn::compare(qsizetype a, qsizetype b) const {
    if (loose_) return compareValues(variants_[size_t(a)], variants_[size_t(b)], type_);
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (storage() == Storage::Bytes) {
        // Byte order of UTF-8 is code point order.
        const QByteArrayView x = bytes(a), y = bytes(b);
        const int c = std::memcmp(x.data(), y.data(), size_t(std::min(x.size(), y.size())));
        if (c != 0) return c < 0 ? -1 : 1;
        return x.size() < y.size() ? -1 : (y.size() < x.size() ? 1 : 0);
    }
    if (type_ == FieldType::Float) {
        const double x = std::bit_cast<double>(word(a)), y = std::bit_cast<double>(word(b));
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const std::int64_t x = word(a), y = word(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Counts vector capacities, not sizes, so space that is reserved but unused is included.
qsizetype DataColumn::memoryBytes() const {
    return qsizetype(variants_.capacity() * sizeof(QVariant) + nullBits_.capacity() +
                     words_.capacity() * sizeof(std::int64_t) + ends_.capacity() * sizeof(std::uint32_t) +
                     bytes_.capacity());
}

// ---- FieldRef ----

const FieldDef& FieldRef::def() const {
    return ds_->fields_.at(column_);
}
// Reads the cursor's logical row; with no current row physicalRow throws DataSetError.
QVariant FieldRef::value() const {
    return ds_->value(ds_->current_, column_);
}
bool FieldRef::isNull() const {
    const QVariant v = value();
    return v.isNull() || !v.isValid();
}
// Currency gives four decimals here, unlike Currency::toString's default of two.
QString FieldRef::asString() const {
    const QVariant v = value();
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString(4);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}
// A text is trimmed and read with toInt, so "12.5" gives 0. Currency is truncated toward zero
// through its double value.
int FieldRef::asInteger() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toInt();
    if (v.metaType() == QMetaType::fromType<Currency>()) return int(v.value<Currency>().toDouble());
    return v.toInt();
}
qint64 FieldRef::asLargeInt() const {
    const QVariant v = value();
    if (v.metaType() == QMetaType::fromType<Currency>()) return qint64(v.value<Currency>().toDouble());
    return v.toLongLong();
}
double FieldRef::asFloat() const {
    return variantToDouble(value());
}
Currency FieldRef::asCurrency() const {
    return variantToCurrency(value());
}
// Same rule as coerce uses for Boolean: "true" in any case, or a non-zero whole number.
bool FieldRef::asBoolean() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(u"true", Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0);
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return !v.value<Currency>().isZero();
    return v.toBool();
}
QByteArray FieldRef::asBytes() const {
    return value().toByteArray();
}
void FieldRef::setValue(const QVariant& v) {
    ds_->setValue(ds_->current_, column_, v);
}

// ---- DataSet ----

void DataSet::setFields(QList<FieldDef> fields) {
    // Replaces the definition wholesale: all rows, the index order, the index field and the cursor
    // are dropped.
    fields_ = std::move(fields);
    columns_.clear();
    columns_.reserve(size_t(fields_.size()));
    for (const FieldDef& f : fields_)
        columns_.emplace_back(f.type);
    rows_ = 0;
    order_.clear();
    indexField_.clear();
    indexDescending_ = false;
    resetCursor();
}

// Only a change of type rebuilds the column, by coercing each old value: Integer 5 becomes "5" in
// a String column. Coerced values have the column's own form, so the new column normally stays
// compact.
void DataSet::redefineField(int column, FieldDef def) {
    checkColumn(column);
    const bool retype = def.type != fields_[column].type;
    fields_[column] = std::move(def);
    if (!retype) return;
    const DataColumn& old = columns_[size_t(column)];
    DataColumn converted(fields_[column].type);
    converted.reserve(old.size());
    for (qsizetype r = 0; r < old.size(); ++r)
        converted.append(coerce(old.value(r), fields_[column].type));
    columns_[size_t(column)] = std::move(converted);
}

// A linear search ignoring case; the first match wins and a missing name gives -1.
int DataSet::fieldIndex(QStringView name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int DataSet::fieldIndexOrThrow(QStringView name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw DataSetError("字段不存在：" + name.toString().toStdString());
    return i;
}

void DataSet::checkColumn(int column) const {
    if (column < 0 || column >= fields_.size())
        throw DataSetError("字段序号超出范围：" + std::to_string(column));
}

// row is a position in the current order; order_ turns it into the index of the stored row.
int DataSet::physicalRow(int row) const {
    if (row < 0 || row >= rows_) throw DataSetError("没有当前记录");
    return order_.empty() ? row : order_[size_t(row)];
}

const DataColumn& DataSet::column(int column) const {
    checkColumn(column);
    return columns_[size_t(column)];
}

QVariant DataSet::value(int row, int column) const {
    checkColumn(column);
    return columns_[size_t(column)].value(physicalRow(row));
}

// With no current row it returns a null instead of throwing, but an unknown field name still
// throws.
QVariant DataSet::fieldValue(QStringView name) const {
    if (current_ < 0) return kNull;
    return value(current_, fieldIndexOrThrow(name));
}

void DataSet::setValue(int row, int column, const QVariant& v) {
    checkColumn(column);
    columns_[size_t(column)].set(physicalRow(row), v);
}

void DataSet::pushRowPosition() {
    ++rows_;
    // Keeps order_ a full permutation, so a row added under an index stays findable until the
    // order is rebuilt.
    if (!order_.empty()) order_.push_back(rows_ - 1); // a new row goes last until re-indexed
}

// Values are appended as given, so one in an unexpected form loosens its column. The cursor moves
// to the first row only if there was no current row.
void DataSet::appendRowValues(std::vector<QVariant>&& values) {
    if (int(values.size()) != fieldCount()) throw DataSetError("记录的字段数与数据集不符");
    for (size_t c = 0; c < values.size(); ++c)
        columns_[c].append(values[c]);
    pushRowPosition();
    if (current_ < 0) resetCursor();
}

void DataSet::reserveRows(int rows) {
    for (DataColumn& c : columns_)
        c.reserve(rows);
}

// Each column must have its field's type and the same length as the first. No index is set, so
// rows come in load order.
DataSet DataSet::fromColumns(QList<FieldDef> fields, std::vector<DataColumn> columns) {
    if (columns.size() != size_t(fields.size())) throw DataSetError("数据包的列数与字段数不符");
    DataSet ds(std::move(fields));
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].type() != ds.fields_[qsizetype(c)].type) throw DataSetError("数据包的列类型不符");
        if (columns[c].size() != columns[0].size()) throw DataSetError("数据包的列长度不一");
    }
    ds.rows_ = columns.empty() ? 0 : int(columns[0].size());
    ds.columns_ = std::move(columns);
    ds.resetCursor();
    return ds;
}

qsizetype DataSet::memoryBytes() const {
    qsizetype total = qsizetype(columns_.capacity() * sizeof(DataColumn) + order_.capacity() * sizeof(int));
    for (const DataColumn& c : columns_)
        total += c.memoryBytes();
    return total;
}

// An empty set has no current row and is at both ends; otherwise the cursor rests on row 0 with
// bof true.
void DataSet::resetCursor() {
    current_ = rows_ == 0 ? -1 : 0;
    eof_ = rows_ == 0;
    bof_ = true;
}

// Clamps instead of throwing: row 7 in a set of 5 rows lands on row 4.
void DataSet::moveTo(int row) {
    if (rows_ == 0) return resetCursor();
    current_ = std::clamp(row, 0, rowCount() - 1);
    eof_ = bof_ = false;
}

void DataSet::first() {
    resetCursor();
}

void DataSet::last() {
    if (rows_ == 0) return resetCursor();
    current_ = rowCount() - 1;
    // Unlike moveTo, last sets eof at once, so a loop that runs while !eof visits nothing after
    // last.
    eof_ = true;
    bof_ = false;
}

// From the last row, next sets eof without moving, so a loop that runs while !eof and calls next
// visits each row once, the last one included.
void DataSet::next() {
    if (rows_ == 0) return;
    bof_ = false;
    if (current_ + 1 < rowCount()) {
        ++current_;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void DataSet::prior() {
    if (rows_ == 0) return;
    eof_ = false;
    if (current_ > 0) {
        --current_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

// Appends a null to every column and makes the new row current; under an index it goes last in
// order_ until setIndex rebuilds the order.
void DataSet::append() {
    if (fields_.isEmpty()) throw DataSetError("数据集没有字段");
    for (DataColumn& c : columns_)
        c.append(kNull);
    pushRowPosition();
    current_ = rowCount() - 1;
    eof_ = bof_ = false;
}

// Example: order_ [2, 0, 1] with the cursor on position 0 (physical row 2) becomes [0, 1]. Larger
// physical numbers drop by one, so order_ stays a permutation of the remaining rows. The cursor
// keeps its position, or moves to the new last row when the deleted row was the last.
void DataSet::deleteCurrent() {
    if (current_ < 0) throw DataSetError("没有当前记录");
    const int phys = physicalRow(current_);
    for (DataColumn& c : columns_)
        c.erase(phys);
    --rows_;
    if (!order_.empty()) {
        order_.erase(order_.begin() + current_);
        for (int& p : order_)
            if (p > phys) --p;
    }
    if (rows_ == 0) return resetCursor();
    current_ = std::min(current_, rowCount() - 1);
    eof_ = bof_ = false;
}

// indexField_ is kept but order_ is emptied, so rows added afterwards are in load order until
// setIndex runs again.
void DataSet::clearRows() {
    for (DataColumn& c : columns_)
        c.clear();
    rows_ = 0;
    order_.clear();
    resetCursor();
}

// The stable sort keeps load order among equal keys in both directions, since the descending case
// flips only the comparison result.
void DataSet::rebuildOrder() {
    order_.clear();
    if (indexField_.isEmpty()) return; // load order
    order_.resize(size_t(rows_));
    std::iota(order_.begin(), order_.end(), 0);
    const DataColumn& col = columns_[size_t(fieldIndexOrThrow(indexField_))];
    const bool desc = indexDescending_;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = col.compare(a, b);
        return desc ? c > 0 : c < 0;
    });
}

void DataSet::setIndex(const QString& fieldName, bool descending) {
    // The name is checked before any state changes, so an unknown field throws and leaves the set
    // as it was; an empty name returns to load order.
    if (!fieldName.isEmpty()) fieldIndexOrThrow(fieldName);
    // Keep the same physical row current across the re-ordering.
    const int phys = current_ >= 0 ? physicalRow(current_) : -1;
    indexField_ = fieldName;
    indexDescending_ = descending && !fieldName.isEmpty();
    rebuildOrder();
    if (phys < 0) return resetCursor();
    // Finds where the old physical row landed in the new order, so the same record stays current.
    current_ = order_.empty() ? phys : int(std::find(order_.begin(), order_.end(), phys) - order_.begin());
    eof_ = bof_ = false;
}

// Scans in the current logical order and moves the cursor to the first match; with no match the
// cursor is left alone. Numeric fields, unless a partial key is requested, compare by value after
// coercion, so "12.50" matches Currency 12.5 and nulls never match. Every other case compares text
// forms, using startsWith for a partial key.
bool DataSet::locate(QStringView fieldName, const QVariant& value, LocateOptions options) {
    const int col = fieldIndexOrThrow(fieldName);
    const FieldType type = fields_[col].type;
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = value.toString();
    const QVariant key = coerce(value, type);
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant v = this->value(r, col);
        bool match;
        if (isNumericType(type) && !options.partialKey) {
            match = !(v.isNull() || !v.isValid()) && compareValues(v, key, type) == 0;
        } else {
            const QString s = v.toString();
            match = options.partialKey ? s.startsWith(text, cs) : s.compare(text, cs) == 0;
        }
        if (match) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

// A compact currency column is summed straight from its raw words, where a null row holds 0. Other
// columns convert each value first. Rows are summed in physical order, and overflow throws from
// +=.
Currency DataSet::sumCurrency(QStringView field) const {
    const DataColumn& col = columns_[size_t(fieldIndexOrThrow(field))];
    Currency total;
    for (qsizetype r = 0; r < col.size(); ++r)
        total += col.type() == FieldType::Currency && !col.isLoose() ? Currency::fromRaw(col.word(r))
                                                                     : variantToCurrency(col.value(r));
    return total;
}

double DataSet::sumFloat(QStringView field) const {
    const DataColumn& col = columns_[size_t(fieldIndexOrThrow(field))];
    double total = 0;
    for (qsizetype r = 0; r < col.size(); ++r)
        total += variantToDouble(col.value(r));
    return total;
}

qint64 DataSet::sumInteger(QStringView field) const {
    const DataColumn& col = columns_[size_t(fieldIndexOrThrow(field))];
    qint64 total = 0;
    for (qsizetype r = 0; r < col.size(); ++r)
        total += col.value(r).toLongLong();
    return total;
}

// A null or invalid input gives an invalid QVariant, which set stores as null. For Integer, true
// becomes -1 and a wider value is cut to int. A text that is not a whole number gives 0 through
// toLongLong.
QVariant DataSet::coerce(const QVariant& v, FieldType type) {
    if (!v.isValid() || v.isNull()) return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
        if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString(4);
        return v.toString();
    case FieldType::Integer:
        if (v.typeId() == QMetaType::Int) return v;
        return QVariant(int(v.typeId() == QMetaType::Bool ? (v.toBool() ? -1 : 0) : v.toLongLong()));
    case FieldType::LargeInt:
        return QVariant(qlonglong(v.toLongLong()));
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            return QVariant(s.compare(u"true", Qt::CaseInsensitive) == 0 || s.toLongLong() != 0);
        }
        return QVariant(v.toBool());
    case FieldType::Currency:
        return QVariant::fromValue(variantToCurrency(v));
    case FieldType::Float:
        return QVariant(variantToDouble(v));
    case FieldType::Blob:
        return QVariant(v.toByteArray());
    }
    return v;
}

// Compares field definitions, then every value in logical order using the field's ordering, so
// compact and loose columns holding equal values compare equal, while the same rows under
// different indexes may not.
bool operator==(const DataSet& a, const DataSet& b) {
    if (a.fields_ != b.fields_ || a.rowCount() != b.rowCount()) return false;
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.fieldCount(); ++c) {
            const QVariant x = a.value(r, c), y = b.value(r, c);
            const bool xn = x.isNull() || !x.isValid(), yn = y.isNull() || !y.isValid();
            if (xn != yn) return false;
            if (!xn && compareValues(x, y, a.fields_[c].type) != 0) return false;
        }
    return true;
}

} // namespace vs

#include "common/dataset.h"

#include <algorithm>
#include <numeric>

namespace vs {

namespace {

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

const QVariant kNull;

bool isNumericType(FieldType t) {
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float ||
           t == FieldType::Currency || t == FieldType::Boolean;
}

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
    if (type == FieldType::Blob) return a.toByteArray() < b.toByteArray() ? -1 : (a == b ? 0 : 1);
    return a.toString().compare(b.toString());
}

} // namespace

QString fieldTypeName(FieldType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return QString::fromUtf16(t.name);
    return QStringLiteral("string");
}

FieldType fieldTypeFromName(QStringView name) {
    for (const auto& t : kTypeNames)
        if (name.compare(QStringView(t.name), Qt::CaseInsensitive) == 0) return t.type;
    throw std::invalid_argument("unknown field type: " + name.toString().toStdString());
}

// ---- FieldRef ----

const FieldDef& FieldRef::def() const {
    return ds_->fields_.at(column_);
}
QVariant FieldRef::value() const {
    return ds_->value(ds_->current_, column_);
}
bool FieldRef::isNull() const {
    const QVariant v = value();
    return v.isNull() || !v.isValid();
}
QString FieldRef::asString() const {
    const QVariant v = value();
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString(4);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}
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
    fields_ = std::move(fields);
    rows_.clear();
    order_.clear();
    indexField_.clear();
    indexDescending_ = false;
    resetCursor();
}

void DataSet::redefineField(int column, FieldDef def) {
    checkColumn(column);
    const bool retype = def.type != fields_[column].type;
    fields_[column] = std::move(def);
    if (!retype) return;
    for (auto& row : rows_)
        row[size_t(column)] = coerce(row[size_t(column)], fields_[column].type);
}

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

int DataSet::physicalRow(int row) const {
    if (row < 0 || row >= int(order_.size())) throw DataSetError("没有当前记录");
    return order_[size_t(row)];
}

const QVariant& DataSet::cell(int row, int column) const {
    checkColumn(column);
    return rows_[size_t(physicalRow(row))][size_t(column)];
}

QVariant DataSet::value(int row, int column) const {
    return cell(row, column);
}

QVariant DataSet::fieldValue(QStringView name) const {
    if (current_ < 0) return kNull;
    return cell(current_, fieldIndexOrThrow(name));
}

void DataSet::setValue(int row, int column, const QVariant& v) {
    checkColumn(column);
    rows_[size_t(physicalRow(row))][size_t(column)] = coerce(v, fields_[column].type);
}

void DataSet::appendRowValues(std::vector<QVariant>&& values) {
    if (int(values.size()) != fieldCount()) throw DataSetError("记录的字段数与数据集不符");
    rows_.push_back(std::move(values));
    order_.push_back(int(rows_.size()) - 1);
    if (current_ < 0) resetCursor();
}

void DataSet::reserveRows(int rows) {
    rows_.reserve(size_t(rows));
    order_.reserve(size_t(rows));
}

void DataSet::resetCursor() {
    current_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    bof_ = true;
}

void DataSet::moveTo(int row) {
    if (order_.empty()) return resetCursor();
    current_ = std::clamp(row, 0, rowCount() - 1);
    eof_ = bof_ = false;
}

void DataSet::first() {
    resetCursor();
}

void DataSet::last() {
    if (order_.empty()) return resetCursor();
    current_ = rowCount() - 1;
    eof_ = true;
    bof_ = false;
}

void DataSet::next() {
    if (order_.empty()) return;
    bof_ = false;
    if (current_ + 1 < rowCount()) {
        ++current_;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void DataSet::prior() {
    if (order_.empty()) return;
    eof_ = false;
    if (current_ > 0) {
        --current_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void DataSet::append() {
    if (fields_.isEmpty()) throw DataSetError("数据集没有字段");
    rows_.emplace_back(size_t(fields_.size()));
    order_.push_back(int(rows_.size()) - 1);
    current_ = rowCount() - 1;
    eof_ = bof_ = false;
}

void DataSet::deleteCurrent() {
    if (current_ < 0) throw DataSetError("没有当前记录");
    const int phys = order_[size_t(current_)];
    rows_.erase(rows_.begin() + phys);
    order_.erase(order_.begin() + current_);
    for (int& p : order_)
        if (p > phys) --p;
    if (order_.empty()) return resetCursor();
    current_ = std::min(current_, rowCount() - 1);
    eof_ = bof_ = false;
}

void DataSet::clearRows() {
    rows_.clear();
    order_.clear();
    resetCursor();
}

void DataSet::rebuildOrder() {
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (indexField_.isEmpty()) return;
    const int col = fieldIndexOrThrow(indexField_);
    const FieldType type = fields_[col].type;
    const bool desc = indexDescending_;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = compareValues(rows_[size_t(a)][size_t(col)], rows_[size_t(b)][size_t(col)], type);
        return desc ? c > 0 : c < 0;
    });
}

void DataSet::setIndex(const QString& fieldName, bool descending) {
    if (!fieldName.isEmpty()) fieldIndexOrThrow(fieldName);
    // Keep the same physical row current across the re-ordering.
    const int phys = current_ >= 0 ? order_[size_t(current_)] : -1;
    indexField_ = fieldName;
    indexDescending_ = descending && !fieldName.isEmpty();
    rebuildOrder();
    if (phys < 0) return resetCursor();
    current_ = int(std::find(order_.begin(), order_.end(), phys) - order_.begin());
    eof_ = bof_ = false;
}

bool DataSet::locate(QStringView fieldName, const QVariant& value, LocateOptions options) {
    const int col = fieldIndexOrThrow(fieldName);
    const FieldType type = fields_[col].type;
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = value.toString();
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant& v = cell(r, col);
        bool match;
        if (isNumericType(type) && !options.partialKey) {
            match = !(v.isNull() || !v.isValid()) && compareValues(v, coerce(value, type), type) == 0;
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

Currency DataSet::sumCurrency(QStringView field) const {
    const int col = fieldIndexOrThrow(field);
    Currency total;
    for (const auto& row : rows_)
        total += variantToCurrency(row[size_t(col)]);
    return total;
}

double DataSet::sumFloat(QStringView field) const {
    const int col = fieldIndexOrThrow(field);
    double total = 0;
    for (const auto& row : rows_)
        total += variantToDouble(row[size_t(col)]);
    return total;
}

qint64 DataSet::sumInteger(QStringView field) const {
    const int col = fieldIndexOrThrow(field);
    qint64 total = 0;
    for (const auto& row : rows_)
        total += row[size_t(col)].toLongLong();
    return total;
}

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

bool operator==(const DataSet& a, const DataSet& b) {
    if (a.fields_ != b.fields_ || a.rowCount() != b.rowCount()) return false;
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.fieldCount(); ++c) {
            const QVariant &x = a.cell(r, c), &y = b.cell(r, c);
            const bool xn = x.isNull() || !x.isValid(), yn = y.isNull() || !y.isValid();
            if (xn != yn) return false;
            if (!xn && compareValues(x, y, a.fields_[c].type) != 0) return false;
        }
    return true;
}

} // namespace vs

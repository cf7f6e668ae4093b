#pragma once
// The client dataset: an in-memory table filled from one data packet of the server, or built
// by the client and sent as a packet. Fields have a name, type and size; rows hold one value
// per field; a cursor marks the current row; an optional index orders the rows by one field.

#include "common/currency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace vs {

enum class FieldType { String, Memo, Integer, LargeInt, Boolean, Currency, Float, DateTime, Blob };

// Wire names of field types: "string", "memo", "integer", ...
QString fieldTypeName(FieldType type);
// Throws std::invalid_argument for an unknown name.
FieldType fieldTypeFromName(QStringView name);

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a string field, 0 elsewhere
    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

class DataSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataSet;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // the field's text starts with the value
};

// One field of the current row, read or written in the type the caller wants.
class FieldRef {
public:
    FieldRef(DataSet& ds, int column) : ds_(&ds), column_(column) {}
    const FieldDef& def() const;
    bool isNull() const;
    QVariant value() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    Currency asCurrency() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    void setValue(const QVariant& v);

private:
    DataSet* ds_;
    int column_;
};

class DataSet {
public:
    DataSet() = default;
    explicit DataSet(QList<FieldDef> fields) { setFields(std::move(fields)); }

    // Structure. Setting the fields drops every row.
    void setFields(QList<FieldDef> fields);
    const QList<FieldDef>& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    int fieldIndex(QStringView name) const; // case-insensitive; -1 when missing
    int fieldIndexOrThrow(QStringView name) const;
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
    // Changes one field's definition, converting the values it holds to the new type.
    void redefineField(int column, FieldDef def);

    // Rows in their current order (the index order when an index is set).
    int rowCount() const { return int(order_.size()); }
    bool isEmpty() const { return order_.empty(); }
    QVariant value(int row, int column) const;
    QVariant value(int row, QStringView field) const { return value(row, fieldIndexOrThrow(field)); }
    void setValue(int row, int column, const QVariant& v);

    // Bulk filling (decoders): appends a row of values already converted to the field types.
    void appendRowValues(std::vector<QVariant>&& values);
    void reserveRows(int rows);

    // Cursor.
    int recNo() const { return current_; } // -1 when there are no rows
    void moveTo(int row);
    void first();
    void last();
    void next();  // past the last row sets eof
    void prior(); // before the first row sets bof
    bool eof() const { return eof_ || order_.empty(); }
    bool bof() const { return bof_ || order_.empty(); }

    // Current row access.
    FieldRef field(QStringView name) { return FieldRef(*this, fieldIndexOrThrow(name)); }
    FieldRef field(int column) { return FieldRef(*this, column); }
    QVariant fieldValue(QStringView name) const;

    // Editing: append() adds an empty row at the end and makes it current.
    void append();
    void deleteCurrent(); // the next row becomes current (or the new last)
    void clearRows();

    // Index by one field (the "px" sort of the grids). An empty name restores the load order.
    void setIndex(const QString& fieldName, bool descending = false);
    QString indexFieldName() const { return indexField_; }
    bool indexDescending() const { return indexDescending_; }

    using LocateOptions = vs::LocateOptions;
    // Moves to the first row whose field equals value; false (cursor unchanged) when none does.
    bool locate(QStringView fieldName, const QVariant& value, LocateOptions options = {});

    // Sums of a field over all rows (nulls count as zero).
    Currency sumCurrency(QStringView field) const;
    double sumFloat(QStringView field) const;
    qint64 sumInteger(QStringView field) const;

    // Converts a loosely typed value (text, number) to the storage form of a field type.
    static QVariant coerce(const QVariant& v, FieldType type);

    friend bool operator==(const DataSet& a, const DataSet& b);

private:
    friend class FieldRef;
    const QVariant& cell(int row, int column) const;
    int physicalRow(int row) const;
    void checkColumn(int column) const;
    void rebuildOrder();
    void resetCursor();

    QList<FieldDef> fields_;
    std::vector<std::vector<QVariant>> rows_; // physical rows in load order
    std::vector<int> order_;                  // row position -> physical row
    QString indexField_;
    bool indexDescending_ = false;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace vs

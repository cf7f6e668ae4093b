#pragma once
// The client dataset: an in-memory table filled from one data packet of the server, or built
// by the client and sent as a packet. Fields have a name, type and size; rows hold one value
// per field; a cursor marks the current row; an optional index orders the rows by one field.
// Values are kept column by column in the field's own type (see DataColumn), so a result of a
// hundred thousand rows costs little more than the bytes of its values.

#include "common/currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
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

// The values of one field in its storage form: whole numbers, currency (ten-thousandths),
// booleans and floating values (their bits) in one 64-bit word a row; texts (UTF-8) and blobs
// one after another in one byte buffer with the end offset of each row; nulls in a bit set.
// A null row holds a zero word or an empty span.
// A value of another form appended in bulk (an expression column of the server, typed only when
// all its rows are read) turns the column loose: it then keeps each value as it was given, one
// QVariant a row, until the field is redefined.
class DataColumn {
public:
    enum class Storage : std::uint8_t { Word, Bytes };
    static Storage storageOf(FieldType type);

    explicit DataColumn(FieldType type = FieldType::String);
    // A column from buffers as a packet carries them; throws DataSetError when they disagree.
    static DataColumn fromBuffers(FieldType type, qsizetype rows, std::vector<std::uint8_t> nullBits,
                                  std::vector<std::int64_t> words, std::vector<std::uint32_t> ends,
                                  std::vector<char> bytes);

    FieldType type() const { return type_; }
    Storage storage() const { return storageOf(type_); }
    qsizetype size() const { return rows_; }

    bool isLoose() const { return loose_; }
    // The same values in the typed storage (a copy of a loose column, coerced).
    DataColumn typed() const;

    bool isNull(qsizetype row) const;
    // The value as a QVariant of the field type's form; an invalid QVariant for a null.
    QVariant value(qsizetype row) const;
    // The stored forms (not of a loose column).
    std::int64_t word(qsizetype row) const { return words_[size_t(row)]; }
    QByteArrayView bytes(qsizetype row) const;

    // Appends a value as bulk filling does: one of the type's own form (or a null) is stored
    // typed, any other value turns the column loose.
    void append(const QVariant& v);
    // Coerces the value to the column's type.
    void set(qsizetype row, const QVariant& v);
    void erase(qsizetype row);
    void reserve(qsizetype rows);
    void clear();

    // Orders two rows: nulls first, numbers by value, texts by code points, blobs by bytes.
    int compare(qsizetype a, qsizetype b) const;

    // The buffers as they are (for the packet codec; empty for a loose column).
    const std::vector<std::uint8_t>& nullBits() const { return nullBits_; }
    const std::vector<std::int64_t>& words() const { return words_; }
    const std::vector<std::uint32_t>& ends() const { return ends_; }
    const std::vector<char>& byteBuffer() const { return bytes_; }
    // Heap bytes held by the buffers.
    qsizetype memoryBytes() const;

private:
    void setNull(qsizetype row, bool null);
    void pushRow(bool null);
    std::uint32_t begin(qsizetype row) const { return row == 0 ? 0 : ends_[size_t(row - 1)]; }
    void replaceBytes(qsizetype row, QByteArrayView with);
    std::int64_t toWord(const QVariant& coerced) const;
    bool hasOwnForm(const QVariant& v) const;
    void appendTyped(const QVariant& coerced);
    void loosen();

    FieldType type_;
    bool loose_ = false;
    std::vector<QVariant> variants_; // a loose column's values
    qsizetype rows_ = 0;
    std::vector<std::uint8_t> nullBits_;
    std::vector<std::int64_t> words_; // Word storage
    std::vector<std::uint32_t> ends_; // Bytes storage: where each row's bytes end
    std::vector<char> bytes_;         // Bytes storage
};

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
    int rowCount() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }
    QVariant value(int row, int column) const;
    QVariant value(int row, QStringView field) const { return value(row, fieldIndexOrThrow(field)); }
    void setValue(int row, int column, const QVariant& v);

    // Bulk filling (decoders): appends a row of values already converted to the field types.
    void appendRowValues(std::vector<QVariant>&& values);
    void reserveRows(int rows);

    // Column access for the packet codec: the stored values in load order, and a data set made
    // of whole columns (one per field, all of one length; throws DataSetError otherwise).
    const DataColumn& column(int column) const;
    static DataSet fromColumns(QList<FieldDef> fields, std::vector<DataColumn> columns);
    // Heap bytes held by the values and the row order (an estimate for measurements).
    qsizetype memoryBytes() const;

    // Cursor.
    int recNo() const { return current_; } // -1 when there are no rows
    void moveTo(int row);
    void first();
    void last();
    void next();  // past the last row sets eof
    void prior(); // before the first row sets bof
    bool eof() const { return eof_ || rows_ == 0; }
    bool bof() const { return bof_ || rows_ == 0; }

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
    int physicalRow(int row) const;
    void checkColumn(int column) const;
    void rebuildOrder();
    void resetCursor();
    void pushRowPosition();

    QList<FieldDef> fields_;
    std::vector<DataColumn> columns_; // one per field, rows in load order
    int rows_ = 0;
    std::vector<int> order_; // row position -> physical row; empty while no index is set
    QString indexField_;
    bool indexDescending_ = false;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace vs

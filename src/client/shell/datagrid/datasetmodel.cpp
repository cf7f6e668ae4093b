/*
 * Presents a DataSet as a Qt table model: one row per dataset row, and one column per declared
 * GridColumn or, when none were declared, per dataset field. refresh() rebuilds the effective
 * columns and maps each to its dataset field index inside a model reset. Every data, flags and
 * setData call goes through that map; a column mapped to -1 shows nothing and cannot be edited.
 * Edits arrive as text, are parsed by the field's type and written into the dataset, after which
 * edited() tells the grid to recompute its footers.
 */
#include "shell/datagrid/datasetmodel.h"

#include "shell/datagrid/gridtext.h"

#include <optional>

namespace vs::client {

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(DataSet* ds) {
    ds_ = ds;
    refresh();
}

void DataSetModel::setColumns(QList<GridColumn> columns) {
    declared_ = std::move(columns);
    refresh();
}

QList<GridColumn> DataSetModel::effectiveColumns() const {
    // Declared columns always win; without a dataset the list is the declared one, possibly empty.
    if (!declared_.isEmpty() || !ds_) return declared_;
    QList<GridColumn> out;
    for (const FieldDef& f : ds_->fields())
        out.push_back(GridColumn{.field = f.name, .title = f.name});
    return out;
}

// Throws DataSetError for a declared field missing from a loaded dataset. Before the dataset is
// loaded, columns map to -1.
void DataSetModel::mapFields() {
    fieldIndexes_.clear();
    for (const GridColumn& c : columns_) {
        const int index = ds_ ? ds_->fieldIndex(c.field) : -1;
        // A dataset not loaded yet has no fields at all; a loaded one must have every column.
        if (index < 0 && ds_ && ds_->fieldCount() > 0)
            throw DataSetError("表格列的字段在数据集中不存在：" + c.field.toStdString());
        fieldIndexes_.push_back(index);
    }
}

// On a failed mapping, every column is marked unmapped and the reset is ended before rethrowing,
// so the views are not left inside a reset.
void DataSetModel::refresh() {
    beginResetModel();
    columns_ = effectiveColumns();
    try {
        mapFields();
    } catch (...) {
        fieldIndexes_ = QList<int>(columns_.size(), -1);
        endResetModel();
        throw;
    }
    endResetModel();
}

// -1 for a column beyond the map.
int DataSetModel::fieldIndex(int column) const {
    return fieldIndexes_.value(column, -1);
}

FieldType DataSetModel::fieldType(int column) const {
    const int index = fieldIndex(column);
    return index < 0 ? FieldType::String : ds_->fields().at(index).type;
}

// A column without its own alignment takes the default for its field type. One without a vertical
// part gets VCenter: AlignRight becomes AlignRight | AlignVCenter.
Qt::Alignment DataSetModel::alignment(int column) const {
    const Qt::Alignment own = columns_.value(column).align;
    if (!own) return defaultAlignment(fieldType(column));
    return (own & Qt::AlignVertical_Mask) ? own : own | Qt::AlignVCenter;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // A dataset with no fields shows no rows.
    if (parent.isValid() || !ds_ || ds_->fieldCount() == 0) return 0;
    return ds_->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// A null value edits as an empty string. A Float is edited with up to 15 significant digits, so
// 0.1 shows as "0.1".
QVariant DataSetModel::editValue(int row, int column) const {
    const QVariant v = ds_->value(row, fieldIndex(column));
    if (v.isNull() || !v.isValid()) return QString();
    switch (fieldType(column)) {
    case FieldType::Currency: {
        // Exact, without the trailing zeros of the four stored decimals.
        return v.value<Currency>().toPlainString();
    }
    case FieldType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v;
    }
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || fieldIndex(index.column()) < 0) return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // Hints are on only for tag 2 grids.
        if (role == Qt::ToolTipRole && !hints_) return {};
        const QVariant v = ds_->value(index.row(), fieldIndex(column));
        return cellText(v, fieldType(column), columns_[column].format);
    }
    case Qt::EditRole:
        return editValue(index.row(), column);
    case Qt::TextAlignmentRole:
        return int(alignment(column));
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // The row indicator shows the record number.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columns_.size()) return {};
    const GridColumn& c = columns_[section];
    return c.title.isEmpty() ? c.field : c.title;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editable only when the grid turned editing on, the column has a field, and that field is not
    // a Blob.
    if (editable_ && index.isValid() && fieldIndex(index.column()) >= 0 &&
        fieldType(index.column()) != FieldType::Blob)
        f |= Qt::ItemIsEditable;
    return f;
}

namespace {

// The operator's text for a field of that type; nothing when it does not read as such.
std::optional<QVariant> parseEntry(const QString& text, FieldType type) {
    // Numbers are read trimmed, and an empty entry in a non-text field becomes a null value.
    // String and Memo keep the text as typed, spaces included. " 12 " in an Integer field gives
    // 12; "abc" gives nothing, and setData rejects it.
    const QString t = text.trimmed();
    if (t.isEmpty() && type != FieldType::String && type != FieldType::Memo) return QVariant();
    bool ok = true;
    switch (type) {
    case FieldType::Currency: {
        const auto amount = Currency::parse(t);
        if (!amount) return std::nullopt;
        return QVariant::fromValue(*amount);
    }
    case FieldType::Integer:
    case FieldType::LargeInt: {
        const qlonglong n = t.toLongLong(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    case FieldType::Float: {
        const double x = t.toDouble(&ok);
        return ok ? std::optional<QVariant>(x) : std::nullopt;
    }
    default:
        return QVariant(text);
    }
}

} // namespace

// A string is parsed by the field's type; any other variant is written as given. On success,
// dataChanged is emitted first and then edited.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const FieldType type = fieldType(index.column());
    std::optional<QVariant> entry = value;
    if (value.typeId() == QMetaType::QString) entry = parseEntry(value.toString(), type);
    if (!entry) return false;
    ds_->setValue(index.row(), fieldIndex(index.column()), *entry);
    Q_EMIT dataChanged(index, index);
    Q_EMIT edited(index.row(), index.column());
    return true;
}

} // namespace vs::client

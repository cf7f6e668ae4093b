#pragma once
// The table model of a data grid: the rows of a client dataset (not owned), one model column
// per grid column. The dataset has no change signals: whoever reloads or changes it calls
// refresh().

#include "common/dataset.h"
#include "shell/datagrid/gridcolumn.h"

#include <QAbstractTableModel>

namespace vs::client {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }

    // No columns: one per dataset field, titled by the field name.
    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return columns_; }
    const GridColumn& column(int column) const { return columns_.at(column); }

    // The dataset's field index of a model column, -1 while the dataset has no such field.
    int fieldIndex(int column) const;
    // The type of the column's field (String while the dataset lacks it).
    FieldType fieldType(int column) const;

    // The column's own alignment, or numbers right and the rest left; always vertically centred.
    Qt::Alignment alignment(int column) const;

    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }
    // Cells tell their full text as a tool tip.
    void setHints(bool on) { hints_ = on; }

    // Rows, fields or values of the dataset changed: everything is read again.
    // Throws DataSetError when a grid column names a field the loaded dataset does not have.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    // A cell was changed through the grid (the dataset holds the new value).
    void edited(int row, int column);

private:
    QList<GridColumn> effectiveColumns() const;
    void mapFields();
    QVariant editValue(int row, int column) const;

    DataSet* ds_ = nullptr;
    QList<GridColumn> declared_; // as the screen set them
    QList<GridColumn> columns_;  // declared_, or one per field
    QList<int> fieldIndexes_;
    bool editable_ = false;
    bool hints_ = false;
};

} // namespace vs::client

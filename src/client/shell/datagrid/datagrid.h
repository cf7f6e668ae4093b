#pragma once
// DataGrid: the grid of every list and report of the client, over a client dataset.
//
// The grid's tag chooses its behaviour when SetDBGrid sets it up:
//   0  read-only, whole rows selected, a title click sorts;
//   1  editable (edits go into the dataset), Enter moves on like Tab;
//   2  read-only rows, a title click sorts, cells show their text as hints;
//   other values: the common look only.
// Under the rows a footer line shows per column a count, a sum or a fixed text.
// The dataset's current row follows the selected row; after a screen moved the dataset's cursor
// or reloaded it, it calls reload() (or selectCurrentRecord() for a move alone).

#include "common/dataset.h"
#include "common/inifile.h"
#include "shell/datagrid/gridcolumn.h"
#include "shell/datagrid/gridsheet.h"

#include <QStringList>
#include <QTableView>
#include <functional>

namespace vs::client {

class DataSetModel;
class GridFooter;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The dataset is not owned and must outlive the grid (or be replaced by nullptr first).
    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }

    // The columns in declaration order; none: one column per dataset field.
    void setColumns(QList<GridColumn> columns);
    // The columns as the operator arranged them: display order, current widths and visibility.
    QList<GridColumn> columns() const;
    QList<GridColumn> visibleColumns() const;
    // The model column of a field, -1 when the grid has none.
    int columnOfField(const QString& field) const;
    void setColumnVisible(const QString& field, bool visible);

    // After the screen reloaded or changed the dataset: rows, footers and current row anew.
    void reload();
    // Selects the dataset's current row (after the screen moved the cursor).
    void selectCurrentRecord();

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; } // takes effect at the next applyStandardSetup()
    // The common set-up and the behaviour of the tag (what SetDBGrid does for each grid).
    void applyStandardSetup();

    // DsSort: a title click orders the dataset by the column's field through index "px",
    // ascending first, descending on the next click; the current record stays current.
    void sortByTitle(int column);

    bool hasFooter() const;
    // The footer cell of a model column.
    QString footerValue(int column) const;

    int rowHeight() const;
    void setRowHeight(int pixels);

    // Grid.ini: keys "<objectName>.columns" and "<objectName>.rowHeight" of the section.
    // Throws std::logic_error when the grid has no object name.
    void saveLayout(IniFile& ini, const QString& section) const;
    void restoreLayout(const IniFile& ini, const QString& section);

    QAbstractItemModel* dataModel() const;
    // The alignment of a model column's cells (its own, or numbers right and texts left).
    Qt::Alignment columnAlignment(int column) const;

Q_SIGNALS:
    // The operator selected another row (the dataset's cursor is already there).
    void currentRecordChanged(int row);

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QStringList columnFields() const;
    void refreshModel(const std::function<void()>& refresh);
    void applyColumnsToHeader();
    void rememberWidth(int column, int oldSize, int newSize);
    void recomputeFooters();
    void widenForFooters();
    void showSortMarker();
    void placeFooter();
    int firstVisibleColumn() const;
    QStringList fieldsInDisplayOrder() const;
    void moveColumnsTo(const QStringList& order);
    QString layoutName() const;

    DataSet* ds_ = nullptr;
    DataSetModel* model_;
    GridFooter* footer_;
    QList<int> widths_; // per model column, kept while a column is hidden
    QStringList footerValues_;
    int tag_ = 0;
    bool sortOnTitleClick_ = false;
    bool enterAsTab_ = false;
    bool following_ = false; // selecting the dataset's row: do not move the dataset back
};

// The common grid set-up for every DataGrid inside a window or view.
void SetDBGrid(QWidget* owner);

// The layouts of every DataGrid inside the window, in Grid.ini beside the program, in the
// section of the window's name (e.g. "Form1").
void saveGridLayouts(QWidget* window, const QString& section);
void restoreGridLayouts(QWidget* window, const QString& section);

// What the grid shows, for the spreadsheet export and the printout.
GridSheet gridSheet(const DataGrid& grid);

} // namespace vs::client

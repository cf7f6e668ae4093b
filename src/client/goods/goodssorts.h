#pragma once
// Sorts and units of the goods: the sort pickers, the unit added before a goods is saved, and
// the sort list panel that the goods editor shows over itself ("添加修改商品类别").

#include "common/dataset.h"
#include "shell/datagrid/datagrid.h"

#include <QFrame>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace vs::client {

// Fills a sort picker from Goods_Sort; with "所有类别" on top when asked for. Keeps the chosen
// sort when it still exists, else selects the first entry.
void fillSortPicker(QComboBox* picker, bool withAllSorts);
void fillSortPicker(QComboBox* picker, const QStringList& sorts, bool withAllSorts);

// AddGood_Unit for a unit typed by hand; its result is not looked at.
void addGoodsUnit(const QString& unit);

// The sort list panel: one editable column "商品类别", buttons "添加", "修改", "删除", "确定".
class SortListPanel : public QFrame {
    Q_OBJECT
public:
    explicit SortListPanel(QWidget* parent);

    // Loads "select * from Goods_Sort", shows the panel over its parent and focuses the list.
    void open();
    QStringList sorts() const;

    DataGrid* grid;
    QPushButton *addButton, *editButton, *deleteButton, *okButton;

Q_SIGNALS:
    // The server took the list.
    void sortsSaved(const QStringList& sorts);
    // A sort in use was to be deleted: the editor closes.
    void closeRequested();

private:
    void addSort();
    void editSort();
    void deleteSort();
    void saveSorts();
    void commitPendingEdit();
    void followFocus(QWidget* now);

    DataSet data_;
};

} // namespace vs::client

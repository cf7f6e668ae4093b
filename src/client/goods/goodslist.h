#pragma once
// The goods list TFspxx ("商品基本信息"): sort picker, search box, the goods grid and its
// commands (add, edit, delete, price adjustment, enable/disable, print, export, import).

#include "common/dataset.h"
#include "shell/datagrid/datagrid.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vs::client {

class ListCommands;

class TFspxx : public QDialog {
    Q_OBJECT
public:
    explicit TFspxx(QWidget* parent = nullptr);

    // "查询": runs the list query of the search text, sort and "显示禁用商品".
    bool query();
    void addGoods();
    void editGoods();
    void deleteGoods();
    void adjustPrice();
    void setGoodsEnabled(bool enabled);
    // Refills the sort picker with "所有类别" on top (after the sort list was saved).
    void refillSorts(const QStringList& sorts);

    DataSet& goods() { return goods_; }

    QComboBox* sortPicker;
    QLineEdit* searchEdit;
    QCheckBox* showDisabled;
    QPushButton *queryButton, *addButton, *editButton, *deleteButton, *printButton, *exportButton,
        *importButton, *closeButton;
    DataGrid* grid;
    QMenu* menu;
    ListCommands* commands_ = nullptr;

protected:
    void done(int result) override;

private:
    QWidget* buildToolbar();
    void buildMenu();
    void showEmptyList();
    void setCostColumnsVisible(const QList<bool>& shown);
    bool hasRow() const { return !goods_.isEmpty(); }
    void afterSave(const QString& code, bool locate);

    DataSet goods_;
    QList<bool> costColumnsShown_; // as the station's layout has them
};

void openGoodsList(QWidget* parent);

} // namespace vs::client

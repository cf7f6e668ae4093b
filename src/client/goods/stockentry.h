#pragma once

#include "common/dataset.h"
#include "goods/purchaselogic.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

// What TFjh and TFth share; the kind decides the captions and the server method.
class TStockEntry : public QDialog {
    Q_OBJECT
public:
    DataSet& goods() { return goods_; }
    DataSet& lines() { return lines_; }
    purchase::Kind kind() const { return kind_; }

    // The goods grid anew from the sort and the search text.
    void searchGoods();
    // "添加进货"/"添加退货", Enter or double-click in the goods grid: the dialog for the current goods.
    void addCurrentGoods();
    // "修改" or double-click on the lines.
    void changeCurrentLine();
    // "删除".
    void deleteCurrentLine();
    // "保存": the lines to the server; closes when saved.
    void save();

    QComboBox* ComboBox_Sort;
    QLineEdit* Edit_Search;
    DataGrid* Grid_Goods;
    QPushButton* Button_Add;
    QPushButton* Button_NewGoods = nullptr; // purchase screen only
    DataGrid* Grid_Lines;
    QPushButton* Button_Change;
    QPushButton* Button_Delete;
    QPushButton* Button_Save;
    QPushButton* Button_Close;

public Q_SLOTS:
    void done(int result) override;

protected:
    TStockEntry(purchase::Kind kind, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildGoodsBox();
    QGroupBox* buildLinesBox();
    void newGoods();
    bool runLineDialog(purchase::LineEntry& line);
    bool sendLines();
    bool searchBoxKey(int key);

    purchase::Kind kind_;
    DataSet goods_;
    DataSet lines_;
};

} // namespace vs::client

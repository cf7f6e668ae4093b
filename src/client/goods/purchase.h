#pragma once
// The purchase screen TFjh "商品进货" and the return-to-supplier screen TFth "商品退货": pick
// enabled stock goods, collect lines of price and quantity in the dialog TFjhsl, and send the
// whole list to the server in one call.

#include "common/dataset.h"
#include "goods/purchaselogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

// "输入价格及数量": the price and quantity of one line, with the goods' purchase history.
class TFjhsl : public QDialog {
    Q_OBJECT
public:
    TFjhsl(purchase::Kind kind, const purchase::LineEntry& line, QWidget* parent = nullptr);

    // The line with the price and quantity typed (throws std::invalid_argument on bad numbers).
    purchase::LineEntry line() const;
    // "确定": refuses a quantity of 0 ("数量不能为0", back to the quantity), else accepts.
    void confirm();
    DataSet& history() { return history_; }

    QLabel* Label_Code;
    QLabel* Label_Name;
    QLabel* Label_Unit;
    QLabel* Label_Stock;
    QLabel* Label_Price; // 进货价格： / 退货价格：
    QLabel* Label_Amount;
    MoneyEdit* Edit_Price;
    QuantityEdit* Edit_Amount;
    QGroupBox* Box_History; // [name]进货记录
    DataGrid* Grid_History;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

public Q_SLOTS:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHistory();

    purchase::LineEntry line_;
    DataSet history_;
};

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

class TFjh : public TStockEntry {
    Q_OBJECT
public:
    explicit TFjh(QWidget* parent = nullptr);
};

class TFth : public TStockEntry {
    Q_OBJECT
public:
    explicit TFth(QWidget* parent = nullptr);
};

void openPurchase(QWidget* parent);
void openReturnToSupplier(QWidget* parent);

} // namespace vs::client

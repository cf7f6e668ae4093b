#pragma once

#include "common/dataset.h"
#include "goods/purchaselogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QGroupBox;
class QLabel;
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

} // namespace vs::client

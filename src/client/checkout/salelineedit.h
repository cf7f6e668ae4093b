#pragma once

#include "checkout/salelogic.h"
#include "common/currency.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

// "修改消费商品": the price, rate and quantity of one ordinary sale line.
class TF_C_Modify : public QDialog {
    Q_OBJECT
public:
    // checkStock: MinusStock is off and the sale dialog's selected option is 本单挂单.
    TF_C_Modify(const sale::Line& line, bool checkStock, QWidget* parent = nullptr);

    Currency price() const;
    Currency rate() const;
    double quantity() const;
    // "确定": refuses a rate outside 0..1 and, when checking stock, a quantity above the stock.
    void confirm();

    QLabel* Label_Code;
    QLabel* Label_Name;
    QLabel* Label_Unit;
    QLabel* Label_Price;
    QLabel* Label_Rate;
    QLabel* Label_Quantity;
    MoneyEdit* Edit_Price;
    MoneyEdit* Edit_Rate;
    QuantityEdit* Edit_Quantity;
    QLabel* Label_Total; // 总 金 额：
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTotal();
    void refuse(const QString& message, QLineEdit* focus);
    QString goodsId_;
    bool checkStock_;
};

} // namespace vs::client

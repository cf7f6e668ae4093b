#pragma once
// The small dialogs the sale dialog opens to settle: cash received and change (TF_C_Charge),
// paying with points (TF_C_Integral), editing a sale line (TF_C_Modify) and the combined payment
// (TF_C_Union). The caller fills them through the constructor and reads them back after OK.

#include "checkout/salelogic.h"
#include "common/currency.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

// "现金消费": the cash received for an amount due, and the change.
class TF_C_Charge : public QDialog {
    Q_OBJECT
public:
    explicit TF_C_Charge(Currency amount, QWidget* parent = nullptr);

    Currency received() const;
    Currency change() const;
    // "确定" or Enter in the received field: refuses less than the amount due.
    void confirm();

    QLabel* Label_Amount;     // "￥" + amount
    MoneyEdit* Edit_Received; // 收费金额：
    MoneyEdit* Edit_Change;   // 找零金额： (read-only)
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showChange();
    Currency amount_;
};

// "积分消费": confirms paying an amount with points.
class TF_C_Integral : public QDialog {
    Q_OBJECT
public:
    // saleMode: the sale dialog's hold option is enabled (the points are checked only then).
    TF_C_Integral(Currency amount, int memberPoints, int pointsPerYuan, bool saleMode,
                  QWidget* parent = nullptr);

    // "确定": too few points closes with cancel after saying so; otherwise OK.
    void confirm();

    QLabel* Label_Amount; // 消费金额：
    QLabel* Label_Needed; // 所需积分：
    QLabel* Label_Points; // 卡内积分：
    QLabel* Label_Note;   // 说明：
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

private:
    int needed_;
    int memberPoints_;
    bool saleMode_;
};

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

// "联合结帐": the amount due split over eight means of payment.
class TF_C_Union : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        Currency amount;
        Currency balance;      // knje
        int memberPoints = 0;  // hyjf
        int pointsPerYuan = 0; // Integral
        bool storedValueEnabled = true;
        bool pointsEnabled = true;
    };
    explicit TF_C_Union(const Setup& setup, QWidget* parent = nullptr);

    sale::UnionParts parts() const;
    // "确定(=)": the checks in their order; OK when all pass.
    void confirm();

    MoneyEdit* field(sale::UnionField f) const { return fields_[size_t(f)]; }
    QLabel* Label_Amount;
    QLabel* Label_Note;
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveFrom(QLineEdit* edit, int step);
    void showNoteFor(QLineEdit* edit);
    void focusField(sale::UnionField f);
    Setup setup_;
    std::array<MoneyEdit*, 8> fields_{};
};

} // namespace vs::client

#pragma once
// "现金消费": the cash received for an amount due, and the change, for the sale dialog.

#include "common/currency.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QLabel;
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

} // namespace vs::client

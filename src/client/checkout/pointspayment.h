#pragma once

#include "common/currency.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vs::client {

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

} // namespace vs::client

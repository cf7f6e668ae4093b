#pragma once
// TF_E_Goods "输入兑换数量": the quantity of one gift the member trades points for, asked by the
// gift exchange TF_ExchangeGoods.

#include "points/giftexchangelogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class TF_E_Goods : public QDialog {
    Q_OBJECT
public:
    TF_E_Goods(const giftexchange::GiftGoods& goods, QWidget* parent = nullptr);

    // "保存": a quantity whose whole-number part is 0 is refused.
    void save();
    double quantity() const;
    int points() const;
    QString note() const;

    QLabel* Label_spbh;       // 商品编号
    QLabel* Label_spmc;       // 商品名称
    QuantityEdit* Edit_sl;    // 兑换数量
    QLineEdit* Edit_jf;       // 所需积分 (shown only)
    QLabel* Label_jf;         // points + "分"
    QLineEdit* Edit_bz;       // 备注
    QPushButton* Button_Save; // 保存
    QPushButton* Button_Exit; // 退出

private:
    void recompute();
    giftexchange::GiftGoods goods_;
};

} // namespace vs::client

#pragma once
// TF_ExchangeGoods "兑换商品": a member trades points for exchangeable goods (the quantity of each
// gift is asked by TF_E_Goods, points/giftquantity.h). Opened from the checkout screen.

#include "common/dataset.h"
#include "points/giftexchangelogic.h"
#include "shell/checkoutmember.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

class TF_ExchangeGoods : public QDialog {
    Q_OBJECT
public:
    explicit TF_ExchangeGoods(QWidget* parent = nullptr);

    // The member block and the points the exchange may use (the checkout screen's hyjf).
    void setMember(const CheckoutMember& member);

    // Reloads the goods for the search text.
    void search();
    // "添加": the quantity dialog for the current goods, then a gift line.
    void addGift();
    // "删除": removes the current gift line after asking.
    void removeGift();
    // "保存": points check, SaveExchange, receipt, notice, OK.
    void save();

    // The points the saved exchange took (the truncated sum of its lines).
    int pointsExchanged() const { return pointsExchanged_; }

    DataSet& goodsData() { return goods_; }
    DataSet& giftLines() { return lines_; }

    QLabel* Label_hykh; // 会员卡号
    QLabel* Label_hyxm; // 会员姓名
    QLabel* Label_hyjf; // 会员积分
    QLabel* Label_ljxf; // 累计消费
    QLineEdit* Edit_Search;
    QPushButton* Button_Add; // 添加
    DataGrid* Grid_Goods;
    DataGrid* Grid_Lines;
    QLabel* Label_Total;        // the points the lines need
    QPushButton* Button_Delete; // 删除
    QPushButton* Button_Save;   // 保存
    QPushButton* Button_Exit;   // 退出

public Q_SLOTS:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildMemberBox();
    QWidget* buildGoodsBox();
    QWidget* buildLinesBox();
    void refreshLines();
    bool saveOnServer();
    void afterSave(int points);

    CheckoutMember member_;
    DataSet goods_;
    DataSet lines_;
    int pointsExchanged_ = 0;
};

// Runs TF_ExchangeGoods (gift exchange) for the member shown at the checkout; lowers member.hyjf by
// the points exchanged. True when something was saved.
bool runGiftExchangeDialog(QWidget* parent, CheckoutMember& member);

} // namespace vs::client

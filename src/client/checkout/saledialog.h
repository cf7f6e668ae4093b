#pragma once
// The sale dialog TF_C_Consume "会员消费" ("会员退货" in return mode): goods are found and added
// as lines priced for the member, the amount due and the points of the sale follow the lines,
// and one of six options settles the sale, the return or holds the order.

#include "checkout/salelogic.h"
#include "common/dataset.h"
#include "shell/checkoutmember.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vs::client {

class DataGrid;

class TF_C_Consume : public QDialog {
    Q_OBJECT
public:
    // Prepared for the member as the checkout screen opens it (amount field, decimals, remainder,
    // options, spending per point); a held order's lines are read by loadHeldOrder.
    TF_C_Consume(CheckoutMember& member, SaleMode mode, QWidget* parent = nullptr);
    ~TF_C_Consume() override;

    // 取单: the held order's id and note, its lines read back and its timed lines billed until now.
    void loadHeldOrder(const HeldOrder& held);

    // 查询 / Enter in the search field.
    void searchGoods();
    // Adds the picker's current goods with the picker's quantity.
    void addPickedGoods();
    // 修改 / double-click on an ordinary line.
    void editCurrentLine();
    // 删除 / Delete on the tab shown.
    void deleteCurrentLine();
    // 收费确定(F5).
    void settle();

    bool saleMode() const; // the hold option is enabled
    bool pickerShown() const;
    DataSet& ordinaryLines() { return ordinary_; }
    DataSet& timedLines() { return timed_; }
    DataSet& pickerGoods() { return goods_; }
    Currency amount() const;
    double points() const { return jf_; }               // as the label shows them
    double savedPoints() const { return savedPoints_; } // jf of the last save
    Currency remainder() const { return syje_; }
    const sale::Settlement& settlement() const { return settlement_; }
    const QString& heldId() const { return heldId_; }
    const QString& lastConsumeId() const { return consumeId_; }
    QRadioButton* option(sale::Option o) const { return options_[size_t(o)]; }

    // Member block.
    QLabel* Label_hykh;
    QLabel* Label_hyxm;
    QLabel* Label_hyjf;
    QLabel* Label_dzl;
    QLabel* Label_knje;
    QLabel* Label_ljxf;
    // Goods block.
    QLineEdit* Edit_Search;
    QPushButton* Button_Search;
    QPushButton* Button_Modify;
    QPushButton* Button_Delete;
    QTabWidget* PageControl1;
    DataGrid* Grid_Xfxx;
    DataGrid* Grid_Jssp;
    // Goods picker.
    QFrame* Panel_Picker;
    DataGrid* Grid_Goods;
    QuantityEdit* Edit_Quantity;
    QPushButton* Button_PickOK;
    QPushButton* Button_PickCancel;
    // Totals and settlement.
    MoneyEdit* Edit_Amount;
    MoneyEdit* Edit_PerPoint;
    QLabel* Label_Points;
    QLineEdit* Edit_Note;
    QGroupBox* Box_Options;
    QCheckBox* CheckBox_Print;
    QPushButton* Button_Settle;
    QPushButton* Button_Close;

public Q_SLOTS:
    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToScreen();
    QWidget* buildMemberBlock();
    QWidget* buildGoodsBlock();
    QWidget* buildSettleBlock();
    void buildPicker(QWidget* over);
    void prepare();
    void showPicker();
    void hidePicker();
    void placePicker();
    void focusSearch();
    void focusAmount();
    void appendGoodsLine(const sale::GoodsRow& goods, double quantity);
    void lockToHolding();
    void enableOptions();
    void updateAmount();
    void recalculate();
    sale::Option chosenOption() const;
    sale::SaleContext context() const;
    bool holdOrder();
    bool chooseSettlement(sale::Option option);
    bool freshBalanceEnough();
    bool saveSale();
    void afterSave();
    bool pickerKey(QObject* watched, int key);
    void leavePicker(QWidget* old, QWidget* now);

    CheckoutMember& member_;
    SaleMode mode_;
    DataSet goods_;
    DataSet ordinary_;
    DataSet timed_;
    std::array<QRadioButton*, 6> options_{};
    QWidget* goodsArea_ = nullptr;
    double jf_ = 0;
    double savedPoints_ = 0;
    Currency syje_;
    sale::Settlement settlement_;
    QString heldId_;
    QString consumeId_;
    bool closed_ = false;
};

// Runs TF_C_Consume for the member shown at the checkout: a new sale, a return, or (held set) a held
// order reloaded. True when it ended with OK (something was saved). The checkout screen makes its
// own checks (member shown, rights, disabled member, password) before calling it.
bool runSaleDialog(QWidget* parent, CheckoutMember& member, SaleMode mode, const HeldOrder* held = nullptr);

} // namespace vs::client

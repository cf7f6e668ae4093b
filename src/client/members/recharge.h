#pragma once
// TF_M_Money "会员交费": one payment into a member's stored value or count card, opened from the
// member browser and the checkout (member chosen) and from the payment record list (not chosen).

#include "common/dataset.h"
#include "members/rechargelogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vs::client {

class DataGrid;

class TF_M_Money : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Money(QWidget* parent = nullptr);

    // Takes the member (the steps of choosing a member): false, with the notice shown and the
    // previous member kept, when he has neither a stored-value nor a count type.
    bool takeMember(const rechargelogic::RechargeMember& m);
    const rechargelogic::RechargeMember& member() const { return member_; }
    bool hasMember() const { return !member_.cardNo.isEmpty(); }
    const rechargelogic::StoredValueRule& storedValueRule() const { return storedRule_; }
    const rechargelogic::CountRule& countRule() const { return countRule_; }

    // Enter in the card field or the lookup button.
    void lookupMember();
    bool pickListShown() const;
    // Focus on the amount of the selected kind.
    void focusAmount();
    // "保存".
    void save();

    // Member box.
    QLineEdit* Edit_hykh;    // 会员卡号
    QToolButton* Btn_Lookup; // the lookup button beside it
    QLabel* Label_hyxm;      // 会员姓名
    QLabel* Label_knje;      // 卡内余额
    QLabel* Label_sycs;      // 剩余次数
    // Kinds and pages.
    QRadioButton* RadioButton1; // 储值卡交费
    QRadioButton* RadioButton2; // 计次卡交费
    QStackedWidget* Pages;
    QLabel* Label_yhfs;          // the stored-value type's description
    MoneyEdit* Edit_jfje;        // 交费金额 (stored value)
    MoneyEdit* Edit_sjcr;        // 实际卡内存入
    QLineEdit* Edit_bz1;         // 交费备注
    QLabel* Label_jcfs;          // the count type's description
    MoneyEdit* Edit_jcje;        // 交费金额 (count card)
    NumberEdit* Edit_kycs;       // 可用次数
    QLineEdit* Edit_bz2;         // 交费备注
    QPushButton* Button_Save;    // 保存
    QPushButton* Button_Cancel;  // 取消
    QCheckBox* CheckBox_History; // 显示该会员交费记录
    QLabel* Label_History;       // 会员交费记录
    DataGrid* Grid_History;
    // Pick list of a lookup with several members.
    QFrame* PickPanel;
    DataGrid* Grid_Pick;
    QPushButton* Button_PickOk;     // 确定
    QPushButton* Button_PickCancel; // 取消

    DataSet& historyData() { return history_; }
    DataSet& pickData() { return pick_; }

    static constexpr int kHeight = 310;
    static constexpr int kHeightWithHistory = 435;

public Q_SLOTS:
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMemberBox(QVBoxLayout* layout);
    void buildPages(QVBoxLayout* layout);
    void buildPickPanel();
    void connectKeys();
    void selectKind(rechargelogic::PaymentKind kind);
    void showPickList();
    void hidePickList();
    void takePickedRow();
    void recomputeCredit();
    void recomputeUses();
    void showHistory(bool on);
    void loadHistory();
    rechargelogic::PaymentEntry entry() const;
    void afterSave(const rechargelogic::Payment& p, bool printReceipt);
    void sendNotice(const rechargelogic::Payment& p);

    rechargelogic::RechargeMember member_;
    rechargelogic::StoredValueRule storedRule_;
    rechargelogic::CountRule countRule_;
    DataSet history_;
    DataSet pick_;
};

// Opens TF_M_Money for the member (empty: the operator finds one on the screen). True when a
// payment was saved. A member without a stored-value or count type is refused before opening.
bool recharge(QWidget* parent, const QString& memberId);

// Sets memberActions().recharge and .paymentRecords.
void registerRechargeScreens();

} // namespace vs::client

#pragma once
// TF_C_Degree "计次消费": uses taken from a member's count card, saved, printed and announced
// here. The checkout screen checks the member (count card, uses left, daily limit, password)
// before it opens the dialog.

#include "checkout/countconsumelogic.h"
#include "shell/checkoutmember.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

class TF_C_Degree : public QDialog {
    Q_OBJECT
public:
    explicit TF_C_Degree(QWidget* parent = nullptr);

    // Fills the member block from the checkout screen's member.
    void setMember(const CheckoutMember& member);
    // "确定": check, save, print, announce, close with OK. Stays open on any failure.
    void confirm();

    QLabel* Label_hykh;       // 会员卡号
    QLabel* Label_hyxm;       // 会员姓名
    QLabel* Label_jclx;       // 计次类型
    QLabel* Label_sycs;       // 剩余次数
    WholeNumberEdit* Edit_cs; // 本单消费 … 次
    QLineEdit* Edit_bz;       // 消费备注
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;

    // The uses saved by the last successful "确定".
    int usesSaved() const { return usesSaved_; }

private:
    countconsume::CountConsumption entry() const;
    bool save(const countconsume::CountConsumption& c);
    void announce(const countconsume::CountConsumption& c);

    CheckoutMember member_;
    int usesSaved_ = 0;
};

// Runs TF_C_Degree (count-card consumption) for the member shown at the checkout; true when saved.
bool runCountConsumeDialog(QWidget* parent, CheckoutMember& member);

} // namespace vs::client

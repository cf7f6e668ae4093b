#pragma once

#include "checkout/salelogic.h"
#include "common/currency.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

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
        // A return: a payment code collects money and cannot refund it, so the Alipay and WeChat
        // parts are taken as entered (the money goes back to the customer outside the system).
        bool returnMode = false;
    };
    explicit TF_C_Union(const Setup& setup, QWidget* parent = nullptr);

    sale::UnionParts parts() const;
    // "确定(=)": the checks in their order, then the online parts collected; OK when all pass.
    void confirm();
    // The Alipay part has been collected in this dialog (its field is locked from then on).
    bool alipayPaid() const { return alipayPaid_; }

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
    // Opens the payment-code dialog for the part; true when the customer has paid it.
    bool collectOnline(sale::UnionField f);
    Setup setup_;
    bool alipayOnline_ = false; // SysSetup.ini [VarnelPay] Zfb
    bool wechatOnline_ = false; // Wx
    bool alipayPaid_ = false;
    std::array<MoneyEdit*, 8> fields_{};
};

} // namespace vs::client

#pragma once
// Taking a payment by the customer's payment code: the waiting line every payment screen shows
// while the component works, and the two payment-code dialogs "支付宝付款" and "微信付款".

#include "checkout/onlinepaylogic.h"
#include "common/currency.h"

#include <QDialog>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

// While a payment runs on its worker: "正在等待顾客付款…" and 取消, the screen's other input
// blocked; afterwards the line tells what came of it.
class PaymentProgress : public QWidget {
    Q_OBJECT
public:
    explicit PaymentProgress(QWidget* parent = nullptr);

    // Runs the payment with the widgets of blocked disabled, and gives them back as they were.
    PayOutcome run(const pay::PaySettings& settings, const pay::PayRequest& request,
                   const QList<QWidget*>& blocked);
    bool running() const { return run_.running(); }
    // 取消: the component gives the payment up and cancels the order with the provider.
    void cancel();
    void showStatus(const QString& text, bool problem = false);
    // The line after a payment ended: the reason of a failure, a receipt that did not print.
    void showOutcome(const PayOutcome& outcome);

    QLabel* Label_Status;
    QPushButton* Button_Cancel;

private:
    PaymentRun run_;
};

// TF_ZfbFk "支付宝付款" and TF_WxFk "微信付款": the amount ssje taken by scanning the customer's
// payment code under an order number made when the dialog opens. OK once the customer has paid
// (or at once for 0); a failed payment keeps the dialog open under a new order number, since the
// provider has closed the old one.
class TF_PayFk : public QDialog {
    Q_OBJECT
public:
    TF_PayFk(pay::Wallet wallet, const QString& amountText, Currency ssje, QWidget* parent = nullptr);

    pay::Wallet wallet() const { return wallet_; }
    const QString& orderNo() const { return orderNo_; }
    Currency ssje() const { return ssje_; }

    // 保存 (and Enter in the code field, so a scanner pays with one scan).
    void save();
    // Esc and 退出(Esc) close without OK, except while a payment runs: then they ask to cancel it.
    void reject() override;

    QLabel* Label_OrderNo;
    QLabel* Label_Amount;
    QLineEdit* Edit_Code;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    PaymentProgress* Progress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void renewOrderNumber();
    pay::Wallet wallet_;
    Currency ssje_;
    QString orderNo_;
    bool paid_ = false;
};

class TF_ZfbFk final : public TF_PayFk {
    Q_OBJECT
public:
    TF_ZfbFk(const QString& amountText, Currency ssje, QWidget* parent = nullptr)
        : TF_PayFk(pay::Wallet::Alipay, amountText, ssje, parent) {}
};

class TF_WxFk final : public TF_PayFk {
    Q_OBJECT
public:
    TF_WxFk(const QString& amountText, Currency ssje, QWidget* parent = nullptr)
        : TF_PayFk(pay::Wallet::WeChat, amountText, ssje, parent) {}
};

} // namespace vs::client

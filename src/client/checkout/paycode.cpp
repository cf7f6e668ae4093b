/*
 * Runs one payment-code payment while the screen stays usable, and shows what came of it.
 * PaymentProgress wraps a PaymentRun: run() records and disables the widgets it is given, shows
 * the waiting line and 取消, then blocks in runAndWait. The local event loop in there keeps clicks
 * on 取消 and Esc working, and they reach cancel(). When the payment ends, run() puts the widgets
 * back as they were and writes the outcome line. TF_PayFk makes its order number when the dialog
 * opens. save() checks the scanned code, builds a PayRequest and hands it to Progress. A paid
 * payment closes the dialog with OK; a failed one keeps it open under a fresh order number. Enter
 * in the code field starts save(), and Esc during a payment becomes a cancel.
 */
#include "checkout/paycode.h"

#include "checkout/settleparts.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"
#include "shell/rights.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace vs::client {

namespace {
const QString kWaiting = QStringLiteral("正在等待顾客付款…");
const QString kCancelling = QStringLiteral("正在取消付款…");

// Any wallet other than Alipay gets the WeChat prefix.
QString orderPrefix(pay::Wallet wallet) {
    return wallet == pay::Wallet::Alipay ? kAlipayOrderPrefix : kWeChatOrderPrefix;
}
} // namespace

PaymentProgress::PaymentProgress(QWidget* parent)
    : QWidget(parent), Label_Status(new QLabel(this)),
      Button_Cancel(ui::plainButton(QStringLiteral("取消"), this)) {
    Label_Status->setWordWrap(true);
    // Hidden until run() shows it, so the line reads as a plain status line between payments.
    Button_Cancel->setVisible(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Label_Status, 1);
    row->addWidget(Button_Cancel);
    connect(Button_Cancel, &QPushButton::clicked, this, &PaymentProgress::cancel);
}

void PaymentProgress::showStatus(const QString& text, bool problem) {
    Label_Status->setStyleSheet(problem ? QStringLiteral("color:#b00000;")
                                        : QStringLiteral("color:#1f618d;"));
    Label_Status->setText(text);
}

void PaymentProgress::cancel() {
    // Does nothing when no payment runs or a stop was already asked, so a second click or Esc
    // sends the request only once.
    if (!run_.running() || run_.cancelRequested()) return;
    run_.cancel();
    Button_Cancel->setEnabled(false);
    showStatus(kCancelling);
}

PayOutcome PaymentProgress::run(const pay::PaySettings& settings, const pay::PayRequest& request,
                                const QList<QWidget*>& blocked) {
    // Each widget's own enabled state is kept, so a widget that was already disabled before the
    // payment stays disabled afterwards.
    std::vector<std::pair<QWidget*, bool>> was;
    for (QWidget* w : blocked) {
        was.emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
    showStatus(kWaiting);
    Button_Cancel->setEnabled(true);
    Button_Cancel->setVisible(true);
    Button_Cancel->setFocus();
    // Returns only once the worker has ended, whether paid, failed or cancelled; in the meantime
    // 取消 and Esc still reach cancel().
    const PayOutcome outcome = run_.runAndWait(settings, request);
    Button_Cancel->setVisible(false);
    for (const auto& [w, enabled] : was)
        w->setEnabled(enabled);
    showOutcome(outcome);
    return outcome;
}

void PaymentProgress::showOutcome(const PayOutcome& outcome) {
    // A failure is reported before anything else; receiptProblem is only looked at for a paid
    // payment, which then shows in red although the money was taken.
    if (!outcome.paid()) {
        QString text = QStringLiteral("支付失败！");
        // The component's message is added after a space only when it has one.
        if (!outcome.result.message.isEmpty()) text += u' ' + outcome.result.message;
        showStatus(text, true);
    } else if (outcome.receiptProblem) {
        showStatus(QStringLiteral("支付成功！支付小票未能打印：") + *outcome.receiptProblem, true);
    } else {
        showStatus(QStringLiteral("支付成功！"));
    }
}

// The order number is made once here, before anything is scanned, and shown at once; only
// renewOrderNumber changes it later.
TF_PayFk::TF_PayFk(pay::Wallet wallet, const QString& amountText, Currency ssje, QWidget* parent)
    : QDialog(parent), Label_OrderNo(ui::valueLabel(this)), Label_Amount(ui::valueLabel(this)),
      Edit_Code(new QLineEdit(this)), Button_Save(settle::plainButton(QStringLiteral("保存"), this)),
      Button_Exit(settle::plainButton(QStringLiteral("退出(Esc)"), this)),
      Progress(new PaymentProgress(this)), wallet_(wallet), ssje_(ssje),
      orderNo_(payOrderNumber(orderPrefix(wallet))) {
    const bool alipay = wallet == pay::Wallet::Alipay;
    setObjectName(alipay ? QStringLiteral("F_ZfbFk") : QStringLiteral("F_WxFk"));
    setWindowTitle(alipay ? QStringLiteral("支付宝付款") : QStringLiteral("微信付款"));
    Label_OrderNo->setText(orderNo_);
    Label_Amount->setText(amountText);
    Edit_Code->setMinimumWidth(260);
    // Lets eventFilter catch Enter in the code field, so a scanner's trailing Enter pays with one
    // scan.
    Edit_Code->installEventFilter(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("订 单 号："), Label_OrderNo);
    form->addRow(QStringLiteral("付款金额："), Label_Amount);
    form->addRow(QStringLiteral("扫付款码："), Edit_Code);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Progress);
    layout->addLayout(ui::buttonRow({Button_Save, Button_Exit}));

    connect(Button_Save, &QPushButton::clicked, this, &TF_PayFk::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_PayFk::reject);
    Edit_Code->setFocus();
}

void TF_PayFk::save() {
    // One payment at a time, and none after the customer has paid: a scanner's second Enter or
    // a key bouncing never charges him again.
    if (Progress->running() || paid_) return;
    const QString code = Edit_Code->text().trimmed();
    if (code.isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("付款码不能为空！"));
        Edit_Code->setFocus();
        return;
    }
    // A zero amount closes with OK without asking the provider, but only after a code was entered,
    // since the empty check comes first.
    if (ssje_.isZero()) {
        accept();
        return;
    }
    pay::PayRequest request;
    request.wallet = wallet_;
    request.authCode = code;
    request.orderNo = orderNo_;
    request.operatorName = Czy;
    request.amount = ssje_;
    const PayOutcome outcome =
        Progress->run(workstationPaySettings(), request, {Edit_Code, Button_Save, Button_Exit});
    if (outcome.paid()) {
        paid_ = true;
        ui::MessageBox::notice(this, QStringLiteral("支付成功！"));
        accept();
        return;
    }
    ui::MessageBox::notice(this, QStringLiteral("支付失败！"));
    // The provider has closed (or never opened) this order: the next attempt is a new order.
    renewOrderNumber();
    // A payment code serves once: the next attempt scans a fresh one over this.
    settle::focusAll(Edit_Code);
}

// Gives the next attempt a new order number from the same prefix and shows it, so the provider
// does not see the closed order again.
void TF_PayFk::renewOrderNumber() {
    orderNo_ = payOrderNumber(orderPrefix(wallet_));
    Label_OrderNo->setText(orderNo_);
}

// While a payment runs, Esc only asks for a cancel; the dialog stays open, and another Esc after
// the payment has ended closes it.
void TF_PayFk::reject() {
    if (Progress->running()) {
        Progress->cancel();
        return;
    }
    QDialog::reject();
}

bool TF_PayFk::eventFilter(QObject* watched, QEvent* event) {
    // The Enter is consumed (true) so the line edit and the dialog do not handle it as well.
    if (watched == Edit_Code && ui::isEnterPress(event)) {
        save();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_PayFk::keyPressEvent(QKeyEvent* event) {
    if (ui::isEnter(event->key())) return; // never an accidental default button
    QDialog::keyPressEvent(event);
}

} // namespace vs::client

#pragma once
// TF_PaySetup "支付设置": this counter's merchant settings for taking Alipay and WeChat by payment
// code, the payment receipt, and a test payment on each wallet's tab.

#include "checkout/paysetuplogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vs::client {

class PaymentProgress;

class TF_PaySetup : public QDialog {
    Q_OBJECT
public:
    explicit TF_PaySetup(QWidget* parent = nullptr);

    // The first tab, the printers, the stored settings (unscrambled).
    void load(const paysetup::Values& values);
    paysetup::Values valuesOnScreen() const;

    // SaveDate: the checks (tab and focus to the field a check stops at), then the file. False
    // when something stopped it.
    bool SaveDate();
    void save();          // 保存: SaveDate, "保存完成！", close
    void testAlipay();    // 测试支付 on the Alipay tab
    void testWeChat();    // 测试支付 on the WeChat tab
    void browsePrivate(); // … of 私钥文件
    void browsePublic();  // … of 支付宝公钥文件
    // Esc and 退出(Esc) close, except while a test payment runs: then they ask to cancel it.
    void reject() override;

    QTabWidget* PageControl1;
    // 支付宝授权及配置
    QCheckBox* CheckBox_Zfb;
    QLineEdit* Edit_ZfbAppId;
    QLineEdit* Edit_ZfbSubject;
    QLineEdit* Edit_ZfbPrivate;
    QPushButton* Button_ZfbPrivate;
    QLineEdit* Edit_ZfbPublic;
    QPushButton* Button_ZfbPublic;
    QLineEdit* Edit_ZfbGateway;
    MoneyEdit* Edit_ZfbTestAmount;
    QLineEdit* Edit_ZfbTestCode;
    QPushButton* Button_ZfbTest;
    // 微信授权及配置
    QCheckBox* CheckBox_Wx;
    QLineEdit* Edit_WxAppId;
    QLineEdit* Edit_WxMchId;
    QLineEdit* Edit_WxBody;
    QLineEdit* Edit_WxKey;
    QLineEdit* Edit_WxGateway;
    MoneyEdit* Edit_WxTestAmount;
    QLineEdit* Edit_WxTestCode;
    QPushButton* Button_WxTest;
    // 打印设置
    QCheckBox* CheckBox_Xp;
    QComboBox* ComboBox_Printer;
    QCheckBox* CheckBox_Qz;
    QLineEdit* Edit_Mdid;
    QLineEdit* Edit_Mdmc;
    WholeNumberEdit* Edit_Fs;
    WholeNumberEdit* Edit_Kh;

    PaymentProgress* Progress;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildAlipayTab();
    QWidget* buildWeChatTab();
    QWidget* buildPrintTab();
    void showPrinters(const QString& saved);
    QWidget* fieldOf(paysetup::Field field) const;
    void testPayment(devices::pay::Wallet wallet);
    void orderFields(QList<QWidget*> fields);

    QList<QList<QWidget*>> tabFields_; // each tab's fields in screen order, for Enter
};

// The main window's "在线支付设置" (admin only, checked there).
void openPaySetup(QWidget* parent);

} // namespace vs::client

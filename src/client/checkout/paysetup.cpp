// TF_PaySetup: the online payment settings of this counter.

#include "checkout/paysetup.h"

#include "checkout/onlinepaylogic.h"
#include "checkout/paycode.h"
#include "common/operatorrights.h"
#include "devices/rawprinter.h"
#include "shell/filedialog.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vs::client {

using paysetup::Field;
using paysetup::Values;

namespace {

// The one file filter shared by both key-file browse dialogs.
const QString kKeyFilter = QStringLiteral("SSL证书 (*.pem)");
// Put into both test amount fields when the screen is built; load() does not change them.
constexpr double kDefaultTestAmount = 0.01;

// A text the settings keep: at most as long as a scrambled value may be.
QLineEdit* textField(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(pay::kMaxScrambledLength);
    return edit;
}

// A file, or an address, typed or chosen: no length limit.
QLineEdit* pathField(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMinimumWidth(280);
    return edit;
}

QHBoxLayout* withButton(QLineEdit* edit, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

// Limits a count field by digits: one digit for the receipt copies, two for the blank lines at the
// receipt's end.
WholeNumberEdit* whole(QWidget* parent, int digits) {
    auto* edit = new WholeNumberEdit(parent);
    edit->setMaxDigits(digits);
    edit->setMaximumWidth(50);
    return edit;
}

MoneyEdit* testAmount(QWidget* parent) {
    auto* edit = new MoneyEdit(parent);
    // No sign allowed, so the test amount cannot be negative; testPayment also refuses zero.
    edit->setSignAllowed(false);
    edit->setValue(Currency::fromDouble(kDefaultTestAmount));
    edit->setMaximumWidth(120);
    return edit;
}

} // namespace

// The buttons connected below are created inside the tab builders, so the tabs have to be built
// before these connect calls.
TF_PaySetup::TF_PaySetup(QWidget* parent)
    : QDialog(parent), PageControl1(new QTabWidget(this)), Progress(new PaymentProgress(this)),
      Button_Save(ui::plainButton(QStringLiteral("保存"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出(Esc)"), this)) {
    setObjectName(QStringLiteral("F_PaySetup"));
    setWindowTitle(QStringLiteral("支付设置"));
    // The order the tabs are added in must match paysetup's tab constants, which load() and
    // SaveDate pass to setCurrentIndex; reordering the tabs would send a stopped check to the
    // wrong tab.
    PageControl1->addTab(buildAlipayTab(), QStringLiteral("支付宝授权及配置"));
    PageControl1->addTab(buildWeChatTab(), QStringLiteral("微信授权及配置"));
    PageControl1->addTab(buildPrintTab(), QStringLiteral("打印设置"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Progress);
    layout->addLayout(ui::buttonRow({Button_Save, Button_Exit}));
    resize(560, 460);

    connect(Button_ZfbPrivate, &QPushButton::clicked, this, &TF_PaySetup::browsePrivate);
    connect(Button_ZfbPublic, &QPushButton::clicked, this, &TF_PaySetup::browsePublic);
    connect(Button_ZfbTest, &QPushButton::clicked, this, &TF_PaySetup::testAlipay);
    connect(Button_WxTest, &QPushButton::clicked, this, &TF_PaySetup::testWeChat);
    connect(Button_Save, &QPushButton::clicked, this, &TF_PaySetup::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_PaySetup::reject);
}

QWidget* TF_PaySetup::buildAlipayTab() {
    auto* page = new QWidget(this);
    CheckBox_Zfb = new QCheckBox(QStringLiteral("启动支付宝支付功能"), page);
    Edit_ZfbAppId = textField(page);
    Edit_ZfbSubject = textField(page);
    Edit_ZfbPrivate = pathField(page);
    Button_ZfbPrivate = ui::plainButton(QStringLiteral("..."), page);
    Edit_ZfbPublic = pathField(page);
    Button_ZfbPublic = ui::plainButton(QStringLiteral("..."), page);
    Edit_ZfbGateway = pathField(page);
    Edit_ZfbTestAmount = testAmount(page);
    Edit_ZfbTestCode = textField(page);
    Button_ZfbTest = ui::plainButton(QStringLiteral("测试支付"), page);

    auto* form = new QFormLayout(page);
    form->addRow(CheckBox_Zfb);
    form->addRow(QStringLiteral("App ID："), Edit_ZfbAppId);
    form->addRow(QStringLiteral("商品标题："), Edit_ZfbSubject);
    form->addRow(QStringLiteral("私钥文件："), withButton(Edit_ZfbPrivate, Button_ZfbPrivate));
    form->addRow(QStringLiteral("支付宝公钥文件："), withButton(Edit_ZfbPublic, Button_ZfbPublic));
    form->addRow(QStringLiteral("支付宝网关："), Edit_ZfbGateway);
    form->addRow(QStringLiteral("测试金额："), Edit_ZfbTestAmount);
    form->addRow(QStringLiteral("支付码："), withButton(Edit_ZfbTestCode, Button_ZfbTest));
    // The list order is the Enter order for this tab, and buttons are left out. The test code
    // comes last, and eventFilter handles Enter there before walking the lists, so Enter there
    // runs the test.
    tabFields_.append({CheckBox_Zfb, Edit_ZfbAppId, Edit_ZfbSubject, Edit_ZfbPrivate, Edit_ZfbPublic,
                       Edit_ZfbGateway, Edit_ZfbTestAmount, Edit_ZfbTestCode});
    orderFields(tabFields_.last());
    return page;
}

QWidget* TF_PaySetup::buildWeChatTab() {
    auto* page = new QWidget(this);
    CheckBox_Wx = new QCheckBox(QStringLiteral("启动微信支付功能"), page);
    Edit_WxAppId = textField(page);
    Edit_WxMchId = textField(page);
    Edit_WxBody = textField(page);
    Edit_WxKey = textField(page);
    Edit_WxKey->setEchoMode(QLineEdit::Password); // the merchant key is never shown
    Edit_WxGateway = pathField(page);
    Edit_WxTestAmount = testAmount(page);
    Edit_WxTestCode = textField(page);
    Button_WxTest = ui::plainButton(QStringLiteral("测试支付"), page);

    auto* form = new QFormLayout(page);
    form->addRow(CheckBox_Wx);
    form->addRow(QStringLiteral("公众号ID："), Edit_WxAppId);
    form->addRow(QStringLiteral("商 户 号："), Edit_WxMchId);
    form->addRow(QStringLiteral("商品标题："), Edit_WxBody);
    form->addRow(QStringLiteral("密钥(Key)："), Edit_WxKey);
    form->addRow(QStringLiteral("微信网关："), Edit_WxGateway);
    form->addRow(QStringLiteral("测试金额："), Edit_WxTestAmount);
    form->addRow(QStringLiteral("支付码："), withButton(Edit_WxTestCode, Button_WxTest));
    tabFields_.append({CheckBox_Wx, Edit_WxAppId, Edit_WxMchId, Edit_WxBody, Edit_WxKey, Edit_WxGateway,
                       Edit_WxTestAmount, Edit_WxTestCode});
    orderFields(tabFields_.last());
    return page;
}

QWidget* TF_PaySetup::buildPrintTab() {
    auto* page = new QWidget(this);
    CheckBox_Xp = new QCheckBox(QStringLiteral("支付成功后打印小票"), page);
    ComboBox_Printer = new QComboBox(page);
    ComboBox_Printer->setMinimumWidth(220);
    CheckBox_Qz = new QCheckBox(QStringLiteral("自动切纸"), page);
    Edit_Mdid = textField(page);
    Edit_Mdmc = textField(page);
    Edit_Fs = whole(page, 1);
    Edit_Kh = whole(page, 2);

    auto* form = new QFormLayout(page);
    form->addRow(CheckBox_Xp);
    form->addRow(QStringLiteral("选择打印机："), ComboBox_Printer);
    form->addRow(CheckBox_Qz);
    form->addRow(QStringLiteral("门店代码："), Edit_Mdid);
    form->addRow(QStringLiteral("门店名称："), Edit_Mdmc);
    form->addRow(ui::between(QStringLiteral("打印"), Edit_Fs, QStringLiteral("张小票"), page));
    form->addRow(ui::between(QStringLiteral("小票结尾留"), Edit_Kh, QStringLiteral("行空行"), page));
    tabFields_.append({CheckBox_Xp, ComboBox_Printer, CheckBox_Qz, Edit_Mdid, Edit_Mdmc, Edit_Fs, Edit_Kh});
    orderFields(tabFields_.last());
    return page;
}

// Puts the dialog's event filter on each field so Enter reaches eventFilter, and chains the Tab
// order in the same sequence that Enter follows.
void TF_PaySetup::orderFields(QList<QWidget*> fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        fields[i]->installEventFilter(this);
        if (i > 0) setTabOrder(fields[i - 1], fields[i]);
    }
}

// Fills the printer list from scratch on each load, with a blank first entry that means no
// printer.
void TF_PaySetup::showPrinters(const QString& saved) {
    ComboBox_Printer->clear();
    ComboBox_Printer->addItem(QString()); // no printer chosen
    ComboBox_Printer->addItems(devices::rawPrinter().printers());
    // A printer this machine does not list any more is not offered: the choice stays empty.
    const int at = saved.isEmpty() ? -1 : ComboBox_Printer->findText(saved);
    // findText gives -1 for a name not listed, and an empty saved name is set to -1 before the
    // search; both fall back to the blank entry. A saved printer found at index 3 is selected as
    // 3.
    ComboBox_Printer->setCurrentIndex(at > 0 ? at : 0);
}

// Opens on the Alipay tab and fills the printer list before the values, so the saved printer can
// be selected among the listed ones.
void TF_PaySetup::load(const Values& v) {
    PageControl1->setCurrentIndex(paysetup::AlipayTab);
    showPrinters(v.printer);
    CheckBox_Zfb->setChecked(v.zfb);
    Edit_ZfbAppId->setText(v.zfbAppId);
    Edit_ZfbSubject->setText(v.zfbSubject);
    Edit_ZfbPrivate->setText(v.zfbPrivate);
    Edit_ZfbPublic->setText(v.zfbPublic);
    Edit_ZfbGateway->setText(v.zfbGateway);
    CheckBox_Wx->setChecked(v.wx);
    Edit_WxAppId->setText(v.wxAppId);
    Edit_WxMchId->setText(v.wxMchId);
    Edit_WxBody->setText(v.wxBody);
    Edit_WxKey->setText(v.wxKey);
    Edit_WxGateway->setText(v.wxGateway);
    CheckBox_Xp->setChecked(v.xp);
    CheckBox_Qz->setChecked(v.qz);
    Edit_Mdid->setText(v.mdid);
    Edit_Mdmc->setText(v.mdmc);
    Edit_Fs->setValue(v.fs);
    Edit_Kh->setValue(v.kh);
    CheckBox_Zfb->setFocus();
}

// Texts are taken as typed, untrimmed; problem() checks them trimmed, and write() and testSettings
// trim them.
Values TF_PaySetup::valuesOnScreen() const {
    Values v;
    v.zfb = CheckBox_Zfb->isChecked();
    v.zfbAppId = Edit_ZfbAppId->text();
    v.zfbSubject = Edit_ZfbSubject->text();
    v.zfbPrivate = Edit_ZfbPrivate->text();
    v.zfbPublic = Edit_ZfbPublic->text();
    v.zfbGateway = Edit_ZfbGateway->text();
    v.wx = CheckBox_Wx->isChecked();
    v.wxAppId = Edit_WxAppId->text();
    v.wxMchId = Edit_WxMchId->text();
    v.wxBody = Edit_WxBody->text();
    v.wxKey = Edit_WxKey->text();
    v.wxGateway = Edit_WxGateway->text();
    v.xp = CheckBox_Xp->isChecked();
    // Empty when the blank entry is chosen, which problem() rejects while the receipt is switched
    // on.
    v.printer = ComboBox_Printer->currentText();
    v.qz = CheckBox_Qz->isChecked();
    v.mdid = Edit_Mdid->text();
    v.mdmc = Edit_Mdmc->text();
    v.fs = Edit_Fs->value();
    v.kh = Edit_Kh->value();
    return v;
}

// Turns the field named by a Problem into its widget so SaveDate can focus it; each Field that
// problem() returns has a case here.
QWidget* TF_PaySetup::fieldOf(Field field) const {
    switch (field) {
    case Field::ZfbAppId:
        return Edit_ZfbAppId;
    case Field::ZfbSubject:
        return Edit_ZfbSubject;
    case Field::ZfbPrivate:
        return Edit_ZfbPrivate;
    case Field::WxAppId:
        return Edit_WxAppId;
    case Field::WxBody:
        return Edit_WxBody;
    case Field::WxMchId:
        return Edit_WxMchId;
    case Field::WxKey:
        return Edit_WxKey;
    case Field::Printer:
        return ComboBox_Printer;
    }
    return nullptr;
}

// Steps run in order: checks, then writing the file, then installing the key. If the key copy
// fails, the settings are already in the file, and the screen stays open on the key field.
bool TF_PaySetup::SaveDate() {
    const Values v = valuesOnScreen();
    if (const auto p = paysetup::problem(v)) {
        ui::MessageBox::notice(this, p->text);
        PageControl1->setCurrentIndex(p->tab);
        fieldOf(p->field)->setFocus();
        return false;
    }
    try {
        // A file that cannot be opened or written comes back as an exception and is reported with
        // its text instead of ending the program.
        IniFile ini = sysSetupIni();
        paysetup::write(ini, v);
    } catch (const std::exception& e) {
        ui::MessageBox::notice(this, QStringLiteral("无法保存支付设置：") + QString::fromUtf8(e.what()));
        return false;
    }
    // The key is copied beside the executable only while Alipay is switched on; with Alipay off,
    // the chosen path is neither checked nor copied.
    if (v.zfb) {
        if (const auto failed = paysetup::installPrivateKey(v.zfbPrivate, workstationDir())) {
            ui::MessageBox::notice(this, *failed);
            PageControl1->setCurrentIndex(paysetup::AlipayTab);
            Edit_ZfbPrivate->setFocus();
            return false;
        }
    }
    return true;
}

void TF_PaySetup::save() {
    // Saving is refused while a test payment runs.
    if (Progress->running() || !SaveDate()) return;
    ui::MessageBox::notice(this, QStringLiteral("保存完成！"));
    accept();
}

void TF_PaySetup::testPayment(pay::Wallet wallet) {
    // A test saves first, so it writes the file and installs the key; a failed check stops the
    // test before any money moves.
    if (Progress->running() || !SaveDate()) return;
    const bool alipay = wallet == pay::Wallet::Alipay;
    MoneyEdit* amount = alipay ? Edit_ZfbTestAmount : Edit_WxTestAmount;
    QLineEdit* code = alipay ? Edit_ZfbTestCode : Edit_WxTestCode;
    // The amount must be above zero, since Currency() is zero.
    if (amount->value() <= Currency()) {
        ui::MessageBox::notice(this, QStringLiteral("请输入正确的测试金额！"));
        amount->setFocus();
        return;
    }
    if (code->text().trimmed().isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("请输入或扫描支付码！"));
        code->setFocus();
        return;
    }
    pay::PayRequest request;
    request.wallet = wallet;
    request.authCode = code->text().trimmed();
    // Each test gets a new order number with the test prefix, so a repeated test never reuses an
    // order the provider has closed.
    request.orderNo = payOrderNumber(kTestOrderPrefix);
    request.operatorName = kAdminOperator;
    request.amount = amount->value();
    const pay::PaySettings settings =
        paysetup::testSettings(workstationPaySettings(), valuesOnScreen(), wallet, workstationDir());
    // Disabling the whole tab widget locks every field and both test buttons while the payment
    // runs.
    const PayOutcome outcome = Progress->run(settings, request, {PageControl1, Button_Save, Button_Exit});
    ui::MessageBox::notice(this,
                           outcome.paid() ? QStringLiteral("支付成功！") : QStringLiteral("支付失败！"));
    // The code is selected so the next scan replaces it.
    code->setFocus();
    code->selectAll();
}

void TF_PaySetup::testAlipay() {
    testPayment(pay::Wallet::Alipay);
}

void TF_PaySetup::testWeChat() {
    testPayment(pay::Wallet::WeChat);
}

void TF_PaySetup::browsePrivate() {
    const QString file = ui::askOpenFileName(this, QStringLiteral("私钥文件"), kKeyFilter);
    // An empty name means the file dialog was cancelled; the field keeps its text.
    if (!file.isEmpty()) Edit_ZfbPrivate->setText(file);
}

void TF_PaySetup::browsePublic() {
    const QString file = ui::askOpenFileName(this, QStringLiteral("支付宝公钥文件"), kKeyFilter);
    if (!file.isEmpty()) Edit_ZfbPublic->setText(file);
}

// As in the payment dialogs, Esc during a test payment asks for a cancel instead of closing.
void TF_PaySetup::reject() {
    if (Progress->running()) {
        Progress->cancel();
        return;
    }
    QDialog::reject();
}

bool TF_PaySetup::eventFilter(QObject* watched, QEvent* event) {
    // Anything but Enter passes through unchanged.
    if (!ui::isEnterPress(event)) return QDialog::eventFilter(watched, event);
    if (watched == Edit_ZfbTestCode) {
        testAlipay();
        return true;
    }
    if (watched == Edit_WxTestCode) {
        testWeChat();
        return true;
    }
    // Enter in a listed field moves focus to the next field of the same tab and selects a line
    // edit's text; on the last field it is swallowed with nothing else done.
    for (const QList<QWidget*>& fields : tabFields_) {
        const qsizetype at = fields.indexOf(static_cast<QWidget*>(watched));
        if (at < 0) continue;
        if (at + 1 < fields.size()) {
            fields[at + 1]->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(fields[at + 1])) edit->selectAll();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_PaySetup::keyPressEvent(QKeyEvent* event) {
    if (ui::isEnter(event->key())) return; // Enter never closes the screen
    QDialog::keyPressEvent(event);
}

// When the settings cannot be read, the screen does not open at all, so it never shows or saves
// values it did not load.
void openPaySetup(QWidget* parent) {
    paysetup::Values values;
    try {
        values = paysetup::read(sysSetupIni());
    } catch (const std::exception& e) {
        ui::MessageBox::notice(parent, QStringLiteral("无法读取支付设置：") + QString::fromUtf8(e.what()));
        return;
    }
    TF_PaySetup screen(parent);
    screen.load(values);
    ui::Modal::exec(screen);
}

} // namespace vs::client

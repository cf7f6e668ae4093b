// TF_Set_KX: the customer display's port and device, and the note a cashier gets when the display
// cannot be reached.

#include "checkout/displaysetup.h"

#include "checkout/customerdisplay.h"
#include "devices/serialdisplay.h"
#include "shell/fields/moneyedit.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vs::client {

namespace {

const QString kNoticeCaption = QStringLiteral("系统信息");

// The display's problem in a note the cashier can leave open: a modal box would stop the sale
// at the first keystroke, and the sale does not need the display. It is shown once the sale
// dialog runs, as its child, so that it can be closed while the sale goes on.
void showDisplayNote(const QString& text) {
    if (ui::MessageBox::testMode()) {
        ui::MessageBox::show(nullptr, kNoticeCaption, text, QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QTimer::singleShot(0, qApp, [text] {
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner) owner = QApplication::activeWindow();
        auto* note = new QMessageBox(QMessageBox::Information, kNoticeCaption, text, QMessageBox::Ok, owner);
        note->setObjectName(QStringLiteral("CustomerDisplayNote"));
        note->setAttribute(Qt::WA_DeleteOnClose);
        note->setWindowModality(Qt::NonModal);
        note->show();
    });
}

// Wherever the checkout's widgets are linked in, display problems reach the cashier.
[[maybe_unused]] const bool displayNoteSet = [] {
    setCustomerDisplayNotice(showDisplayNote);
    return true;
}();

QStringList portEntries() {
    QStringList entries{QStringLiteral("不使用客显")};
    for (int port = 1; port < kCustomerDisplayPorts; ++port)
        entries << QStringLiteral("COM%1").arg(port);
    entries << QStringLiteral("CM10"); // as the displays' makers label the tenth port
    return entries;
}

} // namespace

TF_Set_KX::TF_Set_KX(QWidget* parent)
    : QDialog(parent), ComboBox1(new QComboBox(this)), ComboBox_Device(new QComboBox(this)),
      Edit1(new MoneyEdit(Currency(), this)), Label_State(new QLabel(this)),
      Button_Test(ui::plainButton(QStringLiteral("测试"), this)),
      Button_Save(ui::plainButton(QStringLiteral("保存"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_Set_KX"));
    setWindowTitle(QStringLiteral("客显设置"));
    ComboBox1->addItems(portEntries());
    ComboBox_Device->setEditable(true);
    ComboBox_Device->addItems(devices::serialDevices());
    ComboBox_Device->setInsertPolicy(QComboBox::NoInsert);
    Label_State->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客显端口："), ComboBox1);
    form->addRow(QStringLiteral("设备："), ComboBox_Device);
    form->addRow(QStringLiteral("总    计："), Edit1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Label_State);
    layout->addLayout(ui::buttonRow({Button_Test, Button_Save, Button_Exit}));
    setMinimumWidth(360);

    const int stored = customerDisplayPort();
    const int port = stored >= 0 && stored <= kCustomerDisplayPorts ? stored : 0;
    ComboBox1->setCurrentIndex(port);
    choosePort(port);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_Set_KX::choosePort);
    connect(ComboBox_Device, &QComboBox::activated, this, &TF_Set_KX::openChosen);
    connect(ComboBox_Device->lineEdit(), &QLineEdit::editingFinished, this, &TF_Set_KX::openChosen);
    connect(Button_Test, &QPushButton::clicked, this, &TF_Set_KX::test);
    connect(Button_Save, &QPushButton::clicked, this, &TF_Set_KX::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_Set_KX::reject);
}

TF_Set_KX::~TF_Set_KX() {
    if (!closed_) releaseDisplay();
}

int TF_Set_KX::port() const {
    return ComboBox1->currentIndex();
}

QString TF_Set_KX::chosenDevice() const {
    return ComboBox_Device->currentText().trimmed();
}

void TF_Set_KX::showDevice(int port) {
    const QString device = port == 0 ? QString() : customerDisplayDevice(port);
    if (!device.isEmpty() && ComboBox_Device->findText(device) < 0) ComboBox_Device->addItem(device);
    ComboBox_Device->setCurrentText(device);
    ComboBox_Device->setEnabled(port != 0);
}

// A port chosen is opened at once, so the technician sees whether the display answers before
// saving; "不使用客显" lets the port go.
void TF_Set_KX::choosePort(int port) {
    showDevice(port);
    if (port == 0)
        releaseDisplay();
    else
        openChosen();
    showState();
}

void TF_Set_KX::openChosen() {
    const QString device = chosenDevice();
    if (port() == 0 || device.isEmpty() || (device == opened_ && customerDisplayOpen())) return;
    opened_ = openCustomerDisplayDevice(device, kCustomerDisplayBaud) ? device : QString();
    showState();
}

void TF_Set_KX::releaseDisplay() {
    COM_Clear();
    COM_Close();
    opened_.clear();
}

void TF_Set_KX::showState() {
    if (port() == 0)
        Label_State->clear();
    else if (!opened_.isEmpty() && customerDisplayOpen())
        Label_State->setText(QStringLiteral("已打开 %1").arg(opened_));
    else
        Label_State->setText(QStringLiteral("无法打开 %1：%2").arg(chosenDevice(), customerDisplayError()));
}

void TF_Set_KX::test() {
    if (port() == 0) return;
    openChosen();
    COM_Data(kDisplayTotal, Edit1->value());
    showState();
}

void TF_Set_KX::save() {
    const int chosen = port();
    setCustomerDisplayPort(chosen);
    if (chosen != 0) {
        const QString device = chosenDevice();
        setCustomerDisplayDevice(chosen, device.isEmpty() ? defaultCustomerDisplayDevice(chosen) : device);
    }
    accept();
}

void TF_Set_KX::done(int result) {
    if (!closed_) {
        closed_ = true;
        releaseDisplay();
    }
    QDialog::done(result);
}

void openDisplaySetup(QWidget* parent) {
    TF_Set_KX dialog(parent);
    ui::Modal::exec(dialog);
}

} // namespace vs::client

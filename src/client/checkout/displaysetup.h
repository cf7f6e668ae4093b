#pragma once
// TF_Set_KX "客显设置": which serial port the customer display hangs on and which device stands
// for it on this machine, tried at once and tested with an amount before it is saved.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace vs::client {

class MoneyEdit;

class TF_Set_KX : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_KX(QWidget* parent = nullptr);
    ~TF_Set_KX() override;

    // The port chosen: 0 for "不使用客显", else 1..10.
    int port() const;
    // "测试": the amount on the display, when a port is chosen.
    void test();
    // "保存": the port and its device stored, then the dialog closes.
    void save();
    // Closing in any way clears the display and releases the port.
    void done(int result) override;

    QComboBox* ComboBox1;       // 客显端口
    QComboBox* ComboBox_Device; // 设备: the port's device on this machine
    MoneyEdit* Edit1;           // 总    计
    QLabel* Label_State;        // whether the display could be opened
    QPushButton* Button_Test;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

private:
    void choosePort(int port);
    void showDevice(int port);
    QString chosenDevice() const;
    // Opens the chosen device unless it is the one open already.
    void openChosen();
    void releaseDisplay();
    void showState();

    QString opened_; // the device open now, empty when none
    bool closed_ = false;
};

// Opens TF_Set_KX modally.
void openDisplaySetup(QWidget* parent);

} // namespace vs::client

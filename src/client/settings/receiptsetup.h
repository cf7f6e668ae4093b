#pragma once
// TFposxp "打印设置": the receipt settings of this counter (Sys_Setup.ini): whether and on which
// kind of printer receipts are printed, the POS printer's queue, titles, footers, pictures, the
// items of the consumption receipt, copies and blank lines; a test print of what is on screen.

#include "devices/receiptrecords.h"
#include "settings/receiptsetuplogic.h"
#include "shell/fields/numberedits.h"
#include "shell/manualviewer.h"

#include <QDialog>
#include <QList>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace vs::client {

class TFposxp : public QDialog {
    Q_OBJECT
public:
    explicit TFposxp(QWidget* parent = nullptr);

    // Lists the printers, shows the saved settings and applies the printer kind.
    void load(const devices::ReceiptSettings& settings);
    // The settings as the controls show them now.
    devices::ReceiptSettings settingsOnScreen() const;

    void save();             // 保存 (F5)
    void testPrint();        // 测试打印
    void designTemplate();   // 点击设计小票
    void applyPrinterKind(); // shows, hides and resizes for the chosen kind
    void browseLogo();       // … of 打印公司图标
    void browseQrCode();     // … of 打印公司二维码

    // How the test print and the template are handed on (tests watch them here).
    std::function<void(const devices::ReceiptSettings&)> printTest;
    DesktopOpener openDocument = openWithDesktop;

    QCheckBox* CheckBox_Print; // 是否打印小票
    QComboBox* ComboBox_Kind;  // 普通打印机 / POS打印机
    QLabel* Label_Printer;
    QComboBox* ComboBox_Printer;
    QLabel* Label_Design; // 点击设计小票
    QWidget* Panel_Pos;   // what only the POS printer uses
    QComboBox* ComboBox_Width;
    QLineEdit* Edit_Title1;
    QLineEdit* Edit_Title2;
    QLineEdit* Edit_Footer1;
    QLineEdit* Edit_Footer2;
    QCheckBox* CheckBox_Logo;
    QLineEdit* Edit_LogoPath;
    QPushButton* Button_BrowseLogo;
    QCheckBox* CheckBox_QrCode;
    QLineEdit* Edit_QrPath;
    QPushButton* Button_BrowseQr;
    QLabel* Label_PictureNote;
    WholeNumberEdit* Edit_Copies;
    WholeNumberEdit* Edit_BlankLines;
    QGroupBox* GroupBox_Items;
    std::array<QCheckBox*, receiptsetup::kItemCount> CheckBox_Items;
    QPushButton* Button_TestPrint;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPosPanel();
    QWidget* buildItems();
    void showPrinters(const QString& saved);
    void browsePicture(QLineEdit* path);
    void recentre();
    void orderFields();
    QWidget* nextField(QWidget* from) const;
    QWidget* fieldOf(receiptsetup::Field field) const;
    // The on-screen settings when nothing stops them; otherwise says why and focuses the field.
    std::optional<devices::ReceiptSettings> checkedSettings();

    QList<QWidget*> fields_; // top to bottom
    bool drawerKick_ = true; // [F_xp] qx: kept as loaded (no screen changes it), for the test print
};

// Settings button 9: the screen with this counter's settings.
void openReceiptSetup(QWidget* parent);

} // namespace vs::client

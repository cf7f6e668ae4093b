#pragma once
// TFqtsz "其它设置": the shop's reminders, consumption, lookup, IC-card and member-numbering
// settings, each group saved by its own "保存" and put into the running client at once; and the
// clearing of the database (admin only).

#include "settings/othersettingslogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vs::client {

class TFqtsz : public QDialog {
    Q_OBJECT
public:
    explicit TFqtsz(QWidget* parent = nullptr);

    // Shows the shop's settings row, the workstation's files and the clearing range.
    void load();

    othersettings::Reminders reminders() const;
    othersettings::Consume consume() const;
    othersettings::Lookup lookup() const;
    othersettings::IcCard icCard() const;
    othersettings::AutoCode autoCode() const;

    void saveReminders();
    void saveConsume();
    void saveLookup();
    void saveIcCard();
    void saveAutoCode();
    void clearDatabase(); // 开始清除

    QTabWidget* Pages;
    // 提醒设置
    QCheckBox* CheckBox_Birthday;
    WholeNumberEdit* Edit_UpDay;
    QCheckBox* CheckBox_Everyday;
    QCheckBox* CheckBox_Telephone;
    QLineEdit* Edit_TelephonePorts; // this workstation's caller-ID modems (Sys_Setup.ini)
    QCheckBox* CheckBox_SmsPrompt;
    QPushButton* Button_SaveReminders;
    // 消费设置
    WholeNumberEdit* Edit_Digits;
    WholeNumberEdit* Edit_Integral;
    WholeNumberEdit* Edit_CountLimit;
    QCheckBox* CheckBox_ModMoney;
    QCheckBox* CheckBox_MinusStock;
    QCheckBox* CheckBox_AddConsume;
    QCheckBox* CheckBox_ClearMember;
    QCheckBox* CheckBox_OnlyBrush;
    QCheckBox* CheckBox_UseId;
    QCheckBox* CheckBox_IcRead; // 读卡时使用IC卡: the same switch as 启用IC卡
    QCheckBox* CheckBox_ShowDate;
    QCheckBox* CheckBox_IntConsume;
    QPushButton* Button_SaveConsume;
    // 消费查询设置
    std::array<QCheckBox*, othersettings::kLookupFields> CheckBox_Fields;
    QCheckBox* CheckBox_Blur;
    QPushButton* Button_SaveLookup;
    // IC卡设置
    QCheckBox* CheckBox_IC;
    QComboBox* ComboBox_IcKind;
    QComboBox* ComboBox_IcPort;
    QLineEdit* Edit_IcPassword;
    QLabel* Label_ReaderHint;
    QLabel* Label_PasswordHint;
    QPushButton* Button_SaveIc;
    // 会员自动编号 (the page is disabled with a server that keeps no such setting)
    QWidget* Page_AutoCode;
    QCheckBox* CheckBox_AutoCode;
    WholeNumberEdit* Edit_AutoCodeLen;
    QPushButton* Button_SaveAutoCode;
    // 清除数据库
    QRadioButton* RadioButton_Init;
    QRadioButton* RadioButton_Points;
    QRadioButton* RadioButton_Records;
    QDateEdit* Date_From;
    QDateEdit* Date_To;
    QPushButton* Button_Clear;
    QPushButton* Button_Exit;

private:
    QWidget* buildReminders();
    QWidget* buildConsume();
    QWidget* buildLookup();
    QWidget* buildIcCard();
    QWidget* buildAutoCode();
    QWidget* buildClearing();
    void showIcKind(int kind);
    void showIcFromFile();
    othersettings::ClearMode clearMode() const;
    // The call's answer: true for 0; otherwise the refusal is shown.
    bool accepted(int result, const QString& resultText = {});
};

void openOtherSettings(QWidget* parent);

} // namespace vs::client

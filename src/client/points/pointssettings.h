#pragma once
// TFjfsz "积分设置": how points are earned.

#include "points/pointssettingslogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vs::client {

class TFjfsz : public QDialog {
    Q_OBJECT
public:
    explicit TFjfsz(QWidget* parent = nullptr);

    // Shows the Integral row.
    void load();
    // The values on the screen.
    pointssettings::IntegralSettings settings() const;
    // "保存": one statement, the shop parameters refreshed, "保存成功！", close.
    void save();
    // The link "设置积分".
    void openLevelRates();

    QCheckBox* CheckBox_UseIntegral; // 启用消费商品积分
    QWidget* Panel_Rate;             // 每消费 … 元积1分, the two ratings, 设置积分
    MoneyEdit* Edit_Rate;
    QRadioButton* RadioButton_Amount; // 按消费金额积分
    QRadioButton* RadioButton_Level;  // 按会员等级积分
    QPushButton* Link_Levels;         // 设置积分
    QCheckBox* CheckBox_Djq;          // 代金券消费不参与积分
    QComboBox* ComboBox_Formula;      // 储值时积分 / 消费时积分 / 储值消费都积分
    QCheckBox* CheckBox_Diploid;      // 启用双倍积分
    QDateEdit* Date_From;             // 起始日期
    QDateEdit* Date_To;               // 至
    QCheckBox* CheckBox_Multilayer;   // 启用会员多级积分(即金字塔模式积分)
    WholeNumberEdit* Edit_Introducer; // 每当会员积 … 分时介绍人积1分
    WholeNumberEdit* Edit_Rewards;    // 每推荐一名会员一次性奖 … 分
    QCheckBox* CheckBox_UpdateGrade;  // 兑换积分后不改变会员等级 (not shown)
    QPushButton* Button_Save;         // 保存
    QPushButton* Button_Exit;         // 退出

private:
    QWidget* buildRatePart();
    QWidget* buildDoublePart();
    QWidget* buildPyramidPart();
    void showSettings(const pointssettings::IntegralSettings& s);
    void enableParts();
};

// Opens TFjfsz (the caller has checked the right).
void openPointsSettings(QWidget* parent);

} // namespace vs::client

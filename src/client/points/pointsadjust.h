#pragma once
// TF_Integral_Adjust: an operator adds points to, or takes points from, a member; opened from
// the member browser for its current row.

#include "points/pointsadjustlogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

// The two dialogs are one, told apart by their direction.
class TF_Integral_Adjust : public QDialog {
    Q_OBJECT
public:
    TF_Integral_Adjust(pointsadjust::Direction direction, QWidget* parent = nullptr);

    void setMember(const pointsadjust::PointsMember& member);
    pointsadjust::Direction direction() const { return direction_; }

    // "保存(F5)": check, UpdateMemberIntegral, OK. Stays open on any failure.
    void save();
    // The signed change saved by the last successful save.
    int changeSaved() const { return changeSaved_; }

    QLabel* Label_hykh;        // 会员卡号
    QLabel* Label_hyxm;        // 会员姓名
    QLabel* Label_ljxf;        // 累计消费
    QLabel* Label_dqjf;        // 当前积分
    WholeNumberEdit* Edit_jf;  // 积分增加 / 积分减少
    QLineEdit* Edit_syjf;      // 剩余积分 (not editable)
    QLineEdit* Edit_bz;        // 积分备注
    QCheckBox* CheckBox_Print; // 打印小票 (prints nothing)
    QPushButton* Button_Save;  // 保存(F5)
    QPushButton* Button_Exit;  // 退出(Esc)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recompute();

    pointsadjust::Direction direction_;
    pointsadjust::PointsMember member_;
    int changeSaved_ = 0;
};

// Runs the dialog of the direction for the member; the signed change saved, or nothing when
// the dialog was left without saving.
std::optional<int> adjustMemberPoints(QWidget* parent, pointsadjust::Direction direction,
                                      const pointsadjust::PointsMember& member);

} // namespace vs::client

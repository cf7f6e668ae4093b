#pragma once
// TFdjjf_set "设置等级积分": the spending per point of one member level.

#include "common/currency.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QPushButton;
class QWidget;

namespace vs::client {

class TFdjjf_set : public QDialog {
    Q_OBJECT
public:
    TFdjjf_set(const QString& level, Currency rate, QWidget* parent = nullptr);

    // "保存" or Enter: the level's rate saved, close with OK.
    void save();
    Currency rate() const;

    MoneyEdit* Edit_jfje;     // 该等级消费 … 元积一分
    QPushButton* Button_Save; // 保存
    QPushButton* Button_Exit; // 退出

private:
    QString level_;
};

} // namespace vs::client

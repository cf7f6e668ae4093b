#pragma once
// TFsptj_dj "单项折扣或单价": the discount or price of one member level for one goods.

#include "goods/goodslogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace vs::client {

// TFsptj_dj: one level line's discount or price.
class TFsptj_dj : public QDialog {
    Q_OBJECT
public:
    explicit TFsptj_dj(const goods::LevelLine& line, QWidget* parent = nullptr);
    // The line as chosen (valid after OK).
    goods::LevelLine line() const { return line_; }
    bool accept_();

    QRadioButton *discountRadio, *priceRadio;
    MoneyEdit *discountEdit, *priceEdit;
    QPushButton *okButton, *cancelButton;

private:
    goods::LevelLine line_;
};

} // namespace vs::client

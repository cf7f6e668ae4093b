#pragma once

#include "common/dataset.h"
#include "members/cardtypedialog.h"
#include "members/cardtypelogic.h"
#include "shell/fields/numberedits.h"

class QLineEdit;
class QWidget;

namespace vs::client {

class TServerMethods1Client;

// "等级名称：", "折 扣 率：" (hint "0.8为八折"), "等级区间：" from … "至" … "元".
class TFhyksz_hydj : public CardTypeDialog {
    Q_OBJECT
public:
    explicit TFhyksz_hydj(QWidget* parent = nullptr);

    QLineEdit* Edit1; // level name
    MoneyEdit* Edit2; // rate
    MoneyEdit* Edit3; // band from (C_Up)
    MoneyEdit* Edit4; // band to (C_Down)

    cardtypes::LevelForm form() const;

protected:
    void loadRow(DataSet& row) override;
    std::optional<cardtypes::CheckFailure> check() const override;
    QLineEdit* fieldEdit(cardtypes::Field field) const override;
    int send(TServerMethods1Client& server, bool adding) const override;
};

} // namespace vs::client

#pragma once

#include "common/dataset.h"
#include "members/cardtypedialog.h"
#include "members/cardtypelogic.h"
#include "shell/fields/numberedits.h"

class QLineEdit;
class QWidget;

namespace vs::client {

class TServerMethods1Client;

// "计次卡名称：", "交费" [price] "元，可使用" [count] "次".
class TFhyksz_jck : public CardTypeDialog {
    Q_OBJECT
public:
    explicit TFhyksz_jck(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // type name
    MoneyEdit* Edit2;       // price of a package
    WholeNumberEdit* Edit3; // uses of a package

    cardtypes::CountForm form() const;

protected:
    void loadRow(DataSet& row) override;
    std::optional<cardtypes::CheckFailure> check() const override;
    QLineEdit* fieldEdit(cardtypes::Field field) const override;
    int send(TServerMethods1Client& server, bool adding) const override;
};

} // namespace vs::client

#pragma once

#include "common/dataset.h"
#include "members/cardtypedialog.h"
#include "members/cardtypelogic.h"
#include "shell/fields/numberedits.h"

class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace vs::client {

class TServerMethods1Client;

// "储值卡名称：", the class "存款优惠" / "消费金额转现金" and its page of values.
class TFhyksz_yhfs : public CardTypeDialog {
    Q_OBJECT
public:
    explicit TFhyksz_yhfs(QWidget* parent = nullptr);

    QLineEdit* Edit1;             // type name
    QRadioButton* RadioButton1;   // 存款优惠 (class 1)
    QRadioButton* RadioButton2;   // 消费金额转现金 (class 2)
    QStackedWidget* PageControl1; // page 1 the rate, page 2 threshold and credit
    MoneyEdit* Edit2;             // rate (C_Percent)
    MoneyEdit* Edit3;             // threshold (C_Add)
    MoneyEdit* Edit4;             // credit (C_Encouragement)

    int cardClass() const;
    cardtypes::StoredValueForm form() const;

protected:
    void loadRow(DataSet& row) override;
    std::optional<cardtypes::CheckFailure> check() const override;
    QLineEdit* fieldEdit(cardtypes::Field field) const override;
    int send(TServerMethods1Client& server, bool adding) const override;

private:
    void showClassPage();
    void nameEntered();
};

} // namespace vs::client

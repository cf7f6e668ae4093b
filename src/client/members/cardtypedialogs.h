#pragma once
// The three edit dialogs of "会员卡设置": a level (TFhyksz_hydj), a stored-value type
// (TFhyksz_yhfs) and a count type (TFhyksz_jck). Each carries the row's id in a hidden field;
// while that field is enabled "保存" adds a row, once a row was loaded it updates that row.
// Esc and "退出" close without saving; Enter moves to the next field and, in the last one,
// presses "保存". A failed check or a failed call leaves the dialog open as it is.

#include "cardtypelogic.h"
#include "common/dataset.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vs::client {

class TServerMethods1Client;

class CardTypeDialog : public QDialog {
    Q_OBJECT
public:
    cardtypes::CardKind kind() const { return kind_; }

    // A new row: the id given (a new "hhmmss"), the caption "添加…".
    void startAdding(const QString& newId);
    // The current row of the screen's dataset: its values, the id field disabled, "修改…".
    void startEditing(DataSet& row);
    // True while the dialog adds (the id field is enabled).
    bool adding() const;

    // "保存": the checks, then the add or update call.
    void save();

    QLineEdit* EditID;    // the row's id (hidden)
    QPushButton* Button1; // 保存
    QPushButton* Button2; // 退出

protected:
    CardTypeDialog(cardtypes::CardKind kind, QWidget* parent);

    // The dialog's fields laid out above the buttons.
    void finishLayout(QLayout* fields);
    // The given width and no more height than the fields need.
    void fitToWidth(int width);
    // Tab follows the fields in Enter order, then "保存" and "退出"; the first field has the focus.
    void orderFields(std::initializer_list<QWidget*> fields);
    // Enter in from moves the focus to next; Enter in the last field saves.
    void enterMovesTo(QLineEdit* from, QLineEdit* next);
    void enterSaves(QLineEdit* from);
    static void focusField(QLineEdit* field);

    virtual void loadRow(DataSet& row) = 0;
    virtual std::optional<cardtypes::CheckFailure> check() const = 0;
    virtual QLineEdit* fieldEdit(cardtypes::Field field) const = 0;
    // The add (adding) or update call with the dialog's values; returns the server's result.
    virtual int send(TServerMethods1Client& server, bool adding) const = 0;

private:
    cardtypes::CardKind kind_;
};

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

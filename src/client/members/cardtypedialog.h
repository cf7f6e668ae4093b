#pragma once
// The three edit dialogs of "会员卡设置": a level (TFhyksz_hydj), a stored-value type
// (TFhyksz_yhfs) and a count type (TFhyksz_jck). Each carries the row's id in a hidden field;
// while that field is enabled "保存" adds a row, once a row was loaded it updates that row.
// Esc and "退出" close without saving; Enter moves to the next field and, in the last one,
// presses "保存". A failed check or a failed call leaves the dialog open as it is.

#include "common/dataset.h"
#include "members/cardtypelogic.h"

#include <QDialog>
#include <initializer_list>

class QLineEdit;
class QPushButton;
class QWidget;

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

} // namespace vs::client

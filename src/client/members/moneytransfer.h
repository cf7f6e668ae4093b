/*
 * Declares the member transfer dialog. After it is accepted, the caller reads the chosen card
 * number through receiver(). The dataset of search results is exposed through receivers().
 */
#pragma once

#include "common/currency.h"
#include "common/dataset.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vs::client {

class DataGrid;

// "会员转帐".
class TF_M_Transfer : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Transfer(QWidget* parent = nullptr);
    void setSender(const QString& cardNo, const QString& name, const QString& storedType, Currency balance);
    void searchReceiver(); // Enter in the search field or its button
    void takeReceiver();   // the pick list's current row
    void confirm();        // 确定
    // Stays empty until a receiver row has been taken.
    QString receiver() const { return receiverId_; }

    QLabel *Label_FromCard, *Label_FromName, *Label_FromType, *Label_FromMoney, *Label_Balance;
    MoneyEdit* Edit_Amount;
    QLineEdit* Edit_Bz;
    QLineEdit* Edit_Search;
    QPushButton* btnSearch;
    QLabel *Label_ToName, *Label_ToType, *Label_ToMoney;
    QGroupBox* Panel_Pick;
    DataGrid* Grid_Pick;
    QPushButton *btnPickOk, *btnPickCancel, *btnOk, *btnCancel;
    DataSet& receivers() { return receivers_; }
    void done(int result) override; // keeps the pick list's layout

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void takeRow();
    QString senderId_, receiverId_;
    // The sender's balance passed to setSender; confirm checks the amount against it.
    Currency balance_;
    DataSet receivers_;
};

} // namespace vs::client

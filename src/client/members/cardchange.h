#pragma once

#include "common/currency.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vs::client {

// "会员换卡".
class TF_M_Change : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Change(QWidget* parent = nullptr);
    // The member box and the old number (the caller's part).
    void setMember(const QString& cardNo, const QString& name, Currency balance, int points);
    void confirm(); // 确定

    QLabel *Label_Card, *Label_Name, *Label_Money, *Label_Points;
    QLineEdit *Edit_Old, *Edit_New, *Edit_Bz;
    QPushButton* btnID; // shown when ID cards are in use
    QGroupBox* Panel_ID;
    QLineEdit* Edit_ID;
    QPushButton *btnIDSave, *btnIDCancel, *btnOk, *btnCancel;

private:
    void hideIdPanel();
};

} // namespace vs::client

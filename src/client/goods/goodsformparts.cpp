/*
 * Small factories shared by the goods editor and the price adjustment: a narrow money field preset
 * with text, a calendar day picker starting today in yyyy-MM-dd form, a plain label, money text
 * with a chosen decimal count, and a message box that puts "本地提示：" before an exception's text.
 */
#include "goods/goodsformparts.h"

#include "shell/messagebox.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>

namespace vs::client::goodsform {

MoneyEdit* numberEdit(QWidget* parent, const QString& text) {
    auto* e = new MoneyEdit(parent);
    e->setText(text);
    e->setMaximumWidth(110);
    return e;
}

QDateEdit* dayEdit(QWidget* parent) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setMinimumWidth(120);
    return d;
}

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

QString moneyText(Currency value, int decimals) {
    return value.toString(decimals);
}

void showLocalError(const std::exception& e) {
    ui::MessageBox::appMessage(QStringLiteral("本地提示：\r") + QString::fromUtf8(e.what()));
}

} // namespace vs::client::goodsform

/*
 * Edits how many yuan a member of one level must spend to earn one point, starting from the rate
 * passed in. Save, or Enter in the field, runs the SQL that levelRateSql builds for that level and
 * rate, and the dialog closes as accepted only if the SQL ran. Exit rejects without writing, and
 * rate() gives the value typed.
 */
#include "points/levelrateedit.h"

#include "points/pointssettingslogic.h"
#include "points/settingsparts.h"
#include "shell/gateway.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace pointssettings;
using namespace pointsform;

TFdjjf_set::TFdjjf_set(const QString& level, Currency rate, QWidget* parent)
    : QDialog(parent), Edit_jfje(moneyField(this)),
      Button_Save(new QPushButton(QStringLiteral("保存"), this)),
      Button_Exit(new QPushButton(QStringLiteral("退出"), this)), level_(level) {
    setObjectName(QStringLiteral("Fdjjf_set"));
    setWindowTitle(levelRateCaption(level));
    Edit_jfje->setValue(rate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(between(QStringLiteral("该等级消费"), Edit_jfje, QStringLiteral("元积一分"), this));
    layout->addLayout(buttons);
    for (QPushButton* b : {Button_Save, Button_Exit})
        b->setAutoDefault(false);
    connect(Edit_jfje, &QLineEdit::returnPressed, this, &TFdjjf_set::save);
    connect(Button_Save, &QPushButton::clicked, this, &TFdjjf_set::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TFdjjf_set::reject);
    Edit_jfje->selectAll();
    Edit_jfje->setFocus();
}

Currency TFdjjf_set::rate() const {
    return Edit_jfje->value();
}

void TFdjjf_set::save() {
    // When Exec_SQL fails, the dialog stays open with the value kept.
    if (!Exec_SQL(levelRateSql(level_, rate()))) return;
    accept();
}

} // namespace vs::client

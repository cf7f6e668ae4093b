/*
 * Edits the shop's points settings. openPointsSettings builds TFjfsz, calls load() and runs it
 * modally. load() reads the settings row, converts it with settingsFromRow and pushes it into the
 * widgets through showSettings. settings() reads the widgets back into an IntegralSettings. save()
 * executes saveSettingsSql, applies the same values to the running parameters and closes.
 * enableParts keeps each group's fields enabled only while that group's check box is ticked; it
 * runs on every toggle and after showSettings. The "设置积分" link opens TFdjjf over this dialog.
 */
#include "points/pointssettings.h"

#include "common/dataset.h"
#include "points/levelrates.h"
#include "points/settingsparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace pointssettings;
using namespace pointsform;

namespace {

WholeNumberEdit* wholeField(QWidget* parent) {
    auto* edit = new WholeNumberEdit(parent);
    edit->setMaximumWidth(100);
    return edit;
}

// Both dates start at today and keep that value if load() finds no row.
QDateEdit* dayPicker(QWidget* parent) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

TFjfsz::TFjfsz(QWidget* parent)
    : QDialog(parent), CheckBox_UseIntegral(new QCheckBox(QStringLiteral("启用消费商品积分"), this)),
      Panel_Rate(new QWidget(this)), Edit_Rate(moneyField(Panel_Rate)),
      RadioButton_Amount(new QRadioButton(QStringLiteral("按消费金额积分"), Panel_Rate)),
      RadioButton_Level(new QRadioButton(QStringLiteral("按会员等级积分"), Panel_Rate)),
      Link_Levels(new QPushButton(QStringLiteral("设置积分"), Panel_Rate)),
      CheckBox_Djq(new QCheckBox(QStringLiteral("代金券消费不参与积分"), this)),
      ComboBox_Formula(new QComboBox(this)),
      CheckBox_Diploid(new QCheckBox(QStringLiteral("启用双倍积分"), this)), Date_From(dayPicker(this)),
      Date_To(dayPicker(this)),
      CheckBox_Multilayer(new QCheckBox(QStringLiteral("启用会员多级积分(即金字塔模式积分)"), this)),
      Edit_Introducer(wholeField(this)), Edit_Rewards(wholeField(this)),
      CheckBox_UpdateGrade(new QCheckBox(QStringLiteral("兑换积分后不改变会员等级"), this)),
      Button_Save(new QPushButton(QStringLiteral("保存"), this)),
      Button_Exit(new QPushButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("Fjfsz"));
    setWindowTitle(QStringLiteral("积分设置"));
    // Item order is the stored value: index 0 is recharge, 1 is consumption and 2 is both,
    // matching PointRules::earnWhen.
    ComboBox_Formula->addItems(
        {QStringLiteral("储值时积分"), QStringLiteral("消费时积分"), QStringLiteral("储值消费都积分")});
    // The box is hidden but still filled by showSettings and read by settings(), so its stored
    // value is saved back unchanged.
    CheckBox_UpdateGrade->hide();

    auto* formula = new QHBoxLayout;
    formula->addWidget(new QLabel(QStringLiteral("积分方式："), this));
    formula->addWidget(ComboBox_Formula);
    formula->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formula);
    layout->addWidget(buildRatePart());
    layout->addWidget(buildDoublePart());
    layout->addWidget(buildPyramidPart());
    layout->addWidget(CheckBox_UpdateGrade);
    layout->addStretch();
    layout->addLayout(buttons);

    // Without autoDefault none of these buttons becomes the default, so Enter in a field does not
    // press save, exit or the link.
    for (QPushButton* b : {Button_Save, Button_Exit, Link_Levels})
        b->setAutoDefault(false);
    connect(CheckBox_UseIntegral, &QCheckBox::toggled, this, &TFjfsz::enableParts);
    connect(CheckBox_Diploid, &QCheckBox::toggled, this, &TFjfsz::enableParts);
    // Turning the pyramid mode on also puts the cursor in its first field.
    connect(CheckBox_Multilayer, &QCheckBox::toggled, this, [this](bool on) {
        enableParts();
        if (on) Edit_Introducer->setFocus();
    });
    connect(Link_Levels, &QPushButton::clicked, this, &TFjfsz::openLevelRates);
    connect(Button_Save, &QPushButton::clicked, this, &TFjfsz::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TFjfsz::reject);
    setMinimumWidth(480);
    // Every check box starts unchecked here, so every dependent part starts disabled until load()
    // sets the real state.
    enableParts();
}

QWidget* TFjfsz::buildRatePart() {
    auto* box = new QGroupBox(this);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(CheckBox_UseIntegral);
    // Disabling Panel_Rate disables the rate, both radio buttons and the link together.
    // CheckBox_Djq sits outside the panel and stays enabled.
    auto* panel = new QVBoxLayout(Panel_Rate);
    panel->setContentsMargins(20, 0, 0, 0);
    panel->addLayout(between(QStringLiteral("每消费"), Edit_Rate, QStringLiteral("元积1分"), Panel_Rate));
    auto* ratings = new QHBoxLayout;
    ratings->addWidget(RadioButton_Amount);
    ratings->addWidget(RadioButton_Level);
    Link_Levels->setFlat(true);
    Link_Levels->setCursor(Qt::PointingHandCursor);
    Link_Levels->setStyleSheet(QStringLiteral("color:#1a5fb4; text-decoration:underline;"));
    ratings->addWidget(Link_Levels);
    ratings->addStretch();
    panel->addLayout(ratings);
    layout->addWidget(Panel_Rate);
    layout->addWidget(CheckBox_Djq);
    // Amount is the default rating; showSettings replaces it when a row is loaded.
    RadioButton_Amount->setChecked(true);
    return box;
}

QWidget* TFjfsz::buildDoublePart() {
    auto* box = new QGroupBox(this);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(CheckBox_Diploid);
    auto* period = new QHBoxLayout;
    period->setContentsMargins(20, 0, 0, 0);
    period->addWidget(new QLabel(QStringLiteral("起始日期"), box));
    period->addWidget(Date_From);
    period->addWidget(new QLabel(QStringLiteral("至"), box));
    period->addWidget(Date_To);
    period->addStretch();
    layout->addLayout(period);
    return box;
}

QWidget* TFjfsz::buildPyramidPart() {
    auto* box = new QGroupBox(this);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(CheckBox_Multilayer);
    auto* introducer =
        between(QStringLiteral("每当会员积"), Edit_Introducer, QStringLiteral("分时介绍人积1分"), box);
    introducer->setContentsMargins(20, 0, 0, 0);
    layout->addLayout(introducer);
    auto* rewards =
        between(QStringLiteral("每推荐一名会员一次性奖"), Edit_Rewards, QStringLiteral("分"), box);
    rewards->setContentsMargins(20, 0, 0, 0);
    layout->addLayout(rewards);
    return box;
}

void TFjfsz::enableParts() {
    Panel_Rate->setEnabled(CheckBox_UseIntegral->isChecked());
    Date_From->setEnabled(CheckBox_Diploid->isChecked());
    Date_To->setEnabled(CheckBox_Diploid->isChecked());
    Edit_Introducer->setEnabled(CheckBox_Multilayer->isChecked());
    Edit_Rewards->setEnabled(CheckBox_Multilayer->isChecked());
}

void TFjfsz::load() {
    DataSet row;
    // If the query fails the screen keeps its defaults: everything off, today's dates and rating
    // by amount.
    if (!Select_SQL(settingsQuery(), row)) return;
    showSettings(settingsFromRow(row, QDate::currentDate()));
}

void TFjfsz::showSettings(const IntegralSettings& s) {
    CheckBox_UseIntegral->setChecked(s.useIntegral);
    Edit_Rate->setValue(s.rate);
    CheckBox_Multilayer->setChecked(s.multilayer);
    Edit_Introducer->setValue(s.introducer);
    Edit_Rewards->setValue(s.rewards);
    CheckBox_Diploid->setChecked(s.diploid);
    Date_From->setDate(s.from);
    Date_To->setDate(s.to);
    // A formula outside 0 to 2, such as -1 or 3, shows as 1, "消费时积分".
    ComboBox_Formula->setCurrentIndex(s.formula >= 0 && s.formula <= 2 ? s.formula : 1);
    CheckBox_UpdateGrade->setChecked(s.updateGrade);
    (s.mod == 1 ? RadioButton_Amount : RadioButton_Level)->setChecked(true);
    CheckBox_Djq->setChecked(s.voucherEarnsNone);
    // setChecked emits toggled only on a change, so a loaded state equal to the default would not
    // trigger enableParts; this call covers that case.
    enableParts();
}

IntegralSettings TFjfsz::settings() const {
    IntegralSettings s;
    s.formula = ComboBox_Formula->currentIndex();
    s.useIntegral = CheckBox_UseIntegral->isChecked();
    // A disabled feature saves 0 for its numbers, while the double-points dates are saved whatever
    // the check box says.
    s.rate = s.useIntegral ? Edit_Rate->value() : Currency();
    // settings() only ever produces mod 1 or 2.
    s.mod = RadioButton_Amount->isChecked() ? 1 : 2;
    s.voucherEarnsNone = CheckBox_Djq->isChecked();
    s.diploid = CheckBox_Diploid->isChecked();
    s.from = Date_From->date();
    s.to = Date_To->date();
    s.multilayer = CheckBox_Multilayer->isChecked();
    s.introducer = s.multilayer ? Edit_Introducer->value() : 0;
    s.rewards = s.multilayer ? Edit_Rewards->value() : 0;
    s.updateGrade = CheckBox_UpdateGrade->isChecked();
    return s;
}

void TFjfsz::save() {
    const IntegralSettings s = settings();
    // The gateway reports a failed statement itself; the screen goes on as after a save.
    Exec_SQL(saveSettingsSql(s));
    applyToParameters(s, QDate::currentDate());
    ui::MessageBox::notice(this, kSaved);
    accept();
}

void TFjfsz::openLevelRates() {
    // The level dialog runs modally on the stack; this screen's own fields are not reloaded
    // afterwards.
    TFdjjf levels(this);
    ui::Modal::exec(levels);
}

void openPointsSettings(QWidget* parent) {
    TFjfsz screen(parent);
    // load() runs before exec so the dialog opens showing the stored settings.
    screen.load();
    ui::Modal::exec(screen);
}

} // namespace vs::client

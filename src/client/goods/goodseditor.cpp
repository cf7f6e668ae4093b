/*
 * Runs the goods editor dialog, which is used both to add goods and to change an existing goods
 * row. The constructor lays out the top fields and four group boxes. startAdding or startEditing
 * must then prepare the fields; the enabled state of the code field is what marks the dialog as
 * adding. The kind radio buttons, through applyKind, decide which boxes show and which price and
 * stock fields take input. save() reads the widgets into a GoodsForm, runs checkGoods and the
 * zero-cost question, and sends the packet to the server. It then either closes or clears the form
 * for the next goods. openGoodsEditor wraps the whole sequence in one modal call.
 */
#include "goods/goodseditor.h"

#include "goods/goodsformparts.h"
#include "goods/goodssorts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/rights.h"
#include "shell/workstation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace goods;
using namespace goodsform;

namespace {

// Keys in the second system settings file that remember the auto-numbering tick and the
// continue-after-save tick between sessions.
const QString kSettingsSection = QStringLiteral("spxx");
const QString kAutoIdKey = QStringLiteral("auto_id");
const QString kContinueKey = QStringLiteral("sp_next");

// A narrow whole-number field, used for the points and purchase-limit entries.
WholeNumberEdit* integerEdit(QWidget* parent) {
    auto* e = new WholeNumberEdit(parent);
    e->setMaximumWidth(70);
    return e;
}

} // namespace

TFsp::TFsp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fsp"));
    setWindowTitle(QStringLiteral("添加商品"));
    priceBox = buildPriceBox();
    timingBox = buildTimingBox();
    otherBox = buildOtherBox();
    openingBox = buildOpeningBox();
    saveButton = new QPushButton(QStringLiteral("保存(F5)"), this);
    closeButton = new QPushButton(QStringLiteral("退出(F4)"), this);
    continueBox = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    // With auto-default off, Enter in a field never presses 保存 or 退出; eventFilter decides what
    // Enter does.
    for (QPushButton* b : {saveButton, closeButton})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(continueBox);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    layout->addWidget(priceBox);
    layout->addWidget(timingBox);
    layout->addWidget(otherBox);
    layout->addWidget(openingBox);
    layout->addStretch();
    layout->addLayout(buttons);

    // Must exist before connectOptions, which connects the sort button and the panel's signals to
    // it.
    sortPanel = new SortListPanel(this);
    connectOptions();
    fillSortPicker(sortPicker, false);
    Load_Unit(unitPicker);
    // Applies the default kind, 库存商品, so that the boxes' visibility is right before any start
    // call. The code field is still enabled here, so the opening box shows.
    applyKind();
    resize(640, 600);
}

QWidget* TFsp::buildTop() {
    auto* top = new QWidget(this);
    sortPicker = new QComboBox(top);
    sortButton = new QPushButton(QStringLiteral("添加修改商品类别"), top);
    sortButton->setAutoDefault(false);
    codeEdit = new QLineEdit(top);
    codeEdit->setMaxLength(50);
    autoCode = new QCheckBox(QStringLiteral("自动编号"), top);
    // The button ids 0..2 are cast straight to Kind in kind(), and startEditing indexes
    // kindButtons by Kind, so this order must match Kind.
    const char* kinds[] = {"库存商品", "服务类不计库存", "计时商品"};
    auto* kindGroup = new QButtonGroup(top);
    for (int i = 0; i < 3; ++i) {
        kindButtons[i] = new QRadioButton(QString::fromUtf8(kinds[i]), top);
        kindGroup->addButton(kindButtons[i], i);
    }
    kindButtons[0]->setChecked(true);
    nameEdit = new QLineEdit(top);
    nameEdit->setMaxLength(200);
    unitPicker = new QComboBox(top);
    unitPicker->setEditable(true);
    barcodeEdit = new QLineEdit(top);
    barcodeEdit->setMaxLength(50);
    remarkEdit = new QLineEdit(top);
    remarkEdit->setMaxLength(200);

    auto* g = new QGridLayout(top);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(label(QStringLiteral("商品类别："), top), 0, 0);
    g->addWidget(sortPicker, 0, 1);
    g->addWidget(sortButton, 0, 2);
    g->addWidget(label(QStringLiteral("商品编号："), top), 1, 0);
    g->addWidget(codeEdit, 1, 1);
    g->addWidget(autoCode, 1, 2);
    auto* kindRow = new QHBoxLayout;
    for (QRadioButton* b : kindButtons)
        kindRow->addWidget(b);
    kindRow->addStretch();
    g->addWidget(label(QStringLiteral("商品种类："), top), 2, 0);
    g->addLayout(kindRow, 2, 1, 1, 2);
    g->addWidget(label(QStringLiteral("商品名称："), top), 3, 0);
    g->addWidget(nameEdit, 3, 1, 1, 2);
    g->addWidget(label(QStringLiteral("商品单位："), top), 4, 0);
    g->addWidget(unitPicker, 4, 1);
    g->addWidget(label(QStringLiteral("商品条码："), top), 5, 0);
    g->addWidget(barcodeEdit, 5, 1, 1, 2);
    g->addWidget(label(QStringLiteral("备注："), top), 6, 0);
    g->addWidget(remarkEdit, 6, 1, 1, 2);
    g->setColumnStretch(1, 1);
    return top;
}

QGroupBox* TFsp::buildPriceBox() {
    auto* box = new QGroupBox(QStringLiteral("商品价格设置"), this);
    purchaseEdit = numberEdit(box);
    saleEdit = numberEdit(box);
    discountEdit = numberEdit(box, QStringLiteral("1.00"));
    specialBox = new QCheckBox(QStringLiteral("启用特价销售"), box);
    specialEdit = numberEdit(box, QStringLiteral("1.00"));
    firstDay = dayEdit(box);
    lastDay = dayEdit(box);
    auto* g = new QGridLayout(box);
    g->addWidget(label(QStringLiteral("进货价格："), box), 0, 0);
    g->addWidget(purchaseEdit, 0, 1);
    g->addWidget(label(QStringLiteral("销售价格："), box), 0, 2);
    g->addWidget(saleEdit, 0, 3);
    g->addWidget(label(QStringLiteral("销售折扣："), box), 0, 4);
    g->addWidget(discountEdit, 0, 5);
    g->addWidget(specialBox, 1, 0, 1, 2);
    g->addWidget(label(QStringLiteral("特价："), box), 1, 2);
    g->addWidget(specialEdit, 1, 3);
    auto* dates = new QHBoxLayout;
    dates->addWidget(label(QStringLiteral("执行时间："), box));
    dates->addWidget(firstDay);
    dates->addWidget(label(QStringLiteral("至"), box));
    dates->addWidget(lastDay);
    dates->addStretch();
    g->addLayout(dates, 2, 0, 1, 6);
    auto* note = label(
        QStringLiteral("说明：在销售的时候销售折扣与会员折扣相比较，使用最低的那个折扣。如果是特价商品则所\n"
                       "有的会员及散客都按特价金额销售。启用特价销售需要重启软件才能生效。"),
        box);
    note->setStyleSheet(QStringLiteral("color: #0000a0"));
    g->addWidget(note, 3, 0, 1, 6);
    return box;
}

QGroupBox* TFsp::buildTimingBox() {
    auto* box = new QGroupBox(QStringLiteral("计时设置"), this);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 4; ++i) {
        // Ids 0..3 are what roundingRule() returns and what startEditing selects from Jssp_Zt; the
        // caption of the rate label depends on the rule.
        ruleButtons[i] = new QRadioButton(roundingCaptions().at(i), box);
        group->addButton(ruleButtons[i], i);
        layout->addWidget(ruleButtons[i]);
    }
    ruleButtons[0]->setChecked(true);
    rateLabel = label(rateCaption(0), box);
    rateEdit = numberEdit(box);
    auto* rate = new QHBoxLayout;
    rate->addWidget(rateLabel);
    rate->addWidget(rateEdit);
    rate->addWidget(label(QStringLiteral("元"), box));
    rate->addStretch();
    layout->addLayout(rate);
    // idClicked fires only on a user click, which is why startEditing sets the caption itself
    // after checking a rule.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { rateLabel->setText(rateCaption(id)); });
    return box;
}

QGroupBox* TFsp::buildOtherBox() {
    auto* box = new QGroupBox(QStringLiteral("其它设置"), this);
    pointsBox = new QCheckBox(QStringLiteral("启用特殊商品积分"), box);
    pointsEdit = integerEdit(box);
    exchangeBox = new QCheckBox(QStringLiteral("该商品可用积分兑换"), box);
    exchangeEdit = integerEdit(box);
    periodPicker = new QComboBox(box);
    periodPicker->addItems(periodCaptions());
    limitEdit = integerEdit(box);
    auto* g = new QGridLayout(box);
    // Each row is one horizontal line in column 0 of the grid, ending in a stretch so that its
    // widgets stay at the left.
    auto row = [&](int r, std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        g->addLayout(line, r, 0);
    };
    row(0, {pointsBox, label(QStringLiteral("消费一件该商品积"), box), pointsEdit,
            label(QStringLiteral("分"), box),
            label(QStringLiteral("特殊商品的销售金额不再参\n与按金额积分。"), box)});
    row(1, {exchangeBox, label(QStringLiteral("兑换一件该商品需"), box), exchangeEdit,
            label(QStringLiteral("分"), box)});
    row(2,
        {label(QStringLiteral("该商品每个会员"), box), periodPicker, label(QStringLiteral("限制购买"), box),
         limitEdit, label(QStringLiteral("件"), box), label(QStringLiteral("0为不限制。"), box)});
    return box;
}

QGroupBox* TFsp::buildOpeningBox() {
    auto* box = new QGroupBox(QStringLiteral("期初建帐"), this);
    quantityEdit = new QuantityEdit(box);
    quantityEdit->setMaximumWidth(110);
    costEdit = numberEdit(box);
    auto* line = new QHBoxLayout(box);
    line->addWidget(label(QStringLiteral("库存数量："), box));
    line->addWidget(quantityEdit);
    line->addWidget(label(QStringLiteral("成本价："), box));
    line->addWidget(costEdit);
    line->addStretch();
    return box;
}

void TFsp::connectOptions() {
    // The dependent widgets start disabled and then follow the box's ticked state. The widgets are
    // copied into a QList because the initializer_list lives only for this call, while the lambda
    // lives as long as the connection.
    auto enableWith = [this](QCheckBox* box, std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            w->setEnabled(false);
        const QList<QWidget*> list(widgets);
        connect(box, &QCheckBox::toggled, this, [list](bool on) {
            for (QWidget* w : list)
                w->setEnabled(on);
        });
    };
    enableWith(specialBox, {specialEdit, firstDay, lastDay});
    enableWith(pointsBox, {pointsEdit});
    enableWith(exchangeBox, {exchangeEdit});
    for (QRadioButton* b : kindButtons)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) applyKind();
        });
    connect(autoCode, &QCheckBox::clicked, this, &TFsp::autoCodeClicked);
    // The continue tick is written to the settings as soon as it is clicked, not when the goods
    // are saved.
    connect(continueBox, &QCheckBox::clicked, this,
            [](bool on) { sysSetupIni2().writeBool(kSettingsSection, kContinueKey, on); });
    connect(sortButton, &QPushButton::clicked, sortPanel, &SortListPanel::open);
    // After the sort panel saves, the picker is refilled from the new list and the list is passed
    // on through sortsChanged to whoever opened the editor.
    connect(sortPanel, &SortListPanel::sortsSaved, this, [this](const QStringList& sorts) {
        fillSortPicker(sortPicker, sorts, false);
        emit sortsChanged(sorts);
    });
    // Closing the sort panel this way rejects the whole editor.
    connect(sortPanel, &SortListPanel::closeRequested, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &TFsp::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Only these fields get the Enter handling in eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{codeEdit, nameEdit, unitPicker, barcodeEdit, remarkEdit,
                                                      purchaseEdit, saleEdit, discountEdit, costEdit})
        w->installEventFilter(this);
}

// Returns the kind of the checked button, or Stock if none is checked.
Kind TFsp::kind() const {
    for (int i = 0; i < 3; ++i)
        if (kindButtons[i]->isChecked()) return Kind(i);
    return Kind::Stock;
}

int TFsp::roundingRule() const {
    for (int i = 0; i < 4; ++i)
        if (ruleButtons[i]->isChecked()) return i;
    return 0;
}

// Only stock goods have a purchase price, opening quantity and cost. For other kinds these fields
// are disabled, and the quantity and cost are zeroed so that the form sends zeros. Timed goods
// hide the price, other-settings and opening boxes and show the timing box instead. The opening
// box also needs adding(), so an edited stock item never shows it.
void TFsp::applyKind() {
    const Kind k = kind();
    const bool stock = k == Kind::Stock;
    const bool timed = k == Kind::Timed;
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{purchaseEdit, quantityEdit, costEdit})
        e->setEnabled(stock);
    if (!stock) {
        quantityEdit->setText(QStringLiteral("0.000"));
        costEdit->setText(QStringLiteral("0.00"));
    }
    if (timed) purchaseEdit->setText(QStringLiteral("0.00"));
    priceBox->setVisible(!timed);
    otherBox->setVisible(!timed);
    openingBox->setVisible(!timed && adding());
    timingBox->setVisible(timed);
}

// Adding and editing are told apart only by whether the code field is enabled, which startAdding
// turns on and startEditing turns off.
bool TFsp::adding() const {
    return codeEdit->isEnabled();
}

// Queries the largest auto code and writes the next code into the field; an empty result gives
// nextGoodsCode a null QVariant. If the query fails, the field is left as it was.
void TFsp::fetchAutoCode() {
    DataSet ds;
    if (!Select_SQL(largestAutoCodeSql(), ds)) return;
    codeEdit->setText(nextGoodsCode(ds.isEmpty() ? QVariant() : ds.value(0, 0)));
}

// Stores the tick at once. Ticking fetches a code; unticking sends the focus to the code field for
// typing.
void TFsp::autoCodeClicked(bool ticked) {
    sysSetupIni2().writeBool(kSettingsSection, kAutoIdKey, ticked);
    if (ticked)
        fetchAutoCode();
    else
        codeEdit->setFocus();
}

// Unlocks the code field, so adding() turns true, and resets the pickers and dates. Both ticks are
// restored from the settings, with auto-numbering off and continue on by default. applyKind runs
// last so the opening box follows the new mode.
void TFsp::startAdding() {
    setWindowTitle(QStringLiteral("添加商品"));
    codeEdit->setEnabled(true);
    autoCode->setEnabled(true);
    sortPicker->setCurrentIndex(0);
    unitPicker->setCurrentIndex(0);
    firstDay->setDate(QDate::currentDate());
    lastDay->setDate(QDate::currentDate());
    const IniFile ini = sysSetupIni2();
    autoCode->setChecked(ini.readBool(kSettingsSection, kAutoIdKey, false));
    continueBox->setChecked(ini.readBool(kSettingsSection, kContinueKey, true));
    continueBox->setVisible(true);
    if (autoCode->isChecked()) fetchAutoCode();
    applyKind();
}

// Fills every field from the goods row. The code is shown but locked, which makes adding() false,
// so applyKind hides the opening box.
void TFsp::startEditing(DataSet& g) {
    setWindowTitle(QStringLiteral("修改商品"));
    codeEdit->setText(g.field(u"G_id").asString());
    codeEdit->setEnabled(false);
    autoCode->setChecked(false);
    autoCode->setEnabled(false);
    // A sort that is not in the picker falls back to the first entry.
    const int sort = sortPicker->findText(g.field(u"G_Sort").asString());
    sortPicker->setCurrentIndex(sort >= 0 ? sort : 0);
    nameEdit->setText(g.field(u"G_Name").asString());
    unitPicker->setEditText(g.field(u"G_Unit").asString());
    barcodeEdit->setText(g.field(u"G_TM").asString());
    remarkEdit->setText(g.field(u"G_Bz").asString());
    kindButtons[int(kindFromState(g.field(u"Stock_State").asInteger()))]->setChecked(true);
    purchaseEdit->setText(moneyText(g.field(u"P_Price").asCurrency()));
    saleEdit->setText(moneyText(g.field(u"S_Price").asCurrency()));
    discountEdit->setText(moneyText(g.field(u"S_Rebate").asCurrency()));
    const bool special = g.field(u"Price_State").asBoolean();
    specialBox->setChecked(special);
    // The special price and dates are loaded only when special pricing is on; otherwise the price
    // is zero and both dates are today.
    specialEdit->setText(moneyText(special ? g.field(u"Special_offer").asCurrency() : Currency()));
    const auto day = [&](const char16_t* name) {
        const QDate d = QDate::fromString(g.field(name).asString(), QStringLiteral("yyyy-MM-dd"));
        // A date that is missing or does not match yyyy-MM-dd becomes today.
        return special && d.isValid() ? d : QDate::currentDate();
    };
    firstDay->setDate(day(u"Date_Time1"));
    lastDay->setDate(day(u"Date_Time2"));
    pointsBox->setChecked(g.field(u"Special_Goods").asBoolean());
    if (pointsBox->isChecked()) pointsEdit->setText(QString::number(g.field(u"G_Integral").asInteger()));
    exchangeBox->setChecked(g.field(u"Exchange_State").asBoolean());
    if (exchangeBox->isChecked()) exchangeEdit->setText(QString::number(g.field(u"E_Integral").asInteger()));
    // Stored indices are clamped to 0..3, so a stored 7 selects index 3 and a negative value
    // selects 0.
    periodPicker->setCurrentIndex(qBound(0, g.field(u"Xzzt").asInteger(), 3));
    limitEdit->setText(QString::number(g.field(u"Xzsl").asInteger()));
    const int rule = qBound(0, g.field(u"Jssp_Zt").asInteger(), 3);
    ruleButtons[rule]->setChecked(true);
    // Needed because setChecked does not emit idClicked, so the caption lambda does not run.
    rateLabel->setText(rateCaption(rule));
    rateEdit->setText(moneyText(g.field(u"Jssp_Je").asCurrency()));
    // Continuing after save applies to adding only, so it is hidden and cleared here.
    continueBox->setVisible(false);
    continueBox->setChecked(false);
    applyKind();
}

// Reads every widget into a GoodsForm; save() catches any std::invalid_argument thrown while the
// fields are read.
GoodsForm TFsp::form() const {
    GoodsForm f;
    f.adding = adding();
    f.sort = sortPicker->currentText();
    f.code = codeEdit->text();
    f.name = nameEdit->text();
    f.unit = unitPicker->currentText();
    f.barcode = barcodeEdit->text();
    f.remark = remarkEdit->text();
    f.kind = kind();
    f.purchasePrice = fieldMoney(purchaseEdit->text());
    f.salePrice = fieldMoney(saleEdit->text());
    f.discount = fieldMoney(discountEdit->text());
    f.special = specialBox->isChecked();
    f.specialPrice = fieldMoney(specialEdit->text());
    f.firstDay = firstDay->date();
    f.lastDay = lastDay->date();
    f.specialPoints = pointsBox->isChecked();
    f.pointsPerUnit = fieldInteger(pointsEdit->text());
    f.exchangeable = exchangeBox->isChecked();
    f.exchangePoints = fieldInteger(exchangeEdit->text());
    f.limitPeriod = periodPicker->currentIndex();
    f.limitCount = fieldInteger(limitEdit->text());
    f.roundingRule = roundingRule();
    f.rate = fieldMoney(rateEdit->text());
    // isHidden reflects the flag that applyKind set, and is correct even before the dialog is on
    // screen, when isVisible would be false.
    f.openingShown = !openingBox->isHidden();
    f.openingQuantity = fieldMoney(quantityEdit->text());
    f.costPrice = fieldMoney(costEdit->text());
    return f;
}

// Puts the focus on the widget for the field that a failed check or the zero-cost question names;
// for the special-price dates it is the first date.
void TFsp::focusField(Field field) {
    switch (field) {
    case Field::Sort:
        sortPicker->setFocus();
        break;
    case Field::Code:
        codeEdit->setFocus();
        break;
    case Field::Name:
        nameEdit->setFocus();
        break;
    case Field::Discount:
        discountEdit->setFocus();
        break;
    case Field::SpecialDates:
        firstDay->setFocus();
        break;
    case Field::CostPrice:
        costEdit->setFocus();
        break;
    }
}

// Works in this order: read the form, check it, ask the zero-cost question, send it. Each failure
// returns false and leaves the dialog open. After a successful send the trimmed code is kept, so
// openGoodsEditor still reports success if the editor is later left through 退出. Editing, or adding
// without 保存后继续添加, closes the dialog; otherwise the form is cleared for the next goods.
bool TFsp::save() {
    GoodsForm f;
    try {
        f = form();
    } catch (const std::invalid_argument& e) {
        showLocalError(e);
        return false;
    }
    if (const auto failure = checkGoods(f)) {
        ui::MessageBox::notice(this, failure->message);
        focusField(failure->field);
        return false;
    }
    // Declining the question returns to the cost field without saving.
    if (asksZeroCost(f) && !ui::MessageBox::question(this, QString::fromUtf8(kZeroCostQuestion))) {
        focusField(Field::CostPrice);
        return false;
    }
    if (!sendGoods(f)) return false;
    savedCode_ = f.code.trimmed();
    if (!f.adding || !continueBox->isChecked()) {
        accept();
        return true;
    }
    clearForNext();
    return true;
}

// The wait cursor is restored before the results are looked at, so both failure returns leave it
// restored. A non-empty unit is added to the unit list before the goods are sent. guardedCall
// returning false means the call itself failed; a non-zero iRet is shown as the server's refusal.
bool TFsp::sendGoods(const GoodsForm& f) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!f.unit.isEmpty()) addGoodsUnit(f.unit);
    const RemoteVariant packet(goodsPacket(f, Czy, Chain_Name));
    const bool called =
        guardedCall([&](TServerMethods1Client& s) { return s.Update_Good(Result_Str, packet); });
    QApplication::restoreOverrideCursor();
    if (!called) return false;
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    return true;
}

// Clears the per-goods fields but keeps the sort, unit, kind and both ticks. Cost is reset to
// 1.00, while the prices go to 0.00. A fresh code is fetched when auto-numbering is on.
void TFsp::clearForNext() {
    for (QLineEdit* e : {nameEdit, barcodeEdit, remarkEdit})
        e->clear();
    for (QLineEdit* e : {purchaseEdit, saleEdit, specialEdit})
        e->setText(QStringLiteral("0.00"));
    discountEdit->setText(QStringLiteral("1.00"));
    pointsEdit->setText(QStringLiteral("0"));
    exchangeEdit->setText(QStringLiteral("0"));
    quantityEdit->setText(QStringLiteral("0.000"));
    costEdit->setText(QStringLiteral("1.00"));
    for (QCheckBox* b : {specialBox, pointsBox, exchangeBox})
        b->setChecked(false);
    firstDay->setDate(QDate::currentDate());
    lastDay->setDate(QDate::currentDate());
    if (autoCode->isChecked()) fetchAutoCode();
    codeEdit->setFocus();
}

// The Enter order through the filtered fields; the purchase price is skipped while it is disabled,
// that is, for any kind other than stock. Fields that are not listed return null, and Enter on
// them falls through to QDialog.
QWidget* TFsp::nextAfter(QWidget* field) const {
    if (field == codeEdit) return nameEdit;
    if (field == nameEdit) return unitPicker;
    if (field == unitPicker) return barcodeEdit;
    if (field == barcodeEdit) return remarkEdit;
    if (field == remarkEdit) return purchaseEdit->isEnabled() ? purchaseEdit : saleEdit;
    if (field == purchaseEdit) return saleEdit;
    if (field == saleEdit) return discountEdit;
    if (field == discountEdit) return saveButton;
    return nullptr;
}

// Enter in the cost field saves; in the other filtered fields it moves on through nextAfter. Other
// keys and events pass on unchanged.
bool TFsp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == costEdit) {
                save();
                return true;
            }
            if (QWidget* next = nextAfter(qobject_cast<QWidget*>(watched))) {
                next->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// F5 and F4 match the button captions; these keys arrive here only when the focused widget leaves
// them unhandled.
void TFsp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        save();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Opens the editor modally, editing *g when g is given and adding otherwise. It counts as saved if
// the editor was accepted or any goods were saved during the session. For example, if two goods
// are added with continue on and the editor is left through 退出, exec is rejected but the second
// code is returned, and the result is true.
bool openGoodsEditor(QWidget* parent, DataSet* g, QString* savedCode,
                     const std::function<void(const QStringList&)>& sortsChanged) {
    TFsp editor(parent);
    if (sortsChanged) QObject::connect(&editor, &TFsp::sortsChanged, &editor, sortsChanged);
    if (g)
        editor.startEditing(*g);
    else
        editor.startAdding();
    // With "保存后继续添加" the editor is left by "退出" after goods were saved.
    const bool saved = ui::Modal::exec(editor) == QDialog::Accepted || !editor.savedCode().isEmpty();
    if (saved && savedCode) *savedCode = editor.savedCode();
    return saved;
}

} // namespace vs::client

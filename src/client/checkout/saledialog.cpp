// TF_C_Consume: the sale dialog of the checkout screen.

#include "saledialog.h"

#include "checkout/cashpayment.h"
#include "checkout/customerdisplay.h"
#include "checkout/pointspayment.h"
#include "checkout/salelineedit.h"
#include "checkout/unionpayment.h"
#include "shell/datagrid/datagrid.h"
#include "shell/fields/numberedits.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/rightcheck.h"
#include "shell/rights.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"
#include "sms/notices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vs::client {

using namespace sale;

namespace {

const QString kMoney = QStringLiteral("0.00");
// The section and key under which the receipt checkbox is kept between sales: prepare reads them
// and every click on the checkbox writes them.
const QString kSection = QStringLiteral("F_C_Consume");
const QString kPrintKey = QStringLiteral("CheckBox1");

using ui::isEnter;

// The dialog's buttons stand at least 30 pixels high.
QPushButton* plainButton(const QString& text, QWidget* parent) {
    return ui::plainButton(text, parent, QSize(0, 30));
}

// Turns the view strings into the owned QStrings that GridColumn holds. The fourth field is true
// here, while hiddenSum passes false for its columns that are not shown.
GridColumn column(QStringView field, QStringView title, int width, const QString& format = {},
                  FooterKind footer = FooterKind::None) {
    return {field.toString(), title.toString(), width, true, {}, format, footer};
}

// A menu item of a line grid (the grids' context menus hold only these).
void addGridMenu(QWidget* grid, const QString& caption, const std::function<void()>& run) {
    // The action is parented to the grid, so it goes away with it. With ActionsContextMenu, the
    // right-click menu lists the grid's actions in the order they were added, so Grid_Xfxx shows
    // 修改 before 删除.
    auto* action = new QAction(caption, grid);
    QObject::connect(action, &QAction::triggered, grid, run);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(action);
}

// The per-line points and special totals: summed for the points, not shown.
GridColumn hiddenSum(QStringView field, QStringView title, const QString& format) {
    return {field.toString(), title.toString(), 60, false, {}, format, FooterKind::Sum};
}

QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: #1a5276; font-weight: bold;"));
    l->setMinimumWidth(90);
    return l;
}

// The printed-receipt switch is shown only while receipts are printed at all.
bool receiptsPrinted() {
    // This reads through sysSetupIni2, while the checkbox's own checked state is kept through
    // sysSetupIni.
    return sysSetupIni2().readBool(QStringLiteral("printer"), QStringLiteral("qydyj_YN"), false);
}

int amountDecimals() {
    // The same decimals are used to work out the due amount and to format it in Edit_Amount, so
    // the two agree.
    return settledAmountDecimals(Decimal_Digits);
}

// The selectors match object names, so each widget named below gets its styling only after its
// setObjectName call with that exact name.
const char* const kStyle = R"(
QGroupBox { font-weight: bold; border: 1px solid #c8d1dc; border-radius: 6px; margin-top: 10px; padding: 8px 6px 6px 6px; background: #fbfcfd; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #2c3e50; }
QLineEdit#Edit_Amount { font-size: 30pt; font-weight: bold; color: #f7dc6f; background: #1b2631; border: 2px solid #1b2631; border-radius: 6px; padding: 4px 10px; }
QLabel#Label_Points { font-size: 13pt; font-weight: bold; color: #b9770e; }
QPushButton#Button_Settle { font-size: 13pt; font-weight: bold; color: white; background: #1e8449; border: 1px solid #196f3d; border-radius: 5px; padding: 8px 14px; min-height: 34px; }
QPushButton#Button_Settle:hover { background: #239b56; }
QPushButton#Button_Close { font-size: 12pt; padding: 8px 14px; min-height: 34px; }
QFrame#Panel_Picker { background: #fdfefe; border: 2px solid #2e86c1; border-radius: 6px; }
QGroupBox#Box_Options QRadioButton { font-size: 11pt; padding: 5px; }
)";

} // namespace

// Grid_Goods, Edit_Quantity and the picker buttons take Panel_Picker as their parent, so
// Panel_Picker must be initialized before them. Initializers run in member declaration order.
// member_ refers to the caller's CheckoutMember, and prepare writes to it.
TF_C_Consume::TF_C_Consume(CheckoutMember& member, SaleMode mode, QWidget* parent)
    : QDialog(parent), Label_hykh(valueLabel(this)), Label_hyxm(valueLabel(this)),
      Label_hyjf(valueLabel(this)), Label_dzl(valueLabel(this)), Label_knje(valueLabel(this)),
      Label_ljxf(valueLabel(this)), Edit_Search(new QLineEdit(this)),
      Button_Search(plainButton(QStringLiteral("查询"), this)),
      Button_Modify(plainButton(QStringLiteral("修改"), this)),
      Button_Delete(plainButton(QStringLiteral("删除"), this)), PageControl1(new QTabWidget(this)),
      Grid_Xfxx(new DataGrid(this)), Grid_Jssp(new DataGrid(this)), Panel_Picker(new QFrame(this)),
      Grid_Goods(new DataGrid(Panel_Picker)), Edit_Quantity(new QuantityEdit(Panel_Picker)),
      Button_PickOK(plainButton(QStringLiteral("确定"), Panel_Picker)),
      Button_PickCancel(plainButton(QStringLiteral("取消"), Panel_Picker)), Edit_Amount(new MoneyEdit(this)),
      Edit_PerPoint(new MoneyEdit(this)), Label_Points(new QLabel(this)), Edit_Note(new QLineEdit(this)),
      Box_Options(new QGroupBox(QStringLiteral("收费情况(F8)"), this)),
      CheckBox_Print(new QCheckBox(QStringLiteral("保存后打印小票"), this)),
      Button_Settle(plainButton(QStringLiteral("收费确定(F5)"), this)),
      Button_Close(plainButton(QStringLiteral("关闭返回(F4)"), this)), member_(member), mode_(mode),
      ordinary_(emptyOrdinaryLines()), timed_(emptyTimedLines()) {
    // The object name is also the key passed to restoreGridLayouts and saveGridLayouts, so it must
    // be set before the layouts are restored.
    setObjectName(QStringLiteral("F_C_Consume"));
    setWindowTitle(mode == SaleMode::Return ? QStringLiteral("会员退货") : QStringLiteral("会员消费"));
    setStyleSheet(QString::fromUtf8(kStyle));
    fitToScreen();

    auto* body = new QHBoxLayout;
    body->addWidget(buildGoodsBlock(), 1);
    body->addWidget(buildSettleBlock());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildMemberBlock());
    layout->addLayout(body, 1);
    // buildPicker reparents the picker into goodsArea_, which buildGoodsBlock creates. The panel
    // is not added to any layout: it floats over the tabs at the geometry placePicker gives it.
    buildPicker(goodsArea_);

    // Layouts are restored before prepare. prepare fills the member labels, the options and the
    // per-point value, and ends with updateAmount.
    SetDBGrid(this);
    restoreGridLayouts(this, objectName());
    PageControl1->setCurrentIndex(0);
    prepare();
    // leavePicker hides the picker when focus moves to another widget of this dialog.
    connect(qApp, &QApplication::focusChanged, this, &TF_C_Consume::leavePicker);
    focusSearch();
}

TF_C_Consume::~TF_C_Consume() = default;

QWidget* TF_C_Consume::buildMemberBlock() {
    auto* box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* row = new QHBoxLayout(box);
    const QList<std::pair<QString, QLabel*>> pairs = {
        {QStringLiteral("会员卡号："), Label_hykh}, {QStringLiteral("会员姓名："), Label_hyxm},
        {QStringLiteral("会员积分："), Label_hyjf}, {QStringLiteral("折扣率："), Label_dzl},
        {QStringLiteral("卡内余额："), Label_knje}, {QStringLiteral("累计消费："), Label_ljxf},
    };
    for (const auto& [caption, label] : pairs) {
        row->addWidget(new QLabel(caption, box));
        row->addWidget(label);
        row->addSpacing(12);
    }
    row->addStretch();
    return box;
}

QWidget* TF_C_Consume::buildGoodsBlock() {
    auto* box = new QGroupBox(QStringLiteral("添加商品信息"), this);
    Edit_Search->setObjectName(QStringLiteral("Edit_Search"));
    Edit_Search->setPlaceholderText(QStringLiteral("可以使用商品编号、商品名称或名称简码进行模糊查询。"));
    Edit_Search->setToolTip(Edit_Search->placeholderText());
    Edit_Search->setMinimumHeight(30);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("输入商品编号或名称(F2)："), box));
    search->addWidget(Edit_Search, 1);
    for (QPushButton* b : {Button_Search, Button_Modify, Button_Delete})
        search->addWidget(b);

    Grid_Xfxx->setObjectName(QStringLiteral("DBGridEh1"));
    const QString quantity = QStringLiteral("0.000");
    // Ordinary quantities show three decimals. The timed grid's quantity column uses the money
    // format.
    Grid_Xfxx->setColumns({
        recordCountCaption(QStringLiteral("G_id"), QStringLiteral("商品编号"), 100),
        column(u"g_name", u"商品名称", 250, {}, FooterKind::Count),
        column(u"G_Unit", u"单位", 60),
        column(u"Price", u"原始单价", 100, kMoney),
        column(u"Amount", u"数量", 90, quantity, FooterKind::Sum),
        column(u"Rebate", u"折扣率", 70, kMoney),
        column(u"Member_Price", u"会员价", 100, kMoney),
        column(u"zje", u"总金额", 110, kMoney, FooterKind::Sum),
        hiddenSum(u"tsjf", u"特殊积分", QStringLiteral("0")),
        hiddenSum(u"tsje", u"特殊金额", kMoney),
    });
    Grid_Jssp->setObjectName(QStringLiteral("DBGridEh2"));
    // The timed grid hides G_id, so 商品名称 carries the caption 记录数： and the count footer sits under
    // 单位.
    GridColumn timedName = column(u"g_name", u"商品名称", 180, {}, FooterKind::Text);
    timedName.footerText = QStringLiteral("记录数：");
    Grid_Jssp->setColumns({
        {QStringLiteral("G_id"), QStringLiteral("商品编号"), 90, false},
        timedName,
        column(u"G_Unit", u"单位", 60, {}, FooterKind::Count),
        column(u"Price", u"计时单价", 100, kMoney),
        column(u"kssj", u"开始时间", 135),
        column(u"jssj", u"结束时间", 135),
        column(u"Amount", u"数量", 80, kMoney, FooterKind::Sum),
        column(u"Rebate", u"折扣率", 70, kMoney),
        column(u"zje", u"总金额", 110, kMoney, FooterKind::Sum),
        hiddenSum(u"tsjf", u"特殊积分", QStringLiteral("0")),
        hiddenSum(u"tsje", u"特殊金额", kMoney),
    });
    // Both line grids go through eventFilter, where the Delete key removes the current line.
    for (DataGrid* g : {Grid_Xfxx, Grid_Jssp}) {
        g->setTag(0);
        g->installEventFilter(this);
    }
    // The grids show ordinary_ and timed_ directly, so every append, change or delete on these
    // data sets is followed by a reload of its grid.
    Grid_Xfxx->setDataSet(&ordinary_);
    Grid_Jssp->setDataSet(&timed_);
    PageControl1->addTab(Grid_Xfxx, QStringLiteral("普通商品"));
    PageControl1->addTab(Grid_Jssp, QStringLiteral("计时商品"));

    goodsArea_ = new QWidget(box);
    auto* area = new QVBoxLayout(goodsArea_);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(PageControl1);

    auto* v = new QVBoxLayout(box);
    v->addLayout(search);
    v->addWidget(goodsArea_, 1);

    connect(Button_Search, &QPushButton::clicked, this, &TF_C_Consume::searchGoods);
    connect(Button_Modify, &QPushButton::clicked, this, &TF_C_Consume::editCurrentLine);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_C_Consume::deleteCurrentLine);
    // Only ordinary lines can be edited: Grid_Jssp gets no double-click and no 修改 menu, and the 修改
    // button is disabled while the timed tab is current. editCurrentLine checks the tab again.
    connect(Grid_Xfxx, &QAbstractItemView::doubleClicked, this, &TF_C_Consume::editCurrentLine);
    addGridMenu(Grid_Xfxx, QStringLiteral("修改"), [this] { editCurrentLine(); });
    for (DataGrid* g : {Grid_Xfxx, Grid_Jssp})
        addGridMenu(g, QStringLiteral("删除"), [this] { deleteCurrentLine(); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int page) { Button_Modify->setEnabled(page == 0); });
    Edit_Search->installEventFilter(this);
    return box;
}

QWidget* TF_C_Consume::buildSettleBlock() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(360);

    Edit_Amount->setObjectName(QStringLiteral("Edit_Amount"));
    Edit_Amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit_Amount->setMinimumHeight(64);
    auto* amountBox = new QGroupBox(QStringLiteral("金额合计："), panel);
    auto* amountLayout = new QVBoxLayout(amountBox);
    amountLayout->addWidget(Edit_Amount);
    Label_Points->setObjectName(QStringLiteral("Label_Points"));
    Label_Points->setAlignment(Qt::AlignRight);
    amountLayout->addWidget(Label_Points);

    Edit_PerPoint->setAlignment(Qt::AlignRight);
    Edit_PerPoint->setMaximumWidth(90);
    auto* perPoint = new QHBoxLayout;
    perPoint->addWidget(new QLabel(QStringLiteral("消费"), panel));
    perPoint->addWidget(Edit_PerPoint);
    perPoint->addWidget(new QLabel(QStringLiteral("元积一分"), panel));
    perPoint->addStretch();
    auto* note = new QHBoxLayout;
    note->addWidget(new QLabel(QStringLiteral("备注："), panel));
    note->addWidget(Edit_Note, 1);
    amountLayout->addLayout(perPoint);
    amountLayout->addLayout(note);

    Box_Options->setObjectName(QStringLiteral("Box_Options"));
    auto* grid = new QGridLayout(Box_Options);
    // There is one radio button per Option value, two to a row: button i goes to row i/2, column
    // i%2, so i = 4 lands at row 2, column 0. Option(i) relies on the enum counting from 0 in the
    // same order as options_, just as chosenOption does.
    for (int i = 0; i < int(options_.size()); ++i) {
        options_[size_t(i)] = new QRadioButton(optionCaption(Option(i)), Box_Options);
        grid->addWidget(options_[size_t(i)], i / 2, i % 2);
        // A click recomputes the points, since salePoints is told whether stored value pays.
        connect(options_[size_t(i)], &QRadioButton::clicked, this, &TF_C_Consume::recalculate);
    }
    option(Option::StoredValue)->setChecked(true);

    Button_Settle->setObjectName(QStringLiteral("Button_Settle"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Settle, 3);
    buttons->addWidget(Button_Close, 2);

    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(amountBox);
    v->addWidget(Box_Options);
    v->addStretch();
    v->addWidget(CheckBox_Print);
    v->addLayout(buttons);

    // Typing in either field recomputes the points. updateAmount blocks Edit_Amount's signal and
    // calls recalculate once itself.
    connect(Edit_Amount, &QLineEdit::textChanged, this, &TF_C_Consume::recalculate);
    connect(Edit_PerPoint, &QLineEdit::textChanged, this, &TF_C_Consume::recalculate);
    connect(Button_Settle, &QPushButton::clicked, this, &TF_C_Consume::settle);
    // This calls QDialog::reject directly, so a single F4 or click closes the dialog even while
    // the picker is open; the overridden reject would only hide the picker.
    connect(Button_Close, &QPushButton::clicked, this, [this] {
        hidePicker();
        QDialog::reject();
    });
    // Each click saves the state at once, so the next sale dialog opens with the same choice.
    connect(CheckBox_Print, &QCheckBox::clicked, this, [](bool checked) {
        IniFile ini = sysSetupIni();
        ini.writeBool(kSection, kPrintKey, checked);
    });
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit_Amount, Edit_PerPoint, Edit_Note})
        e->installEventFilter(this);
    return panel;
}

void TF_C_Consume::buildPicker(QWidget* over) {
    Panel_Picker->setObjectName(QStringLiteral("Panel_Picker"));
    Panel_Picker->setParent(over);
    Grid_Goods->setObjectName(QStringLiteral("DBGridEh3"));
    Grid_Goods->setColumns({
        column(u"G_id", u"商品编号", 100),
        column(u"g_name", u"商品名称", 240),
        column(u"G_Unit", u"单位", 60),
        column(u"S_Price", u"单价", 90, kMoney),
        column(u"S_Amount", u"库存数量", 100, QStringLiteral("0.000")),
    });
    Grid_Goods->setTag(0);
    Grid_Goods->setDataSet(&goods_);
    // The quantity starts at 1, and searchGoods resets it to 1 before each new search.
    Edit_Quantity->setValue(1.0);
    Edit_Quantity->setAlignment(Qt::AlignRight);
    Edit_Quantity->setMaximumWidth(140);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("消费数量(F9)："), Panel_Picker));
    row->addWidget(Edit_Quantity);
    row->addStretch();
    row->addWidget(Button_PickOK);
    row->addWidget(Button_PickCancel);
    auto* v = new QVBoxLayout(Panel_Picker);
    v->addWidget(Grid_Goods, 1);
    v->addLayout(row);

    connect(Button_PickOK, &QPushButton::clicked, this, &TF_C_Consume::addPickedGoods);
    connect(Button_PickCancel, &QPushButton::clicked, this, [this] {
        hidePicker();
        focusSearch();
    });
    connect(Grid_Goods, &QAbstractItemView::doubleClicked, this, &TF_C_Consume::addPickedGoods);
    Grid_Goods->installEventFilter(this);
    Edit_Quantity->installEventFilter(this);
    // The picker starts hidden. showPicker places it and raises it over the tabs.
    Panel_Picker->hide();
}

// ---- preparation ---------------------------------------------------------------------------

// The counter's working dialog: as large as the screen allows (every line column in view on a
// 1366×768 counter screen), up to a comfortable size on larger ones.
void TF_C_Consume::fitToScreen() {
    // If the dialog has no screen yet, the primary screen is used. With no screen at all, a fixed
    // 1200×700 stands in for the room.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize room = s ? s->availableGeometry().size() - QSize(24, 24) : QSize(1200, 700);
    // The room is the available area less 24 pixels each way, clamped. An available 1366×728 gives
    // 1342×704, which is kept. An available 1920×1040 gives 1896×1016, which is clamped to
    // 1500×880.
    resize(std::clamp(room.width(), 960, 1500), std::clamp(room.height(), 600, 880));
}

void TF_C_Consume::prepare() {
    // A port of 0 means no customer display. An opened port is cleared and closed in done.
    if (const int port = customerDisplayPort(); port != 0) COM_Open(port, kCustomerDisplayBaud);
    // Without ModMoney, the amount can only follow the lines.
    Edit_Amount->setReadOnly(!ModMoney);
    Edit_Amount->useShopDecimals();

    // A new sale starts from the carried remainder; without AddConsume the checkout screen's
    // remainder is cleared, so the points start without one.
    if (mode_ == SaleMode::Sale) syje_ = member_.syje;
    // member_ is the caller's record, so this also clears the checkout screen's remainder.
    // recalculate reads member_.syje as the carried value, so without AddConsume it carries
    // nothing.
    if (!AddConsume) member_.syje = Currency();

    Label_hykh->setText(member_.M_id);
    Label_hyxm->setText(member_.M_Name);
    Label_hyjf->setText(QString::number(member_.hyjf) + u'分');
    Label_dzl->setText(member_.dzl.toString(2));
    Label_knje->setText(member_.knje.toString(2) + u'元');
    Label_ljxf->setText(member_.consumed.toString(2) + u'元');

    enableOptions();
    Currency levelPerPoint;
    // With Integral_Mod 1 the level is not looked up. If the query fails or returns no row,
    // levelPerPoint stays at its default and salePerPoint decides the value from that.
    if (Integral_Mod != 1) {
        DataSet level;
        if (Select_SQL(perPointSql(member_.level), level) && !level.isEmpty())
            levelPerPoint = level.field(0).asCurrency();
    }
    Edit_PerPoint->setText(points::salePerPoint(levelPerPoint).toString(2));
    // The per-point value can be changed only with right 4 of M_Consume.
    Edit_PerPoint->setReadOnly(!hasRight(RightArea::M_Consume, 4));
    // A member without a stored-value card starts on cash.
    if (!member_.hasStoredValueCard()) option(Option::Cash)->setChecked(true);

    // When receipts are not printed, the checkbox is hidden, and afterSave then prints nothing
    // even if the saved state is checked.
    CheckBox_Print->setVisible(receiptsPrinted());
    CheckBox_Print->setChecked(sysSetupIni().readBool(kSection, kPrintKey, false));

    // This comes last, so the first points are worked out with the per-point value, the options
    // and the carried value already set.
    updateAmount();
}

void TF_C_Consume::loadHeldOrder(const HeldOrder& held) {
    // A reloaded order does not start from the carried remainder.
    syje_ = Currency();
    // heldId_ goes into every later context(), so a hold or a save of this dialog refers to the
    // reloaded order.
    heldId_ = held.Consume_id;
    Edit_Note->setText(held.note);
    DataSet rows;
    if (!Select_SQL(heldLinesSql(held.Consume_id), rows)) return;
    const QDateTime now = QDateTime::currentDateTime();
    // A failing row ends the loop: the lines appended before it stay, the rest are left out, and
    // the message is shown.
    try {
        for (int row = 0; row < rows.rowCount(); ++row)
            appendLine(heldRowIsTimed(rows, row) ? timed_ : ordinary_, heldLine(rows, row, now));
    } catch (const std::exception& e) {
        ui::MessageBox::appMessage(QStringLiteral("本地提示：") + u'\r' + QString::fromUtf8(e.what()));
    }
    // Both data sets are moved to their first row before the grids reload, so each grid opens on
    // its first line.
    ordinary_.first();
    timed_.first();
    Grid_Xfxx->reload();
    Grid_Jssp->reload();
    // An order of timed goods only (a room, a bed) opens on its timed lines.
    if (ordinary_.isEmpty() && !timed_.isEmpty()) PageControl1->setCurrentIndex(1);
    updateAmount();
}

// This undoes lockToHolding. The four plain options are enabled, Points only with Int_Consume, and
// Hold only in sale mode. Which option is checked does not change.
void TF_C_Consume::enableOptions() {
    for (Option o : {Option::StoredValue, Option::Cash, Option::BankCard, Option::Union})
        option(o)->setEnabled(true);
    option(Option::Points)->setEnabled(Int_Consume);
    // Return mode is told by the hold option being disabled.
    option(Option::Hold)->setEnabled(mode_ == SaleMode::Sale);
}

void TF_C_Consume::lockToHolding() {
    // Timed goods are billed when the order is reloaded: until then it can only be held.
    option(Option::Hold)->setChecked(true);
    for (Option o : {Option::StoredValue, Option::Cash, Option::BankCard, Option::Points, Option::Union})
        option(o)->setEnabled(false);
}

// Hold is enabled only when mode_ is Sale, and lockToHolding leaves it enabled, so an order locked
// to holding still counts as a sale.
bool TF_C_Consume::saleMode() const {
    return option(Option::Hold)->isEnabled();
}

Option TF_C_Consume::chosenOption() const {
    // The radio buttons share one parent and are exclusive, so at most one is checked. If none is
    // checked, StoredValue is returned.
    for (size_t i = 0; i < options_.size(); ++i)
        if (options_[i]->isChecked()) return Option(i);
    return Option::StoredValue;
}

Currency TF_C_Consume::amount() const {
    return Edit_Amount->value();
}

// ---- amount and points ---------------------------------------------------------------------

void TF_C_Consume::updateAmount() {
    // The amount is rebuilt from both data sets after every line change, so a hand-typed amount is
    // replaced whenever the lines change.
    const Currency due = amountDue(linesTotal(ordinary_), linesTotal(timed_), amountDecimals());
    {
        // Signals are blocked so that textChanged does not run recalculate. It is called once
        // right after.
        const QSignalBlocker quiet(Edit_Amount);
        Edit_Amount->setText(amountText(due, amountDecimals()));
    }
    recalculate();
}

void TF_C_Consume::recalculate() {
    const Currency due = amount();
    // Each recomputation also sends the total to the customer display.
    COM_Data(kDisplayTotal, due);
    points::SaleFigures figures;
    figures.amount = due;
    figures.perPoint = Edit_PerPoint->value();
    figures.carried = member_.syje;
    figures.specialTotal = specialTotal(ordinary_);
    figures.extraPoints = extraPoints(ordinary_);
    figures.paidByStoredValue = chosenOption() == Option::StoredValue;
    const points::SalePoints earned = points::salePoints(figures, points::currentPointRules());
    jf_ = earned.points;
    // syje_ takes the new remainder only when the rules do not keep the old one. Otherwise it
    // keeps what prepare or loadHeldOrder set.
    if (!earned.remainderKept) syje_ = earned.remainder;
    Label_Points->setText(pointsLabel(pointsOfCard(jf_, member_.M_id), mode_ == SaleMode::Return));
}

// ---- goods ---------------------------------------------------------------------------------

void TF_C_Consume::searchGoods() {
    // If the query fails, nothing changes on screen. Otherwise goods_ is replaced by the matches.
    if (!Select_SQL(goodsSearchSql(Edit_Search->text()), goods_)) return;
    Edit_Quantity->setValue(1.0);
    Grid_Goods->reload();
    if (goods_.isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("找不到相应的商品信息,请重新输入！"));
        Edit_Search->clear();
        focusSearch();
        return;
    }
    goods_.first();
    // A single match is added at once with quantity 1, without showing the picker.
    if (goods_.rowCount() == 1) {
        addPickedGoods();
        return;
    }
    showPicker();
    Grid_Goods->selectCurrentRecord();
    Grid_Goods->setFocus();
}

void TF_C_Consume::addPickedGoods() {
    // recNo below 0 means no current row. The checks come before goodsFromRow reads the row.
    if (goods_.isEmpty() || goods_.recNo() < 0) return;
    const GoodsRow goods = goodsFromRow(goods_, goods_.recNo());
    const double quantity = Edit_Quantity->value();
    // On refusal the picker is shown again with the quantity selected, so the operator can correct
    // it and press Enter to retry.
    if (stockRefused(goods, quantity, saleMode(), MinusStock)) {
        ui::MessageBox::notice(this, QStringLiteral("销售数量大于库存量，不能销售！"));
        showPicker();
        Edit_Quantity->setFocus();
        Edit_Quantity->selectAll();
        return;
    }
    appendGoodsLine(goods, quantity);
    Edit_Search->clear();
    hidePicker();
    updateAmount();
    focusSearch();
}

void TF_C_Consume::appendGoodsLine(const GoodsRow& goods, double quantity) {
    DataSet level;
    if (!Select_SQL(levelPriceSql(goods.G_id, member_.level), level)) return;
    const Line line =
        buildLine(goods, quantity, member_.dzl, levelFromRows(level), QDateTime::currentDateTime());
    // A timed line locks the options to holding and switches to the timed tab. An ordinary line
    // switches to the ordinary tab.
    if (goods.timed()) {
        appendLine(timed_, line);
        Grid_Jssp->reload();
        lockToHolding();
        PageControl1->setCurrentIndex(1);
    } else {
        appendLine(ordinary_, line);
        Grid_Xfxx->reload();
        PageControl1->setCurrentIndex(0);
    }
}

void TF_C_Consume::editCurrentLine() {
    if (PageControl1->currentIndex() != 0 || ordinary_.isEmpty() || ordinary_.recNo() < 0) return;
    if (!checkRight(RightArea::M_Consume, 13, this)) return;
    // The editor checks stock only when negative stock is not allowed and Hold is the chosen
    // option.
    const bool checkStock = !MinusStock && option(Option::Hold)->isChecked();
    TF_C_Modify editor(currentLine(ordinary_), checkStock, this);
    if (ui::Modal::exec(editor) == QDialog::Accepted) {
        changeCurrentLine(ordinary_, editor.price(), editor.rate(), editor.quantity());
        Grid_Xfxx->reload();
        updateAmount();
    }
    focusSearch();
}

void TF_C_Consume::deleteCurrentLine() {
    // The current tab decides which data set and which grid lose their current line.
    const bool timedTab = PageControl1->currentIndex() == 1;
    DataSet& lines = timedTab ? timed_ : ordinary_;
    if (lines.isEmpty() || lines.recNo() < 0) return;
    if (!ui::MessageBox::question(this, QStringLiteral("是否要删除该商品?"))) return;
    lines.deleteCurrent();
    (timedTab ? Grid_Jssp : Grid_Xfxx)->reload();
    // When the last timed line is removed, Cash is checked, which unchecks Hold because the
    // buttons are exclusive, and enableOptions lifts the holding lock.
    if (timedTab && timed_.isEmpty()) {
        option(Option::Cash)->setChecked(true);
        enableOptions();
    }
    updateAmount();
}

// ---- picker --------------------------------------------------------------------------------

bool TF_C_Consume::pickerShown() const {
    // isHidden reflects the explicit hide and show calls, whether or not the dialog itself is
    // visible.
    return !Panel_Picker->isHidden();
}

void TF_C_Consume::showPicker() {
    placePicker();
    Panel_Picker->show();
    Panel_Picker->raise();
}

void TF_C_Consume::hidePicker() {
    Panel_Picker->hide();
}

void TF_C_Consume::placePicker() {
    // The picker is inset 12 pixels at the sides and bottom and 28 at the top of the goods area.
    // resizeEvent places it again.
    Panel_Picker->setGeometry(goodsArea_->rect().adjusted(12, 28, -12, -12));
}

void TF_C_Consume::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placePicker();
}

void TF_C_Consume::focusSearch() {
    Edit_Search->setFocus();
    Edit_Search->selectAll();
}

void TF_C_Consume::focusAmount() {
    Edit_Amount->setFocus();
    Edit_Amount->selectAll();
}

// ---- settling ------------------------------------------------------------------------------

SaleContext TF_C_Consume::context() const {
    // jf takes savedPoints_, the figure settle fixes before saving, not the live jf_ shown in
    // Label_Points.
    SaleContext c;
    c.member = member_;
    c.note = Edit_Note->text();
    c.heldId = heldId_;
    c.operatorName = Czy;
    c.branch = Chain_Name;
    c.amount = amount();
    c.jf = savedPoints_;
    c.syje = syje_;
    c.returnMode = mode_ == SaleMode::Return;
    return c;
}

void TF_C_Consume::settle() {
    const Option chosen = chosenOption();
    // Holding bypasses chooseSettlement. Only a completed hold closes the dialog.
    if (chosen == Option::Hold) {
        if (holdOrder()) accept();
        return;
    }
    if (!chooseSettlement(chosen)) return;
    // In sale mode, a settlement with a stored-value part re-reads the card balance from the
    // database before saving.
    if (saleMode() && !settlement_.czk.isZero() && !freshBalanceEnough()) return;
    // The earned points stay as shown, so a refused save and a second try deduct only once.
    savedPoints_ =
        settledPoints(jf_, member_.M_id, Edit_PerPoint->value(), settlement_, points::currentPointRules());
    // A refused save leaves the dialog open with settlement_ and savedPoints_ as they are, and
    // focuses the amount.
    if (!saveSale()) {
        focusAmount();
        return;
    }
    afterSave();
    accept();
}

bool TF_C_Consume::holdOrder() {
    // The refusal text comes from holdRefusal, given the ordinary and timed line counts.
    if (auto refusal = holdRefusal(ordinary_.rowCount(), timed_.rowCount())) {
        ui::MessageBox::notice(this, *refusal);
        focusSearch();
        return false;
    }
    if (!ui::MessageBox::question(this, QStringLiteral("是否要对本单挂单?"))) return false;
    // settlement_ is replaced by the hold settlement, so a later settle first chooses again.
    settlement_ = holdSettlement(amount());
    const RemoteVariant header(heldHeader(context()));
    const RemoteVariant ordinary(ordinary_);
    const RemoteVariant timed(timed_);
    // A failed call returns false here. After the call, any nonzero iRet is treated as the server
    // refusing the hold.
    if (!guardedCall(
            [&](TServerMethods1Client& s) { return s.Save_Gd(Result_Str, header, ordinary, timed); }))
        return false;
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    return true;
}

bool TF_C_Consume::chooseSettlement(Option chosen) {
    const Currency due = amount();
    const bool sale = saleMode();
    switch (chosen) {
    case Option::StoredValue:
        // The balance is compared only in sale mode; a return credits the card without a check.
        if (sale && balanceShort(member_.knje, due)) {
            ui::MessageBox::notice(this, QStringLiteral("卡内金额不足，请选择其它结帐方式"));
            focusAmount();
            return false;
        }
        settlement_ = storedValueSettlement(due);
        return true;
    case Option::Cash: {
        // In return mode no cash dialog is shown: the amount received equals the amount due and
        // the third argument is false.
        if (!sale) {
            settlement_ = cashSettlement(due, due, false);
            return true;
        }
        TF_C_Charge cash(due, this);
        if (ui::Modal::exec(cash) != QDialog::Accepted) {
            focusAmount();
            return false;
        }
        settlement_ = cashSettlement(due, cash.received(), true);
        return true;
    }
    case Option::BankCard:
        settlement_ = bankCardSettlement(due);
        return true;
    case Option::Points: {
        // Integral is the points per yuan. TF_C_Integral compares the points only when sale is
        // true.
        TF_C_Integral pay(due, member_.hyjf, Integral, sale, this);
        if (ui::Modal::exec(pay) != QDialog::Accepted) return false;
        settlement_ = pointsSettlement(due, Integral);
        return true;
    }
    case Option::Union: {
        TF_C_Union::Setup setup;
        setup.amount = due;
        setup.balance = member_.knje;
        setup.memberPoints = member_.hyjf;
        setup.pointsPerYuan = Integral;
        // The union dialog is told which options are enabled here and whether this is a return.
        setup.storedValueEnabled = option(Option::StoredValue)->isEnabled();
        setup.pointsEnabled = option(Option::Points)->isEnabled();
        setup.returnMode = !sale;
        TF_C_Union pay(setup, this);
        if (ui::Modal::exec(pay) != QDialog::Accepted) return false;
        settlement_ = unionSettlement(due, pay.parts(), Integral);
        return true;
    }
    // Hold is handled in settle, so reaching this case gives false.
    case Option::Hold:
        break;
    }
    return false;
}

bool TF_C_Consume::freshBalanceEnough() {
    DataSet balance;
    if (!Select_SQL(freshBalanceSql(member_.M_id), balance)) return false;
    // No row counts as a zero balance, so any nonzero stored-value part is then short.
    const Currency fresh = balance.isEmpty() ? Currency() : balance.field(u"M_Money").asCurrency();
    if (balanceShort(fresh, settlement_.czk)) {
        ui::MessageBox::notice(this, QStringLiteral("卡内金额不足，请选择其它结帐方式"));
        focusAmount();
        return false;
    }
    return true;
}

bool TF_C_Consume::saveSale() {
    const SaleContext sale = context();
    const args::SaveConsume a =
        saveArgs(sale, settlement_, linesTotal(ordinary_), QDateTime::currentDateTime());
    const RemoteVariant ordinary(ordinary_);
    const RemoteVariant timed(timed_);
    const QString message = Result_Str;
    QString consumeId;
    const bool called = guardedCall([&](TServerMethods1Client& s) {
        // A return goes to SaveReturn, with the four other payment parts as doubles, two zeros and
        // no timed lines. A sale goes to SaveConsume with the held id and the timed lines.
        if (sale.returnMode)
            return s.SaveReturn(a.AOptDatetime, a.ACzy, a.AM_Id, a.AC_B_Name, a.ABz, a.AC_M_ID, a.AFkfs,
                                a.AC_R_Name, a.AMC, a.AC_Name, a.Axfze, a.AYsze, a.ACzk, a.Axj, a.Axyk,
                                a.Ajfje, a.jf, a.ASyje, 0, 0, a.FK_Djq.toDouble(), a.FK_Zfb.toDouble(),
                                a.FK_Wx.toDouble(), a.FK_Qt.toDouble(), ordinary, message, false, false,
                                consumeId);
        return s.SaveConsume(a.AOptDatetime, a.ACzy, a.AM_Id, a.AC_B_Name, a.ABz, a.AC_M_ID, a.AFkfs,
                             a.AC_R_Name, a.AMC, a.AC_Name, a.ATemp_ID, a.Axfze, a.AYsze, a.ACzk, a.Axj,
                             a.Axyk, a.Ajfje, a.jf, a.ASyje, ordinary, consumeId, message, false, false,
                             a.FK_Djq, a.FK_Zfb, a.FK_Wx, a.FK_Qt, timed);
    });
    if (!called) return false;
    // Here only a negative iRet counts as refused.
    if (iRet < 0) {
        showServerRefusal(QString());
        return false;
    }
    // afterSave puts consumeId_ on the receipt.
    consumeId_ = consumeId;
    return true;
}

void TF_C_Consume::afterSave() {
    // The sale is saved: a receipt or notice that fails is shown and does not undo it.
    const SaleContext sale = context();
    try {
        // The hidden check makes a stored checked state print nothing while receipts are switched
        // off.
        if (CheckBox_Print->isChecked() && !CheckBox_Print->isHidden()) {
            DataSet balance, points;
            // The receipt shows the balance and points read after the save, and it prints only
            // when both queries succeed and return a row.
            if (Select_SQL(freshBalanceSql(member_.M_id), balance) &&
                Select_SQL(freshPointsSql(member_.M_id), points) && !balance.isEmpty() && !points.isEmpty())
                PrintXP_Member_Consume(consumeReceipt(sale, settlement_, consumeId_,
                                                      balance.field(u"M_Money").asCurrency(),
                                                      points.field(u"M_Integral").asInteger()));
        }
        // The notice is sent only with hyxf_SMS set and a non-blank phone, using the member row
        // read after the save.
        if (hyxf_SMS && !member_.phone.trimmed().isEmpty()) {
            DataSet after;
            if (Select_SQL(noticeMemberSql(member_.M_id), after) && !after.isEmpty())
                SMS_Send_ts(consumeNotice(sale, after, hyxf_nr));
        }
    } catch (const std::exception& e) {
        ui::MessageBox::appMessage(QStringLiteral("本地提示：") + u'\r' + QString::fromUtf8(e.what()));
    }
}

// ---- keys and closing ----------------------------------------------------------------------

bool TF_C_Consume::pickerKey(QObject* watched, int key) {
    if (watched == Edit_Search) {
        if (isEnter(key)) {
            searchGoods();
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && pickerShown() && !goods_.isEmpty()) {
            // At either end, the move passes the edge and is pulled back, so Up on the first row
            // stays on the first row and Down on the last stays on the last.
            key == Qt::Key_Up ? goods_.prior() : goods_.next();
            if (goods_.eof()) goods_.last();
            if (goods_.bof()) goods_.first();
            Grid_Goods->selectCurrentRecord();
            return true;
        }
        return false;
    }
    // Enter in the goods list moves to the quantity. Enter there adds the goods.
    if (watched == Grid_Goods && isEnter(key)) {
        Edit_Quantity->setFocus();
        Edit_Quantity->selectAll();
        return true;
    }
    if (watched == Edit_Quantity && isEnter(key)) {
        addPickedGoods();
        return true;
    }
    return false;
}

void TF_C_Consume::leavePicker(QWidget*, QWidget* now) {
    // Leaving the picker hides it (the search field may still move its row).
    if (!pickerShown() || !now || now->window() != this) return;
    // Focus may stay in the search field or anywhere inside the picker. Focus in another window
    // leaves the picker alone.
    if (now != Edit_Search && now != Panel_Picker && !Panel_Picker->isAncestorOf(now)) hidePicker();
}

bool TF_C_Consume::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; every other event goes to QDialog.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (pickerKey(watched, key)) return true;
    if ((watched == Grid_Xfxx || watched == Grid_Jssp) && key == Qt::Key_Delete) {
        deleteCurrentLine();
        return true;
    }
    // Enter moves from the amount or per-point field to the note. Enter in the note settles, so
    // the keyboard runs from amount to payment.
    if ((watched == Edit_Amount || watched == Edit_PerPoint) && isEnter(key)) {
        Edit_Note->setFocus();
        return true;
    }
    if (watched == Edit_Note && isEnter(key)) {
        settle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_C_Consume::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2:
        focusSearch();
        return;
    case Qt::Key_F4:
        // Clicking runs the same handler as the button, so F4 closes even with the picker open.
        Button_Close->click();
        return;
    case Qt::Key_F5:
        settle();
        return;
    // F8 goes to the quantity while the picker is open, and to the amount otherwise.
    case Qt::Key_F8:
        if (pickerShown()) {
            Edit_Quantity->setFocus();
            Edit_Quantity->selectAll();
        } else {
            focusAmount();
        }
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TF_C_Consume::reject() {
    // Esc hides the picker first.
    if (pickerShown()) {
        hidePicker();
        focusSearch();
        return;
    }
    QDialog::reject();
}

void TF_C_Consume::done(int result) {
    // closed_ makes the display cleanup and the layout save run once, even if done is called
    // again.
    if (!closed_) {
        closed_ = true;
        COM_Clear();
        COM_Close();
        saveGridLayouts(this, objectName());
    }
    QDialog::done(result);
}

// ---- entry ---------------------------------------------------------------------------------

bool runSaleDialog(QWidget* parent, CheckoutMember& member, SaleMode mode, const HeldOrder* held) {
    TF_C_Consume dialog(member, mode, parent);
    // The held order is loaded after the constructor's prepare, so its zeroed syje_ and its lines
    // override what prepare set.
    if (held) dialog.loadHeldOrder(*held);
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

} // namespace vs::client

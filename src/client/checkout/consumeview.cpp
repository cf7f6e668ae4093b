/*
 * Runs the checkout screen TF_Consume. A card number typed or swiped into Edit1 goes through
 * lookup, which fills members_ and, if several rows come back, goes through the picker. OpenMember
 * then loads the level rate, the photo and the four history DataSets in one Select_SQLs call, and
 * fills member_ and the panel labels from the same row. The action buttons and grid menus check
 * member_ with the consumelogic refusals and the operator's rights, run a dialog or a server call,
 * and then reload the member or clear the screen. Each grid is bound to one DataSet member and
 * must be reloaded after that DataSet is replaced or changed.
 */
#include "consumeview.h"

#include "checkout/consumelogic.h"
#include "checkout/countconsume.h"
#include "checkout/saledialog.h"
#include "common/reports/consumereport.h"
#include "members/maintenancelogic.h"
#include "members/memberpicker.h"
#include "members/reminderedit.h"
#include "points/giftexchange.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridcommands.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/panels.h"
#include "shell/receipts.h"
#include "shell/rightcheck.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"
#include "shell/serverlink.h"
#include "shell/systemparams.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vs::client {

using namespace consume;

namespace {

// The object name is what the stylesheet's #F_Consume1 rule matches, and it is also the key under
// which chooseColumns saves the grid layouts.
const QString kFrameName = QStringLiteral("F_Consume1");
// Display format of money columns, with two decimals; kWhole below shows whole numbers.
const QString kMoney = QStringLiteral("0.00");
const QString kWhole = QStringLiteral("0");
const QString kSystemPrompt = QStringLiteral("系统提示");

// Positions of the checkout's rights in the M_Consume rights text.
enum ConsumeRight {
    AddMemberRight = 1,
    EditMemberRight = 2,
    AddConsumeRight = 3,
    ReturnRight = 5,
    DeleteConsumeRight = 6,
    CountConsumeRight = 7,
    RechargeRight = 8,
    AddReminderRight = 9,
    EditReminderRight = 10,
    DeleteReminderRight = 11,
    ExchangeRight = 12,
    DeleteExchangeRight = 14,
};

// Returns false when the operator lacks the right at that position. The callers then return
// without any message of their own.
bool granted(int position, QWidget* parent) {
    return checkRight(RightArea::M_Consume, position, parent);
}

// Selectors match the object names and role properties set on the widgets below, so renaming a
// widget or changing its role drops its styling.
const char* const kStyle = R"(
QWidget#F_Consume1 { background: #f3f6fa; }
QFrame#lookupBar, QFrame#memberCard, QFrame#actionBar {
    background: white; border: 1px solid #d5dfeb; border-radius: 8px;
}
QFrame#lookupBar QLabel#Label1 { color: #1d3557; font-size: 15px; font-weight: bold; }
QLineEdit#Edit1 {
    font-size: 20px; padding: 2px 10px; border: 2px solid #8fb3d9; border-radius: 6px;
    background: #fffdf5;
}
QLineEdit#Edit1:focus { border-color: #e8a33d; }
QPushButton {
    font-size: 13px; padding: 4px 12px; border: 1px solid #b7c7d9; border-radius: 6px;
    background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #ffffff, stop:1 #e9eff6); color: #1d3557;
}
QPushButton:hover { border-color: #1d4e89; }
QPushButton:pressed { background: #dbe6f2; }
QPushButton:disabled { color: #9aa7b5; background: #f1f3f6; border-color: #d9e0e8; }
QPushButton#Button1 { background: #1d4e89; color: white; border-color: #1d4e89; font-weight: bold; }
QPushButton#Button5 {
    background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #f2b04d, stop:1 #e0922a);
    color: white; border-color: #c97f1c; font-size: 16px; font-weight: bold;
}
QPushButton#Button8, QPushButton#Button16 { font-weight: bold; }
QLabel[role="caption"] { color: #6b7c8f; font-size: 13px; }
QLabel[role="value"] { color: #1b2a3a; font-size: 14px; }
QLabel#Label_Card, QLabel#Label_Name { color: #1d4e89; font-size: 20px; font-weight: bold; }
QFrame[role="tile"] { border-radius: 8px; }
QLabel[role="tileCaption"] { color: white; font-size: 13px; }
QLabel[role="tileValue"] { color: white; font-size: 24px; font-weight: bold; }
QLabel#Image_Photo {
    background: #eef3f9; border: 1px dashed #a9bdd3; border-radius: 6px; color: #8a98aa;
}
QPlainTextEdit#Memo_Bz { background: #fbfcfe; border: 1px solid #d5dfeb; border-radius: 4px; }
QLabel#Label_Child, QLabel#Label_ChildCaption { color: #c0392b; font-weight: bold; }
QTabWidget::pane { border: 1px solid #d5dfeb; background: white; top: -1px; }
QTabBar::tab {
    padding: 6px 18px; border: 1px solid #d5dfeb; border-bottom: none; background: #e9eff6;
    color: #1d3557; margin-right: 2px; border-top-left-radius: 6px; border-top-right-radius: 6px;
}
QTabBar::tab:selected { background: white; font-weight: bold; color: #1d4e89; }
)";

// autoDefault is off so that no button turns into the default button on focus; Enter in the card
// field reaches lookup only through returnPressed or brushKey.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

// The role property is what the QLabel[role="caption"] rule matches.
QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setProperty("role", "caption");
    return l;
}

// Value labels can be selected with the mouse so the cashier can copy a card number or phone
// number, but they cannot be edited.
QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("role", "value");
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(90);
    return l;
}

// The object name ties the frame to the lookupBar, memberCard or actionBar stylesheet rule.
QFrame* card(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

// Defaults: no display format, no footer, visible. Only the bills grid passes visible false, for
// its payment-split columns.
GridColumn column(const char* field, const char* title, int width, const QString& format = {},
                  FooterKind footer = FooterKind::None, bool visible = true) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.format = format;
    c.footer = footer;
    c.visible = visible;
    return c;
}

// A two-decimal money column whose footer shows the column's sum.
GridColumn moneySum(const char* field, const char* title, int width, bool visible = true) {
    return column(field, title, width, kMoney, FooterKind::Sum, visible);
}

// Cells of some history grids: held bills in red, codes shown as their names.
class HistoryDelegate : public QStyledItemDelegate {
public:
    // Without codeText the delegate colours held bills red. With codeText it shows codes as names
    // instead. The grid is the parent and keeps the delegate alive.
    HistoryDelegate(DataGrid* grid, std::function<QString(int)> codeText = {})
        : QStyledItemDelegate(grid), grid_(grid), codeText_(std::move(codeText)) {}

    // Only values that parse as integers are translated when codeText is set. For example, a
    // Money_State of 2 shows "计次卡交费", and text that is not a number is shown as it is.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        bool number = false;
        const int code = value.toString().toInt(&number);
        if (codeText_ && number) return codeText_(code);
        return QStyledItemDelegate::displayText(value, locale);
    }

protected:
    // The grid's DataSet is read at every paint, so the colouring follows reloads. A held row also
    // gets a pale highlighted text colour, so it stays recognisable when selected.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const DataSet* ds = grid_->dataSet();
        if (!codeText_ && ds && isHeldOrder(*ds, index.row())) {
            option->palette.setColor(QPalette::Text, QColor(0xd0, 0x10, 0x10));
            option->palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xd6, 0xd6));
        }
    }

private:
    DataGrid* grid_;
    std::function<QString(int)> codeText_;
};

// Uses the column count at the time of the call, so it must run after setColumns.
void setDelegateForAllColumns(DataGrid* grid, QStyledItemDelegate* delegate) {
    for (int c = 0; c < grid->dataModel()->columnCount(); ++c)
        grid->setItemDelegateForColumn(c, delegate);
}

// The global parameters are read at each call, so a changed lookup setting takes effect on the
// next search.
LookupParams lookupParams() {
    return {BlurQuery, Only_Brush, SelectTJ};
}

// A deletion through a typed server method: the gateway shows a broken link, a refusal is shown here.
bool removedOnServer(const std::function<int(TServerMethods1Client&)>& call) {
    // A false return from guardedCall ends the deletion with nothing changed locally.
    if (!guardedCall(call)) return false;
    // A nonzero iRet after the call is treated as the server's refusal and is shown through
    // showServerRefusal.
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    return true;
}

} // namespace

// The buttons, check box, timer and swipe menu are created in the initialiser list. The panel
// labels, grids and menus come from the build steps in the body, and ClearMember at the end clears
// those labels, so it has to run last.
TF_Consume::TF_Consume(QWidget* parent)
    : QWidget(parent), Label1(new QLabel(this)), Edit1(new QLineEdit(this)),
      Button1(makeButton(this, "Button1", "查询")), Button2(makeButton(this, "Button2", "添加会员(F8)")),
      Button3(makeButton(this, "Button3", "修改会员(F9)")),
      Button4(makeButton(this, "Button4", "清除信息(F10)")),
      Button5(makeButton(this, "Button5", "添加消费(F4)")),
      Button6(makeButton(this, "Button6", "删除消费(F3)")), Button7(makeButton(this, "Button7", "取单(F6)")),
      Button8(makeButton(this, "Button8", "计次消费(F5)")), Button9(makeButton(this, "Button9", "会员交费")),
      Button10(makeButton(this, "Button10", "添加提醒")), Button11(makeButton(this, "Button11", "修改提醒")),
      Button12(makeButton(this, "Button12", "删除提醒")), Button13(makeButton(this, "Button13", "兑换商品")),
      Button14(makeButton(this, "Button14", "删除商品")),
      Button15(makeButton(this, "Button15", "会员退货(F3)")),
      Button16(makeButton(this, "Button16", "无卡消费(F2)")),
      Button17(makeButton(this, "Button17", "切换到POS销售模式")),
      CheckBox1(new QCheckBox(QStringLiteral("显示今日提醒"), this)), Timer1(new QTimer(this)),
      Menu_Brush(new QMenu(this)) {
    setObjectName(kFrameName);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kStyle));
    // The delete and POS-mode buttons stay hidden; deleting a bill is still reachable through the
    // bills grid menu.
    Button6->hide();
    Button17->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(buildLookupBar());
    layout->addWidget(buildMemberCard());
    layout->addWidget(buildActionBar());
    layout->addWidget(buildHistory(), 1);
    // The grid columns need the grids made by buildHistory, and the menus and connections need
    // both the grids and the menus, so these three calls must follow the layout.
    buildGridColumns();
    buildMenus();
    connectActions();

    // In swipe mode the first key starts this repeating 500 ms timer, and each tick clears Edit1
    // until Enter stops it. A reader that sends its digits and Enter within half a second gets
    // looked up, while slow hand typing keeps being wiped.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TF_Consume::brushTick);
    // Edit1 is filtered for swipe-mode keys, and Label1 for a click that opens the settings.
    Edit1->installEventFilter(this);
    Label1->installEventFilter(this);
    // The prompt text and the entry mode follow changes of the parameters without reopening the
    // screen.
    connect(&parameterEvents(), &ParameterEvents::changed, this, &TF_Consume::refreshPrompt);
    refreshPrompt();
    ClearMember();
}

TF_Consume::~TF_Consume() = default;

// ---- Building ----

QWidget* TF_Consume::buildLookupBar() {
    auto* bar = card("lookupBar", this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("单击打开前台设置"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumHeight(40);
    Edit1->setMinimumWidth(300);
    Edit1->setMaximumWidth(420);
    Button1->setMinimumSize(90, 40);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    row->addWidget(Button1);
    row->addStretch();
    for (QPushButton* b : {Button2, Button3, Button4}) {
        b->setMinimumHeight(36);
        row->addWidget(b);
    }
    return bar;
}

QWidget* TF_Consume::buildMemberCard() {
    auto* box = card("memberCard", this);
    // A fixed-size placeholder that showPhoto scales pictures into.
    Image_Photo = new QLabel(QStringLiteral("照片"), box);
    Image_Photo->setObjectName(QStringLiteral("Image_Photo"));
    Image_Photo->setAlignment(Qt::AlignCenter);
    Image_Photo->setFixedSize(120, 150);

    Label_Card = valueLabel("Label_Card", box);
    Label_Name = valueLabel("Label_Name", box);
    Label_Sex = valueLabel("Label_Sex", box);
    Label_Birthday = valueLabel("Label_Birthday", box);
    Label_Points = valueLabel("Label_Points", box);
    Label_Level = valueLabel("Label_Level", box);
    Label_StoredCard = valueLabel("Label_StoredCard", box);
    Label_CountCard = valueLabel("Label_CountCard", box);
    Label_Consumed = valueLabel("Label_Consumed", box);
    Label_Rebate = valueLabel("Label_Rebate", box);
    Label_Money = valueLabel("Label_Money", box);
    Label_Degree = valueLabel("Label_Degree", box);
    Label_Credentials = valueLabel("Label_Credentials", box);
    Label_Address = valueLabel("Label_Address", box);
    Label_Tel = valueLabel("Label_Tel", box);
    Label_State = valueLabel("Label_State", box);
    Label_ChildCaption = new QLabel(QStringLiteral("该卡为子卡,卡号："), box);
    Label_ChildCaption->setObjectName(QStringLiteral("Label_ChildCaption"));
    Label_Child = valueLabel("Label_Child", box);
    Memo_Bz = new QPlainTextEdit(box);
    Memo_Bz->setObjectName(QStringLiteral("Memo_Bz"));
    // Read-only and without focus, so Tab and clicks never take focus away from the card field.
    Memo_Bz->setReadOnly(true);
    Memo_Bz->setFocusPolicy(Qt::NoFocus);
    Memo_Bz->setFixedHeight(44);

    auto* info = new QGridLayout;
    info->setHorizontalSpacing(6);
    info->setVerticalSpacing(6);
    // Each pair takes two grid columns, the caption at pair*2 aligned right and the value at
    // pair*2+1. span counts pairs, so the value covers span*2-1 columns. For example, the address
    // with span 2 covers columns 1 to 3, and the note with span 3 covers columns 1 to 5.
    const auto place = [&](int row, int pair, const char* caption, QWidget* value, int span = 1) {
        info->addWidget(captionLabel(QString::fromUtf8(caption), box), row, pair * 2, Qt::AlignRight);
        info->addWidget(value, row, pair * 2 + 1, 1, span * 2 - 1);
    };
    place(0, 0, "会员卡号：", Label_Card);
    place(0, 1, "会员姓名：", Label_Name);
    place(0, 2, "会员状态：", Label_State);
    place(1, 0, "性    别：", Label_Sex);
    place(1, 1, "出生日期：", Label_Birthday);
    place(1, 2, "联系电话：", Label_Tel);
    place(2, 0, "折 扣 卡：", Label_Level);
    place(2, 1, "会员折扣：", Label_Rebate);
    place(2, 2, "累计消费：", Label_Consumed);
    place(3, 0, "储 值 卡：", Label_StoredCard);
    place(3, 1, "计 次 卡：", Label_CountCard);
    place(3, 2, "证件号码：", Label_Credentials);
    place(4, 0, "联系地址：", Label_Address, 2);
    // The child-card caption and number take the third pair of the address row, and OpenMember
    // shows them only for a child card.
    info->addWidget(Label_ChildCaption, 4, 4, Qt::AlignRight);
    info->addWidget(Label_Child, 4, 5);
    place(5, 0, "备注信息：", Memo_Bz, 3);
    // Only the value columns stretch, so captions keep their width.
    for (int c : {1, 3, 5})
        info->setColumnStretch(c, 1);

    // The three figures the cashier looks at first.
    auto* tiles = new QVBoxLayout;
    tiles->setSpacing(6);
    // Moves the value label into a coloured frame and switches its role to tileValue, so the tile
    // rules replace the value rules. The colour comes from the frame's own stylesheet.
    const auto tile = [&](const char* caption, QLabel* value, const char* colour) {
        auto* f = new QFrame(box);
        f->setProperty("role", "tile");
        f->setStyleSheet(QStringLiteral("QFrame { background: %1; }").arg(QString::fromLatin1(colour)));
        f->setMinimumWidth(300);
        auto* l = new QHBoxLayout(f);
        l->setContentsMargins(14, 4, 14, 4);
        auto* c = new QLabel(QString::fromUtf8(caption), f);
        c->setProperty("role", "tileCaption");
        value->setProperty("role", "tileValue");
        value->setParent(f);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(c);
        l->addWidget(value, 1);
        tiles->addWidget(f);
    };
    tile("卡内金额：", Label_Money, "#1d4e89");
    tile("会员积分：", Label_Points, "#d9892b");
    tile("剩余次数：", Label_Degree, "#2a8c7f");

    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(16);
    row->addWidget(Image_Photo, 0, Qt::AlignTop);
    row->addLayout(info, 1);
    row->addLayout(tiles);
    return box;
}

QWidget* TF_Consume::buildActionBar() {
    auto* bar = card("actionBar", this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    Button5->setMinimumSize(150, 42);
    // The sale buttons in the order the cashier uses them. Button5 keeps its larger minimum size,
    // and the others get a common width.
    for (QPushButton* b : {Button5, Button8, Button15, Button7, Button16}) {
        b->setMinimumHeight(42);
        if (b != Button5) b->setMinimumWidth(118);
        row->addWidget(b);
    }
    row->addStretch();
    for (QPushButton* b : {Button9, Button13}) {
        b->setMinimumSize(100, 42);
        row->addWidget(b);
    }
    // The hidden buttons are still placed, so showing one needs no layout change.
    row->addWidget(Button6);
    row->addWidget(Button17);
    return bar;
}

QWidget* TF_Consume::buildHistory() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Custom context menus let buildMenus pop its own menus on the bills and payments grids.
    const auto grid = [this](const char* name) {
        auto* g = new DataGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        return g;
    };
    dxDBGrid1 = grid("dxDBGrid1");
    dxDBGrid2 = grid("dxDBGrid2");
    dxDBGrid3 = grid("dxDBGrid3");
    dxDBGrid4 = grid("dxDBGrid4");
    dxDBGrid5 = grid("dxDBGrid5");

    // Bills and the goods lines of the selected bill sit side by side on the first tab.
    auto* split = new QSplitter(Qt::Horizontal, PageControl1);
    split->addWidget(dxDBGrid1);
    split->addWidget(dxDBGrid2);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({650, 560});
    PageControl1->addTab(split, QStringLiteral("会员消费情况"));
    PageControl1->addTab(dxDBGrid3, QStringLiteral("会员交费情况"));

    auto* remindPage = new QWidget(PageControl1);
    auto* remindTools = new QHBoxLayout;
    for (QPushButton* b : {Button10, Button11, Button12})
        remindTools->addWidget(b);
    remindTools->addWidget(CheckBox1);
    remindTools->addStretch();
    auto* remindLayout = new QVBoxLayout(remindPage);
    remindLayout->setContentsMargins(4, 4, 4, 4);
    remindLayout->addLayout(remindTools);
    remindLayout->addWidget(dxDBGrid4, 1);
    PageControl1->addTab(remindPage, QStringLiteral("会员提醒"));

    auto* exchangePage = new QWidget(PageControl1);
    auto* exchangeTools = new QHBoxLayout;
    exchangeTools->addWidget(Button14);
    exchangeTools->addStretch();
    auto* exchangeLayout = new QVBoxLayout(exchangePage);
    exchangeLayout->setContentsMargins(4, 4, 4, 4);
    exchangeLayout->addLayout(exchangeTools);
    exchangeLayout->addWidget(dxDBGrid5, 1);
    PageControl1->addTab(exchangePage, QStringLiteral("兑换商品"));
    return PageControl1;
}

void TF_Consume::buildGridColumns() {
    // Columns from Debt on, which show how each bill was paid, start hidden; chooseColumns lets
    // the user show them.
    dxDBGrid1->setColumns({
        column("Date_Time", "消费时间", 140, {}, FooterKind::Count),
        moneySum("Consume_Money", "消费金额", 90),
        column("Consume_Degree", "消费次数", 70, kWhole, FooterKind::Sum),
        column("R_Integral", "所得积分", 70, kWhole, FooterKind::Sum),
        column("U_Name", "操作员", 80),
        [] {
            // The footer explains the red rows and the double-click that connectActions wires to
            // takeHeldOrder.
            GridColumn c = column("Consume_BZ", "备注", 160, {}, FooterKind::Text);
            c.footerText = QStringLiteral("红色为挂单，双击取单");
            return c;
        }(),
        moneySum("Debt", "欠款", 80, false),
        moneySum("Cash", "现金结账", 80, false),
        moneySum("Reserve", "储值卡", 80, false),
        moneySum("Credit_Card", "银行卡", 80, false),
        column("Integral", "积分结账", 80, kWhole, FooterKind::Sum, false),
        moneySum("FK_Djq", "代金券", 80, false),
        moneySum("FK_Zfb", "支付宝", 80, false),
        moneySum("FK_Wx", "微信结账", 80, false),
        moneySum("FK_Qt", "其它结账", 80, false),
    });
    dxDBGrid2->setColumns({
        column("G_id", "商品编号", 64),
        column("G_Name", "商品名称", 120),
        column("Price", "原始售价", 70, kMoney),
        column("Rebate", "折扣率", 56, kMoney),
        column("Member_Price", "会员价", 70, kMoney),
        column("sl", "数量", 50, {}, FooterKind::Sum),
        moneySum("zje", "总金额", 80),
    });
    dxDBGrid3->setColumns({
        column("Money_DateTime", "交费日期", 150, {}, FooterKind::Count),
        moneySum("M_Money", "交费金额", 90),
        moneySum("Preferential_Money", "优惠金额", 90),
        column("M_Degree", "可用次数", 80, kWhole, FooterKind::Sum),
        column("Money_State", "交费类别", 100),
        column("U_Name", "操作员", 80),
        column("Money_Bz", "备注", 240),
    });
    dxDBGrid4->setColumns({
        column("Remind_Type", "提醒类型", 100),
        column("Remind_bz", "提醒时间", 160),
        column("Remind_Content", "提醒内容", 420),
    });
    dxDBGrid5->setColumns({
        column("G_id", "商品编号", 90),
        column("G_Name", "商品名称", 160),
        column("Date_Time", "兑换日期", 150),
        column("Exchange_Amount", "数量", 70, {}, FooterKind::Sum),
        column("Exchange_Integral", "兑换积分", 90, kWhole, FooterKind::Sum),
        column("Exchange_Bz", "备注", 240),
    });
    for (DataGrid* g : {dxDBGrid1, dxDBGrid2, dxDBGrid3, dxDBGrid4, dxDBGrid5})
        g->setTag(0);
    // Grids hold the address of their DataSet member. The members are replaced by assignment and
    // the grid is then reloaded, so they must live as long as the grids.
    dxDBGrid1->setDataSet(&bills_);
    dxDBGrid2->setDataSet(&lines_);
    dxDBGrid3->setDataSet(&recharges_);
    dxDBGrid4->setDataSet(&reminders_);
    dxDBGrid5->setDataSet(&exchanges_);

    // Held-bill colouring covers every bills column, and it must follow setColumns because it uses
    // the column count at the time.
    setDelegateForAllColumns(dxDBGrid1, new HistoryDelegate(dxDBGrid1));
    // Code translation is set only on the Money_State and Remind_Type columns; the other columns
    // keep the default delegate.
    dxDBGrid3->setItemDelegateForColumn(dxDBGrid3->columnOfField(QStringLiteral("Money_State")),
                                        new HistoryDelegate(dxDBGrid3, moneyStateText));
    dxDBGrid4->setItemDelegateForColumn(dxDBGrid4->columnOfField(QStringLiteral("Remind_Type")),
                                        new HistoryDelegate(dxDBGrid4, remindTypeDisplay));
}

void TF_Consume::buildMenus() {
    PopupMenu1 = new QMenu(this);
    N_AddConsume = PopupMenu1->addAction(QStringLiteral("添加消费"), this, &TF_Consume::addConsume);
    N_TakeOrder = PopupMenu1->addAction(QStringLiteral("取单"), this, &TF_Consume::takeHeldOrder);
    N_CountConsume = PopupMenu1->addAction(QStringLiteral("计次消费"), this, &TF_Consume::countConsume);
    PopupMenu1->addSeparator();
    N_DeleteConsume = PopupMenu1->addAction(QStringLiteral("删除消费"), this, &TF_Consume::deleteConsume);
    N_Reprint = PopupMenu1->addAction(QStringLiteral("补打小票"), this, &TF_Consume::reprintConsumption);
    PopupMenu1->addSeparator();
    N_SetColumns = PopupMenu1->addAction(QStringLiteral("设置显示列"), this, &TF_Consume::chooseColumns);
    PopupMenu2 = new QMenu(this);
    N_Recharge = PopupMenu2->addAction(QStringLiteral("会员交费"), this, &TF_Consume::recharge);
    N_ReprintRecharge = PopupMenu2->addAction(QStringLiteral("补打小票"), this, &TF_Consume::reprintRecharge);
    // The grids are scroll areas, so the requested point is in viewport coordinates and is mapped
    // from the viewport.
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(dxDBGrid1->viewport()->mapToGlobal(at)); });
    connect(dxDBGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(dxDBGrid3->viewport()->mapToGlobal(at)); });

    // While only swipes are taken the card field's own menu (copy, paste) is replaced by one
    // whose two items are hidden and disabled.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V)}) {
        // The shortcut text is the action's caption, but the actions are hidden and disabled, so
        // the menu offers nothing to copy or paste.
        QAction* a = Menu_Brush->addAction(keys.toString());
        a->setShortcut(keys);
        a->setVisible(false);
        a->setEnabled(false);
    }
}

void TF_Consume::connectActions() {
    // Enter in the card field clicks Button1, so typed lookups take the same path as the button.
    // In swipe mode brushKey swallows Enter first and clicks Button1 itself, so the lookup does
    // not run twice.
    connect(Edit1, &QLineEdit::returnPressed, Button1, &QPushButton::click);
    connect(Button1, &QPushButton::clicked, this, &TF_Consume::lookup);
    connect(Button2, &QPushButton::clicked, this, &TF_Consume::addMember);
    connect(Button3, &QPushButton::clicked, this, &TF_Consume::editMember);
    connect(Button4, &QPushButton::clicked, this, &TF_Consume::ClearMember);
    connect(Button5, &QPushButton::clicked, this, &TF_Consume::addConsume);
    connect(Button6, &QPushButton::clicked, this, &TF_Consume::deleteConsume);
    connect(Button7, &QPushButton::clicked, this, &TF_Consume::takeHeldOrder);
    connect(Button8, &QPushButton::clicked, this, &TF_Consume::countConsume);
    connect(Button9, &QPushButton::clicked, this, &TF_Consume::recharge);
    connect(Button10, &QPushButton::clicked, this, &TF_Consume::addReminder);
    connect(Button11, &QPushButton::clicked, this, &TF_Consume::editReminder);
    connect(Button12, &QPushButton::clicked, this, &TF_Consume::deleteReminder);
    connect(Button13, &QPushButton::clicked, this, &TF_Consume::exchangeGoods);
    connect(Button14, &QPushButton::clicked, this, &TF_Consume::deleteExchange);
    connect(Button15, &QPushButton::clicked, this, &TF_Consume::memberReturn);
    connect(Button16, &QPushButton::clicked, this, &TF_Consume::noCardSale);
    connect(CheckBox1, &QCheckBox::toggled, this, &TF_Consume::showTodayReminders);
    // Moving to another bill loads its goods lines into the right-hand grid.
    connect(dxDBGrid1, &DataGrid::currentRecordChanged, this, &TF_Consume::loadGoodsLines);
    // A double click tries to take the bill back; bills that are not held are refused with a
    // message.
    connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &TF_Consume::takeHeldOrder);
}

// ---- Lookup ----

void TF_Consume::refreshPrompt() {
    // A configured MemberPrompt overrides the prompt generated from the lookup settings.
    Label1->setText(MemberPrompt.isEmpty() ? memberPromptText(Use_ID, BlurQuery, Only_Brush) : MemberPrompt);
    applyEntryMode();
}

void TF_Consume::applyEntryMode() {
    // Any earlier menu connection is dropped before reconnecting, so repeated parameter changes do
    // not stack popups.
    if (Only_Brush) {
        Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
        disconnect(Edit1, &QWidget::customContextMenuRequested, nullptr, nullptr);
        connect(Edit1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { Menu_Brush->popup(Edit1->mapToGlobal(at)); });
        Edit1->setPlaceholderText(QStringLiteral("请刷会员卡"));
    } else {
        // Leaving swipe mode stops a running timer, so it cannot clear text typed by hand
        // afterwards.
        Timer1->stop();
        Edit1->setContextMenuPolicy(Qt::DefaultContextMenu);
        Edit1->setPlaceholderText(QStringLiteral("回车查询，End键为普通客户"));
    }
}

void TF_Consume::brushTick() {
    Edit1->clear();
}

// Returns true to swallow the key. Enter runs the lookup, copy and paste are dropped, and any
// other key is typed normally.
bool TF_Consume::brushKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        Timer1->stop();
        Button1->click();
        return true;
    }
    // A card reader types; copying and pasting a number is not a swipe.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy)) return true;
    // Only the first key starts the timer, so the half second counts from the first key, not the
    // last.
    if (!Timer1->isActive()) Timer1->start();
    return false;
}

bool TF_Consume::eventFilter(QObject* watched, QEvent* event) {
    // Keys are filtered only in swipe mode; in the normal mode Edit1 handles them itself.
    if (watched == Edit1 && Only_Brush && event->type() == QEvent::KeyPress)
        return brushKey(static_cast<QKeyEvent*>(event));
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        runPanelButton(PanelId::Settings, 4, this); // 其它设置, with its right
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Focus moves only to an enabled field, so a disabled one is left alone.
void TF_Consume::focusCard() {
    if (Edit1->isEnabled()) Edit1->setFocus();
}

// A blank exact lookup only refocuses. Otherwise the member query runs, and if it finds nobody the
// typed text is tried as a child card, whose main member is then loaded by its M_id. If still
// nothing is found, a message is shown. One row opens at once and several rows go through the
// picker. Any failed query stops here with the panel unchanged.
void TF_Consume::lookup() {
    const QString typed = Edit1->text();
    if (findsNobody(typed, lookupParams())) {
        focusCard();
        return;
    }
    if (!Select_SQL(memberLookupSql(typed, lookupParams()), members_)) return;
    QString childCard;
    if (members_.isEmpty()) {
        DataSet child;
        if (!Select_SQL(childCardSql(typed), child)) return;
        if (!child.isEmpty()) {
            const QString mainCard = child.field(u"M_id").asString();
            if (!Select_SQL(memberByCardSql(mainCard), members_)) return;
            childCard = child.field(u"C_M_ID").asString();
        }
    }
    if (members_.isEmpty()) {
        ui::MessageBox::show(this, kSystemPrompt, kMemberNotFound, QMessageBox::Information, QMessageBox::Ok);
        focusCard();
        return;
    }
    if (members_.rowCount() == 1) {
        // The child card number goes into Label_Child before OpenMember, because OpenMember reads
        // it from there into member_.
        Label_Child->setText(childCard);
        OpenMember();
    } else {
        openPicker(childCard);
    }
}

// The picker works on members_ itself, and OpenMember afterwards reads the current row of
// members_.
void TF_Consume::openPicker(const QString& childCard) {
    TF_OpenMember picker(members_, this);
    // Without fuzzy lookup, or with Use_ID, the picker's search box and its caption are hidden.
    // The caption is found either as the box's buddy or by its text.
    if (!BlurQuery || Use_ID) {
        picker.Edit1->hide();
        for (QLabel* l : picker.findChildren<QLabel*>())
            if (l->buddy() == picker.Edit1 || l->text() == QStringLiteral("请输入会员卡号或姓名："))
                l->hide();
    }
    picker.adjustSize();
    // The picker is placed just below Button1 and centred on its left edge.
    const QPoint under = Button1->mapToGlobal(QPoint(0, Button1->height()));
    picker.move(under.x() - picker.width() / 2, under.y());
    if (ui::Modal::exec(picker) == QDialog::Accepted && !members_.isEmpty()) {
        Label_Child->setText(childCard);
        OpenMember();
    } else {
        focusCard();
    }
}

// ---- The member shown ----

void TF_Consume::OpenMember() {
    // The level name is kept for Delete_Consume, which sends it to the server with the bill.
    levelName_ = members_.field(u"C_R_Name").asString();
    // Everything the panel and its history tabs show comes in one round trip.
    const QString card = members_.field(u"M_id").asString();
    DataSet level, photo;
    // The enumerators index loaded in the same order as the statements below, so reordering one
    // means reordering the other.
    enum Answer { Level, Photo, Bills, Recharges, Reminders, Exchanges };
    const std::vector<bool> loaded = Select_SQLs({{levelRateSql(levelName_), &level},
                                                  {photoSql(card), &photo},
                                                  {consumptionSql(card, QDate::currentDate()), &bills_},
                                                  {rechargesSql(card), &recharges_},
                                                  {remindersQuery(card), &reminders_},
                                                  {exchangesSql(card), &exchanges_}});
    std::optional<Currency> rate;
    // A failed or empty level answer leaves rate empty, so member_ gets a rate of 1 and the panel
    // shows "1折".
    if (loaded[Level] && !level.isEmpty()) rate = level.field(0).asCurrency();
    // member_ is filled first, because the visibility of the child row and the count-card buttons
    // below read it.
    member_ = checkoutMember(members_, rate, Label_Child->text());
    const MemberPanel panel = memberPanel(members_, rate);
    Label_Card->setText(panel.card);
    Label_Name->setText(panel.name);
    Label_Sex->setText(panel.sex);
    Label_Birthday->setText(panel.birthday);
    Label_Points->setText(panel.points);
    Label_Level->setText(panel.level);
    Label_StoredCard->setText(panel.storedValueCard);
    Label_CountCard->setText(panel.countCard);
    Label_Consumed->setText(panel.consumed);
    Label_Rebate->setText(panel.rebate);
    Label_Money->setText(panel.money);
    Label_Degree->setText(panel.degree);
    Label_Credentials->setText(panel.credentials);
    Label_Address->setText(panel.address);
    Label_Tel->setText(panel.tel);
    Label_State->setText(panel.state);
    // Disabled members show their state in red, usable ones in blue.
    Label_State->setStyleSheet(panel.disabled ? QStringLiteral("color: red; font-weight: bold;")
                                              : QStringLiteral("color: blue; font-weight: bold;"));
    Memo_Bz->setPlainText(panel.note);
    // The child card's row takes room from the notes only when there is one.
    Label_ChildCaption->setVisible(member_.Use_CID);
    Label_Child->setVisible(member_.Use_CID);
    showPhoto(loaded[Photo], photo);

    // A count card enables Button8 and its menu item and shows the uses column of the bills grid;
    // without one, all three are off.
    const bool countCard = member_.hasCountCard();
    Button8->setEnabled(countCard);
    N_CountConsume->setEnabled(countCard);
    dxDBGrid1->setColumnVisible(QStringLiteral("Consume_Degree"), countCard);

    // The card field is emptied for the next swipe while the member stays on screen.
    Edit1->clear();
    focusCard();
    // showBills also reloads the goods lines of the bill that is now current.
    showBills(loaded[Bills]);
    // A grid whose query failed is not reloaded.
    if (loaded[Recharges]) dxDBGrid3->reload();
    if (loaded[Reminders]) dxDBGrid4->reload();
    if (loaded[Exchanges]) dxDBGrid5->reload();
}

// The placeholder text comes back whenever the query failed, there is no row, the picture is null
// or its bytes are not an image. The picture is scaled 4 px smaller to sit inside the dashed
// border.
void TF_Consume::showPhoto(bool loaded, DataSet& photo) {
    QPixmap picture;
    if (loaded && !photo.isEmpty() && !photo.field(u"M_Picture").isNull() &&
        picture.loadFromData(photo.field(u"M_Picture").asBytes())) {
        Image_Photo->setPixmap(
            picture.scaled(Image_Photo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    Image_Photo->clear();
    Image_Photo->setText(QStringLiteral("照片"));
}

void TF_Consume::ClearMember() {
    for (QLabel* l : {Label_Card, Label_Name, Label_Sex, Label_Birthday, Label_Points, Label_Level,
                      Label_StoredCard, Label_CountCard, Label_Consumed, Label_Rebate, Label_Money,
                      Label_Degree, Label_Credentials, Label_Address, Label_Tel, Label_State, Label_Child})
        l->clear();
    Memo_Bz->clear();
    Label_ChildCaption->hide();
    Label_Child->hide();
    levelName_.clear();
    // An empty member_ makes shown() false, so every action guarded by member_.shown() stops at
    // once.
    member_ = CheckoutMember();
    Edit1->clear();
    Image_Photo->clear();
    Image_Photo->setText(QStringLiteral("照片"));
    // No member shown, so no count card to consume uses from.
    Button8->setEnabled(false);
    N_CountConsume->setEnabled(false);
    focusCard();
    closeHistory();
    PageControl1->setCurrentIndex(0);
}

// Replacing each DataSet and reloading every grid leaves no rows of the previous member on screen.
void TF_Consume::closeHistory() {
    members_ = DataSet();
    bills_ = DataSet();
    lines_ = DataSet();
    recharges_ = DataSet();
    reminders_ = DataSet();
    exchanges_ = DataSet();
    for (DataGrid* g : {dxDBGrid1, dxDBGrid2, dxDBGrid3, dxDBGrid4, dxDBGrid5})
        g->reload();
    // Blocking the check box's signals keeps the unchecking from calling showTodayReminders.
    QSignalBlocker quiet(CheckBox1);
    CheckBox1->setChecked(false);
}

// Requeries the shown member by card number and reopens it. Label_Child is left alone, so a child
// card stays marked across reloads.
void TF_Consume::reloadMember() {
    if (!member_.shown()) return;
    if (Select_SQL(memberByCardSql(member_.M_id), members_) && !members_.isEmpty()) OpenMember();
}

// Updates only the points tile from member_.hyjf, after a local change to the points.
void TF_Consume::refreshPointsLabel() {
    Label_Points->setText(QString::number(member_.hyjf) + QStringLiteral("分"));
}

// ---- History ----

void TF_Consume::Open_Hyxf() {
    // Reloads the bills with today's date, so the walk-in customer again sees only today's bills.
    showBills(Select_SQL(consumptionSql(member_.M_id, QDate::currentDate()), bills_));
}

void TF_Consume::showBills(bool loaded) {
    if (loaded) dxDBGrid1->reload();
    loadGoodsLines();
}

// A negative Consume_Money marks a return, and billLinesSql is asked for the return's lines. A
// failed query keeps the old lines and skips the reload.
void TF_Consume::loadGoodsLines() {
    if (bills_.isEmpty()) {
        lines_ = DataSet();
    } else {
        const bool isReturn = bills_.field(u"Consume_Money").asCurrency() < Currency();
        if (!Select_SQL(billLinesSql(bills_.field(u"Consume_id").asString(), isReturn), lines_)) return;
    }
    dxDBGrid2->reload();
}

void TF_Consume::Open_Hycz() {
    if (Select_SQL(rechargesSql(member_.M_id), recharges_)) dxDBGrid3->reload();
}

void TF_Consume::Open_Tx() {
    if (Select_SQL(remindersQuery(member_.M_id), reminders_)) dxDBGrid4->reload();
}

// With the check box on, the reminders tab shows only today's reminders, with the Birthday
// parameter as the number of days to look ahead for birthdays.
QString TF_Consume::remindersQuery(const QString& card) const {
    return CheckBox1->isChecked() ? todayRemindersSql(card, QDate::currentDate(), Birthday)
                                  : remindersSql(card);
}

void TF_Consume::Open_Dhsp() {
    if (Select_SQL(exchangesSql(member_.M_id), exchanges_)) dxDBGrid5->reload();
}

// ---- Member form ----

void TF_Consume::addMember() {
    // An empty saved card number means nothing was saved. Label_Child is cleared because a newly
    // added member is opened by its own card.
    if (!granted(AddMemberRight, this)) return;
    QString saved;
    if (!openScreen(memberActions().addOneMember, this, QStringLiteral("添加会员"), &saved)) return;
    if (saved.isEmpty()) return;
    Label_Child->clear();
    if (Select_SQL(memberByCardSql(saved), members_) && !members_.isEmpty()) OpenMember();
}

void TF_Consume::editMember() {
    if (!member_.shown() || !granted(EditMemberRight, this)) return;
    // The walk-in customer is the system's default member and is refused before the form opens.
    if (member_.M_id == kWalkInCard) {
        ui::MessageBox::show(this, kSystemPrompt, kDefaultMemberNotEditable, QMessageBox::Information,
                             QMessageBox::Ok);
        return;
    }
    QString saved;
    if (openScreen(memberActions().editMember, this, QStringLiteral("修改会员"), 1, member_.M_id, &saved))
        reloadMember();
}

// ---- Sales ----

void TF_Consume::noCardSale() {
    // Clears the screen, looks up the walk-in card and, if that shows a member, starts a normal
    // sale through Button5 with all of addConsume's checks.
    ClearMember();
    Edit1->setText(kWalkInCard);
    lookup();
    if (member_.shown()) Button5->click();
}

bool TF_Consume::memberPasswordGiven() {
    // Members without a password pass straight away; otherwise the answer of the password dialog
    // decides.
    if (!member_.hasPassword) return true;
    return openScreen(memberActions().askMemberPassword, this, QStringLiteral("会员密码"), member_.M_id);
}

void TF_Consume::afterSettlement(bool saved) {
    // Nothing is refreshed after a cancelled dialog. After a saved one, Clear_Member decides
    // between clearing the screen and reloading the member.
    if (!saved) return;
    if (Clear_Member)
        ClearMember();
    else
        reloadMember();
}

void TF_Consume::runSale(SaleMode mode, const HeldOrder* held) {
    // The dialog works on the member shown (it clears the carried remainder when the shop does
    // not carry it).
    afterSettlement(runSaleDialog(this, member_, mode, held));
}

void TF_Consume::addConsume() {
    // The refusal is checked before the right and the password. When no member is shown, focus
    // goes back to the card field for the next one.
    if (const QString refusal = saleRefusal(member_); !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        if (!member_.shown()) focusCard();
        return;
    }
    if (!granted(AddConsumeRight, this) || !memberPasswordGiven()) return;
    runSale(SaleMode::Sale, nullptr);
}

void TF_Consume::memberReturn() {
    if (const QString refusal = saleRefusal(member_); !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        if (!member_.shown()) focusCard();
        return;
    }
    if (!granted(ReturnRight, this) || !memberPasswordGiven()) return;
    runSale(SaleMode::Return, nullptr);
}

void TF_Consume::takeHeldOrder() {
    // Returns silently when no member or no bill is shown. The held state is read from the current
    // bill row.
    if (!member_.shown() || bills_.isEmpty()) return;
    if (const QString refusal = heldOrderRefusal(member_, isHeldOrder(bills_, bills_.recNo()));
        !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        return;
    }
    // The held bill is passed on by its id and its note.
    const HeldOrder held{bills_.field(u"Consume_id").asString(), bills_.field(u"Consume_BZ").asString()};
    runSale(SaleMode::Sale, &held);
}

void TF_Consume::countConsume() {
    // Unlike addConsume, the right is checked before the refusal, so an operator without the right
    // gets no refusal message.
    if (!member_.shown() || !granted(CountConsumeRight, this)) return;
    if (const QString refusal = countConsumeRefusal(member_); !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        return;
    }
    // The daily limit applies only when jckxz is positive. An empty count answer counts as 0 uses
    // today.
    if (jckxz > 0) {
        DataSet today;
        if (!Select_SQL(todayCountConsumptionsSql(member_.M_id, QDate::currentDate()), today)) return;
        const int count = today.isEmpty() ? 0 : today.field(0).asInteger();
        if (const QString refusal = dailyLimitRefusal(jckxz, count); !refusal.isEmpty()) {
            ui::MessageBox::notice(this, refusal);
            return;
        }
    }
    if (!memberPasswordGiven()) return;
    afterSettlement(runCountConsumeDialog(this, member_));
}

void TF_Consume::deleteConsume() {
    // The delete needs a shown member, a bill and the right before the question is asked.
    if (!member_.shown() || bills_.isEmpty() || !granted(DeleteConsumeRight, this)) return;
    if (!ui::MessageBox::question(this, kAskDeleteConsumption)) return;
    // The id is taken before the server call, and after success the row is found again by that id
    // rather than trusting the current row.
    const QString id = bills_.field(u"Consume_id").asString();
    const bool removed = removedOnServer([&](TServerMethods1Client& s) {
        // The level name and AutoUp go along with the bill id, the operator and Result_Str.
        return s.Delete_Consume(Result_Str, id, levelName_, Czy, member_.AutoUp);
    });
    if (!removed) return;
    if (bills_.locate(u"Consume_id", id)) bills_.deleteCurrent();
    dxDBGrid1->reload();
    // The member is reloaded so that the balance, points and uses shown match the server after the
    // deletion.
    reloadMember();
}

void TF_Consume::reprintConsumption() {
    if (!member_.shown() || bills_.isEmpty()) return;
    // Reprints the current bill with the member's values as loaded now.
    const ConsumptionReceipt receipt = consumptionReprint(member_, bills_);
    if (const auto* degree = std::get_if<TPrintXP_Member_Degree>(&receipt))
        PrintXP_Member_Degree(*degree);
    else
        PrintXP_Member_Consume(std::get<TPrintXP_Member_Consume>(receipt));
}

void TF_Consume::chooseColumns() {
    // The columns chosen for the bills grid are saved with the screen's layouts under kFrameName.
    SeTtitle(dxDBGrid1);
    saveGridLayouts(this, kFrameName);
}

// ---- Recharge ----

void TF_Consume::recharge() {
    if (!member_.shown() || !granted(RechargeRight, this)) return;
    if (const QString refusal = rechargeRefusal(member_); !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        return;
    }
    // The member is reloaded only when the recharge screen reports success, so the balance and
    // uses shown are refreshed.
    if (openScreen(memberActions().recharge, this, QStringLiteral("会员交费"), member_.M_id)) reloadMember();
}

void TF_Consume::reprintRecharge() {
    if (!member_.shown() || recharges_.isEmpty()) return;
    // Prints nothing for payment states other than 1 and 2.
    if (const auto receipt = rechargeReprint(member_, recharges_)) PrintXP_Member_Money(*receipt);
}

// ---- Reminders ----

void TF_Consume::addReminder() {
    if (!member_.shown() || !granted(AddReminderRight, this)) return;
    // Passes -1 where editReminder passes the row's id.
    TF_M_RemindSet dialog({member_.M_id, member_.M_Name, member_.hyjf, member_.knje}, -1, this);
    if (ui::Modal::exec(dialog) == QDialog::Accepted) Open_Tx();
}

void TF_Consume::editReminder() {
    if (!member_.shown() || reminders_.isEmpty() || !granted(EditReminderRight, this)) return;
    const int type = reminders_.field(u"Remind_Type").asInteger();
    // Birthday rows, type 4, exist only in the today view, with id 0, so they cannot be edited or
    // deleted.
    if (type == 4) {
        ui::MessageBox::notice(this, kBirthdayNotEditable);
        return;
    }
    const int id = reminders_.field(u"id").asInteger();
    TF_M_RemindSet dialog({member_.M_id, member_.M_Name, member_.hyjf, member_.knje}, id, this);
    dialog.setReminder(RemindType(type), reminders_.field(u"Remind_DateTime").asString(),
                       reminders_.field(u"Remind_Content").asString());
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return;
    Open_Tx();
    // After the requery, the edited reminder is found again by id and selected.
    if (reminders_.locate(u"id", id)) dxDBGrid4->selectCurrentRecord();
}

void TF_Consume::deleteReminder() {
    if (!member_.shown() || reminders_.isEmpty() || !granted(DeleteReminderRight, this)) return;
    if (reminders_.field(u"Remind_Type").asInteger() == 4) {
        ui::MessageBox::notice(this, kBirthdayNotDeletable);
        return;
    }
    if (!ui::MessageBox::question(this, kAskDeleteReminder)) return;
    // Only after the delete statement succeeds is the row removed locally, without a requery.
    if (!Exec_SQL(remindDeleteSql(reminders_.field(u"id").asInteger()))) return;
    reminders_.deleteCurrent();
    dxDBGrid4->reload();
}

void TF_Consume::showTodayReminders(bool) {
    // Toggling the check box requeries the reminders only while a member is shown.
    if (member_.shown()) Open_Tx();
}

// ---- Gifts ----

void TF_Consume::exchangeGoods() {
    if (!member_.shown() || !granted(ExchangeRight, this)) return;
    // The exchange dialog works on member_, and nothing is refreshed when it reports failure.
    if (!runGiftExchangeDialog(this, member_)) return;
    refreshPointsLabel(); // the exchange lowered the points
    Open_Dhsp();
}

void TF_Consume::deleteExchange() {
    if (!member_.shown() || exchanges_.isEmpty() || !granted(DeleteExchangeRight, this)) return;
    if (!ui::MessageBox::question(this, kAskDeleteExchange)) return;
    const QString id = exchanges_.field(u"id").asString();
    if (!removedOnServer([&](TServerMethods1Client& s) { return s.Delete_Exchange(Result_Str, id); })) return;
    // The points of the deleted exchange are given back locally, and they must be read before
    // deleteCurrent removes the row.
    member_.hyjf += exchanges_.field(u"Exchange_Integral").asInteger();
    refreshPointsLabel();
    exchanges_.deleteCurrent();
    dxDBGrid5->reload();
}

void TF_Consume::openCashDrawer() {
    OpenMoney();
}

} // namespace vs::client

/*
 * A modal dialog that adds a new member or edits an existing one, with four floating panels for
 * the ID card number, the introducer search, the sub-card list and the WeChat user search. When
 * used for editing, loadMember must run after construction and before the dialog is shown. It
 * disables the card number box, and editing() reads that box's state as the mode flag for the
 * amount fields, the password and the record's zt. Save runs checkMember on a snapshot of the
 * inputs, asks about an opening deposit, sends the member packet and then the photo, and prints a
 * receipt if one was asked for. It then clears the form for the next member or accepts. The values
 * kept outside the widgets (useId_, introducerId_, photo_, subCardsBefore_, savedId_) go into
 * record() or, in savedId_'s case, are reported back to editMember and addOneMember.
 */
#include "memberform.h"

#include "members/memberphoto.h"
#include "shell/datagrid/datagrid.h"
#include "shell/fields/numberedits.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/hintdialog.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace memberform;

namespace {

// Sys_Setup.ini [member]: the form's remembered settings.
const QString kMemberSection = QStringLiteral("member");
// These keys are read by loadRememberedSettings and written by the toggle handlers in
// connectSignals, so the next form starts with the last sex, birthday calendar and continue-adding
// choice.
const QString kSexKey = QStringLiteral("sex");
const QString kBirthdayKey = QStringLiteral("birthday");
const QString kNextKey = QStringLiteral("membernext");

// This one format is used both for the date edits' display and for the dates put into the record;
// storedDate parses stored text with it after cutting to ten characters.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A check query that failed: the gateway has shown why, the save stops.
struct CheckQueryFailed {};

// This function-local static holds whatever setAddCardTypeDialog installed. It starts empty, and
// addCardType tests it before calling, so with nothing installed the "+" buttons only report that
// the screen is not available.
AddCardTypeDialog& addCardTypeDialog() {
    static AddCardTypeDialog dialog;
    return dialog;
}

// This holds whatever setMemberMoneyReceiptPrinter installed. save() calls it only when it is set
// and the deposit question asked for a receipt.
MemberMoneyReceiptPrinter& receiptPrinter() {
    static MemberMoneyReceiptPrinter printer;
    return printer;
}

using ui::caption;

// Places widgets side by side with no margins. With stretch true, a trailing stretch keeps them at
// their natural width on the left of the cell. With false, nothing takes up the spare room.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    if (stretch) layout->addStretch();
    return layout;
}

// Selects the list entry of a stored type name; "不使用" when it is empty or unknown.
void selectTypeName(QComboBox* combo, const QString& name) {
    // Index 0 is the unused entry that fillTypeLists inserts. An empty name and a findText miss
    // (-1) both land there, so a stored type name that is no longer in the list shows as unused.
    const int index = name.isEmpty() ? 0 : combo->findText(name);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

QString typeName(const QComboBox* combo) {
    // This is the reverse of selectTypeName. The unused entry (0) and no selection (-1) both give
    // an empty name, which record() stores as no card type.
    return combo->currentIndex() <= 0 ? QString() : combo->currentText();
}

// Points and uses as an opening figure: a correction may be negative.
WholeNumberEdit* signedWholeNumber(QWidget* parent) {
    auto* edit = new WholeNumberEdit(parent);
    edit->setSignAllowed(true);
    // Nine digits cap the magnitude at 999999999 on either side of zero.
    edit->setMaxDigits(9);
    return edit;
}

QDate storedDate(const QString& text) {
    // Stored values may carry more after the day, so only the first ten characters are parsed.
    // Empty or malformed text gives an invalid QDate, which loadMember treats as no date.
    return QDate::fromString(text.left(10), kDateFormat);
}

} // namespace

void setAddCardTypeDialog(AddCardTypeDialog dialog) {
    // This replaces the dialog used by every form from then on, because all forms share the one
    // static.
    addCardTypeDialog() = std::move(dialog);
}

void setMemberMoneyReceiptPrinter(MemberMoneyReceiptPrinter printer) {
    // All forms share the one static printer, so this replaces it for each later save.
    receiptPrinter() = std::move(printer);
}

// ---- TFhyxx ----

TFhyxx::TFhyxx(QWidget* parent) : QDialog(parent) {
    // The object name keys the saved grid layouts: restoreGridLayouts below and saveGridLayouts in
    // done() must use the same name.
    setObjectName(QStringLiteral("Fhyxx"));
    setWindowTitle(QStringLiteral("增加会员信息"));
    // The widgets are created first, because the layout and panel builders place and connect the
    // members set here.
    buildFields();
    buildLayout();
    buildIdPanel();
    buildIntroducerPanel();
    buildSubCardsPanel();
    buildWxPanel();
    // This is called only after both panel grids exist, followed by the restoring of their column
    // layouts.
    SetDBGrid(this);
    restoreGridLayouts(this, objectName());

    // A new member joins today and by default expires a year later. The end date counts only once
    // Check_End is ticked.
    Date_Add->setDate(QDate::currentDate());
    Date_End->setDate(QDate::currentDate().addDays(365));
    // The ID button is shown only when Use_ID is set.
    Btn_ID->setVisible(Use_ID);
    // The lists are filled before the settings are restored and before updateAmountFields and
    // loadMember read the combo indexes.
    fillTypeLists();
    // The settings are restored before connectSignals wires the handlers that write them, so
    // restoring them does not write them straight back.
    loadRememberedSettings();
    // A fresh card number is proposed; loadMember overwrites it when editing.
    Edit_Hykh->setText(Auto_Hyid());
    // Edit_Hykh is still enabled here, so this gives the adding state: points are on, and balance
    // and uses are off while both combos sit at the unused entry.
    updateAmountFields();
    connectSignals();
}

TFhyxx::~TFhyxx() = default;

void TFhyxx::buildFields() {
    Edit_Hykh = new QLineEdit(this);
    Btn_ID = new QToolButton(this);
    Btn_ID->setText(QStringLiteral("ID"));
    Edit_Hyxm = new QLineEdit(this);
    Date_Add = new QDateEdit(this);
    Date_Add->setDisplayFormat(kDateFormat);
    Date_Add->setCalendarPopup(true);
    Date_Add->setMinimumWidth(120);
    Combo_Level = new QComboBox(this);
    Combo_Bank = new QComboBox(this);
    Combo_Degree = new QComboBox(this);
    // Each "+" button opens the card type dialog through addCardType; the wiring is in
    // connectSignals.
    auto addButton = [this](const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(QStringLiteral("+"));
        b->setToolTip(hint);
        return b;
    };
    Btn_AddLevel = addButton(QStringLiteral("添加折扣卡"));
    Btn_AddBank = addButton(QStringLiteral("添加储值卡"));
    Btn_AddDegree = addButton(QStringLiteral("添加计次卡"));
    Edit_Points = signedWholeNumber(this);
    Edit_Money = new MoneyEdit(this);
    Edit_Money->setDecimals(Currency::Decimals);
    Edit_Money->setText(QStringLiteral("0"));
    Edit_Uses = signedWholeNumber(this);
    Edit_Pass = new QLineEdit(this);
    Edit_Pass->setEchoMode(QLineEdit::Password);
    Edit_Pass2 = new QLineEdit(this);
    Edit_Pass2->setEchoMode(QLineEdit::Password);
    // The note stays hidden until loadMember finds a stored password.
    Label_PassSet = new QLabel(QStringLiteral("已设密码，不修改请留空"), this);
    Label_PassSet->setStyleSheet(QStringLiteral("color: #a00000"));
    Label_PassSet->hide();
    Combo_BirKind = new QComboBox(this);
    Combo_BirKind->addItems({QStringLiteral("公历"), QStringLiteral("农历")});
    Spin_Month = new QSpinBox(this);
    Spin_Day = new QSpinBox(this);
    for (QSpinBox* s : {Spin_Month, Spin_Day}) {
        // A value of 0 stands for an unset month or day. The wide range lets any two digits be
        // typed; checkInput passes the values to checkMember, and record() passes them to
        // birthdayText.
        s->setRange(0, 99);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setFixedWidth(40);
    }
    Edit_Tel = new QLineEdit(this);
    Edit_Credentials = new QLineEdit(this);
    Edit_Address = new QLineEdit(this);
    Edit_Remark = new QLineEdit(this);

    Combo_State = new QComboBox(this);
    Combo_State->addItems({QStringLiteral("可用"), QStringLiteral("禁用")});
    Check_End = new QCheckBox(QStringLiteral("到期日期"), this);
    Date_End = new QDateEdit(this);
    Date_End->setDisplayFormat(kDateFormat);
    Date_End->setCalendarPopup(true);
    Date_End->setMinimumWidth(120);
    // Date_End is enabled only while Check_End is ticked, and record() leaves the end date empty
    // otherwise.
    Date_End->setEnabled(false);
    Check_AutoUp = new QCheckBox(QStringLiteral("该会员根据消费金额自动升级"), this);
    Check_AutoUp->setChecked(true);
    Radio_Male = new QRadioButton(QStringLiteral("男"), this);
    Radio_Female = new QRadioButton(QStringLiteral("女"), this);
    Radio_Male->setChecked(true);
    Edit_Introducer = new QLineEdit(this);
    // The box is read-only, because the introducer comes only from the panel, which sets this name
    // and introducerId_ together.
    Edit_Introducer->setReadOnly(true);
    Btn_FindIntroducer = new QPushButton(QStringLiteral("查找介绍人"), this);
    Btn_ClearIntroducer = new QPushButton(QStringLiteral("清除介绍人"), this);
    Edit_Employee = new QLineEdit(this);
    Check_SubCards = new QCheckBox(QStringLiteral("该会员有子卡"), this);
    Link_SubCards = new QPushButton(QStringLiteral("编辑子卡号"), this);
    Link_SubCards->setFlat(true);
    Link_SubCards->setCursor(Qt::PointingHandCursor);
    Link_SubCards->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    // The link is enabled by ticking Check_SubCards, which is connected in connectSignals.
    Link_SubCards->setEnabled(false);
    Check_Wx = new QCheckBox(QStringLiteral("绑定微信号"), this);
    Edit_NickName = new QLineEdit(this);
    Edit_OpenID = new QLineEdit(this);
    Btn_WxSelect = new QPushButton(QStringLiteral("选择微信好友"), this);
    for (QWidget* w : {static_cast<QWidget*>(Edit_NickName), static_cast<QWidget*>(Edit_OpenID),
                       static_cast<QWidget*>(Btn_WxSelect)})
        w->setEnabled(false);
    Image_Photo = new QLabel(this);
    Image_Photo->setFixedSize(120, 150);
    Image_Photo->setFrameShape(QFrame::Box);
    Image_Photo->setAlignment(Qt::AlignCenter);
    // A right click opens the capture, choose and clear menu built in connectSignals.
    Image_Photo->setContextMenuPolicy(Qt::CustomContextMenu);
    Btn_Capture = new QPushButton(QStringLiteral("采集照片"), this);
    Btn_ClearPhoto = new QPushButton(QStringLiteral("清除照片"), this);
    Btn_Save = new QPushButton(QStringLiteral("保存(F5)"), this);
    Btn_Close = new QPushButton(QStringLiteral("退出(F4)"), this);
    Check_Next = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    // These buttons are kept from acting as default buttons, so an Enter press in a field reaches
    // the event filter instead of pressing one of them.
    ui::noAutoDefault({Btn_Save, Btn_Close, Btn_FindIntroducer, Btn_ClearIntroducer, Btn_WxSelect,
                       Btn_Capture, Btn_ClearPhoto, Link_SubCards});
}

void TFhyxx::buildLayout() {
    auto* left = new QGridLayout;
    int r = 0;
    // Puts a caption in column 0 and the fields in column 1 of the given grid, then moves that
    // grid's row counter on. Both grids share r, which is reset between them.
    auto add = [&](QGridLayout* g, int& line, const QString& text, QLayout* fields) {
        g->addWidget(caption(text, this), line, 0);
        g->addLayout(fields, line++, 1);
    };
    add(left, r, QStringLiteral("会员卡号："), row({Edit_Hykh, Btn_ID}, false));
    add(left, r, QStringLiteral("会员姓名："), row({Edit_Hyxm}, false));
    add(left, r, QStringLiteral("加入日期："), row({Date_Add}));
    add(left, r, QStringLiteral("折扣卡："), row({Combo_Level, Btn_AddLevel}, false));
    add(left, r, QStringLiteral("储值卡："), row({Combo_Bank, Btn_AddBank}, false));
    add(left, r, QStringLiteral("计次卡："), row({Combo_Degree, Btn_AddDegree}, false));
    add(left, r, QStringLiteral("会员积分："), row({Edit_Points}, false));
    add(left, r, QStringLiteral("卡内金额："), row({Edit_Money}, false));
    add(left, r, QStringLiteral("可用次数："), row({Edit_Uses}, false));
    add(left, r, QStringLiteral("会员密码："), row({Edit_Pass}, false));
    add(left, r, QStringLiteral("确认密码："), row({Edit_Pass2}, false));
    // The password note takes a row of its own under the confirm box, so showing or hiding it does
    // not move the fields above it.
    left->addWidget(Label_PassSet, r++, 1);
    add(left, r, QStringLiteral("会员生日："),
        row({Combo_BirKind, Spin_Month, new QLabel(QStringLiteral("月"), this), Spin_Day,
             new QLabel(QStringLiteral("日"), this)}));
    add(left, r, QStringLiteral("会员状态："), row({Combo_State}));
    left->addLayout(row({Check_End, Date_End}), r++, 1);
    left->addWidget(Check_AutoUp, r++, 1);
    // The empty stretch row at the end pushes the left column's fields to the top.
    left->setRowStretch(r, 1);

    auto* right = new QGridLayout;
    r = 0;
    add(right, r, QStringLiteral("会员性别："), row({Radio_Male, Radio_Female}));
    add(right, r, QStringLiteral("联系电话："), row({Edit_Tel}, false));
    add(right, r, QStringLiteral("证件号码："), row({Edit_Credentials}, false));
    add(right, r, QStringLiteral("介 绍 人："),
        row({Edit_Introducer, Btn_FindIntroducer, Btn_ClearIntroducer}, false));
    add(right, r, QStringLiteral("经办员工："), row({Edit_Employee}, false));
    add(right, r, QStringLiteral("联系地址："), row({Edit_Address}, false));
    add(right, r, QStringLiteral("备注信息："), row({Edit_Remark}, false));
    right->addLayout(row({Check_SubCards, Link_SubCards}), r++, 1);

    auto* wx = new QGridLayout;
    wx->addWidget(Check_Wx, 0, 0, 1, 2);
    wx->addWidget(Btn_WxSelect, 0, 2);
    wx->addWidget(caption(QStringLiteral("微信昵称："), this), 1, 0);
    wx->addWidget(Edit_NickName, 1, 1, 1, 2);
    wx->addWidget(caption(QStringLiteral("微信标识："), this), 2, 0);
    wx->addWidget(Edit_OpenID, 2, 1, 1, 2);
    // The WeChat block spans both columns of the right grid, because it has captions of its own.
    right->addLayout(wx, r++, 0, 1, 2);

    auto* photoButtons = new QVBoxLayout;
    photoButtons->addStretch();
    photoButtons->addWidget(Btn_Capture);
    photoButtons->addWidget(Btn_ClearPhoto);
    auto* photo = new QHBoxLayout;
    photo->addWidget(Image_Photo);
    photo->addLayout(photoButtons);
    photo->addStretch();
    right->addLayout(photo, r++, 0, 1, 2);
    right->setRowStretch(r, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(16);
    columns->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Check_Next);
    bottom->addStretch();
    bottom->addWidget(Btn_Save);
    bottom->addWidget(Btn_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    setMinimumWidth(760);
}

void TFhyxx::buildIdPanel() {
    Panel_ID = new FloatingPanel(this, true);
    Edit_ID = new QLineEdit(Panel_ID);
    Btn_IDSave = new QPushButton(QStringLiteral("保存"), Panel_ID);
    Btn_IDCancel = new QPushButton(QStringLiteral("取消"), Panel_ID);
    auto* note = new QLabel(QStringLiteral("ID卡分为卡面号与卡内号，在“会员卡号”\n"
                                           "后输入卡面号，“输入ID卡号”后输入卡\n"
                                           "内号。"),
                            Panel_ID);
    auto* layout = new QVBoxLayout(Panel_ID);
    layout->addLayout(row({new QLabel(QStringLiteral("输入ID卡号："), Panel_ID), Edit_ID}, false));
    layout->addWidget(note);
    layout->addLayout(row({Btn_IDSave, Btn_IDCancel}));
    connect(Btn_IDSave, &QPushButton::clicked, this, [this] {
        // The ID number lives only in useId_ until save. Cancel leaves useId_ unchanged, and
        // openIdPanel refills the box from it each time.
        useId_ = Edit_ID->text().trimmed();
        Panel_ID->hide();
    });
    connect(Btn_IDCancel, &QPushButton::clicked, Panel_ID, &QWidget::hide);
}

void TFhyxx::buildIntroducerPanel() {
    Panel_Introducer = new FloatingPanel(this, true);
    Edit_Search = new QLineEdit(Panel_Introducer);
    Grid_Introducer = new DataGrid(Panel_Introducer);
    Grid_Introducer->setObjectName(QStringLiteral("DBGrid_Introducer"));
    Grid_Introducer->setColumns({
        {.field = QStringLiteral("M_id"),
         .title = QStringLiteral("会员卡号"),
         .width = 90,
         .footer = FooterKind::Count},
        {.field = QStringLiteral("M_Name"), .title = QStringLiteral("会员姓名"), .width = 90},
        {.field = QStringLiteral("C_R_Name"), .title = QStringLiteral("折扣卡"), .width = 90},
        {.field = QStringLiteral("C_B_Name"), .title = QStringLiteral("储值卡"), .width = 90},
        {.field = QStringLiteral("C_D_Name"), .title = QStringLiteral("计次卡"), .width = 90},
    });
    // The grid shows the introducers dataset, which searchIntroducers replaces and then reloads.
    Grid_Introducer->setDataSet(&introducers);
    Grid_Introducer->setMinimumSize(500, 260);
    Btn_IntroducerOk = new QPushButton(QStringLiteral("确定"), Panel_Introducer);
    Btn_IntroducerCancel = new QPushButton(QStringLiteral("取消"), Panel_Introducer);
    auto* layout = new QVBoxLayout(Panel_Introducer);
    layout->addLayout(row({new QLabel(QStringLiteral("查找会员："), Panel_Introducer), Edit_Search}, false));
    layout->addWidget(Grid_Introducer);
    layout->addLayout(row({Btn_IntroducerOk, Btn_IntroducerCancel}));
    // Enter and the arrow keys in the search box, and Enter in the grid, are handled in
    // eventFilter.
    Edit_Search->installEventFilter(this);
    Grid_Introducer->installEventFilter(this);
    // Every change of the text runs a new query.
    connect(Edit_Search, &QLineEdit::textChanged, this, &TFhyxx::searchIntroducers);
    connect(Grid_Introducer, &QAbstractItemView::doubleClicked, this, &TFhyxx::takeIntroducer);
    connect(Btn_IntroducerOk, &QPushButton::clicked, this, &TFhyxx::takeIntroducer);
    connect(Btn_IntroducerCancel, &QPushButton::clicked, Panel_Introducer, &QWidget::hide);
}

void TFhyxx::buildSubCardsPanel() {
    Panel_SubCards = new FloatingPanel(this, false);
    Memo_SubCards = new QPlainTextEdit(Panel_SubCards);
    Memo_SubCards->setMinimumSize(220, 200);
    Btn_SubClear = new QPushButton(QStringLiteral("清空"), Panel_SubCards);
    Btn_SubSave = new QPushButton(QStringLiteral("保存"), Panel_SubCards);
    Btn_SubCancel = new QPushButton(QStringLiteral("取消"), Panel_SubCards);
    auto* layout = new QVBoxLayout(Panel_SubCards);
    layout->addWidget(Memo_SubCards);
    layout->addLayout(row({Btn_SubClear, Btn_SubSave, Btn_SubCancel}));
    connect(Btn_SubClear, &QPushButton::clicked, Memo_SubCards, &QPlainTextEdit::clear);
    // Save only hides the panel. record() reads the memo text directly, so the edits stand.
    connect(Btn_SubSave, &QPushButton::clicked, Panel_SubCards, &QWidget::hide);
    connect(Btn_SubCancel, &QPushButton::clicked, this, [this] {
        // Cancel restores the text that openSubCardsPanel saved when the panel opened.
        Memo_SubCards->setPlainText(subCardsBefore_);
        Panel_SubCards->hide();
    });
}

void TFhyxx::buildWxPanel() {
    Panel_Wx = new FloatingPanel(this, false);
    Edit_WxQuery = new QLineEdit(Panel_Wx);
    Btn_WxSearch = new QPushButton(QStringLiteral("查询"), Panel_Wx);
    Btn_WxClose = new QPushButton(QStringLiteral("关闭"), Panel_Wx);
    Grid_Wx = new DataGrid(Panel_Wx);
    Grid_Wx->setObjectName(QStringLiteral("DBGrid_Wx"));
    Grid_Wx->setColumns({
        {.field = QStringLiteral("NickName"), .title = QStringLiteral("微信昵称"), .width = 140},
        {.field = QStringLiteral("Address"), .title = QStringLiteral("地址"), .width = 220},
    });
    Grid_Wx->setDataSet(&wxUsers);
    Grid_Wx->setMinimumSize(400, 240);
    auto* layout = new QVBoxLayout(Panel_Wx);
    layout->addLayout(row({Edit_WxQuery, Btn_WxSearch, Btn_WxClose}, false));
    layout->addWidget(Grid_Wx);
    // Enter in the query box starts a search through eventFilter.
    Edit_WxQuery->installEventFilter(this);
    connect(Btn_WxSearch, &QPushButton::clicked, this, &TFhyxx::searchWx);
    connect(Btn_WxClose, &QPushButton::clicked, Panel_Wx, &QWidget::hide);
    connect(Grid_Wx, &QAbstractItemView::doubleClicked, this, &TFhyxx::takeWxUser);
}

void TFhyxx::connectSignals() {
    connect(Btn_ID, &QToolButton::clicked, this, &TFhyxx::openIdPanel);
    connect(Btn_AddLevel, &QToolButton::clicked, this,
            [this] { addCardType(CardTypeKind::Level, Combo_Level); });
    connect(Btn_AddBank, &QToolButton::clicked, this,
            [this] { addCardType(CardTypeKind::Bank, Combo_Bank); });
    connect(Btn_AddDegree, &QToolButton::clicked, this,
            [this] { addCardType(CardTypeKind::Degree, Combo_Degree); });
    // Choosing or clearing a stored-value or count type enables or disables the matching amount
    // field.
    connect(Combo_Bank, &QComboBox::currentIndexChanged, this, &TFhyxx::updateAmountFields);
    connect(Combo_Degree, &QComboBox::currentIndexChanged, this, &TFhyxx::updateAmountFields);
    connect(Check_End, &QCheckBox::toggled, Date_End, &QWidget::setEnabled);
    connect(Btn_FindIntroducer, &QPushButton::clicked, this, &TFhyxx::openIntroducerPanel);
    connect(Btn_ClearIntroducer, &QPushButton::clicked, this, &TFhyxx::clearIntroducer);
    connect(Check_SubCards, &QCheckBox::toggled, Link_SubCards, &QWidget::setEnabled);
    connect(Link_SubCards, &QPushButton::clicked, this, &TFhyxx::openSubCardsPanel);
    // Ticking or unticking clears both WeChat fields. Unticking therefore removes a binding,
    // because record() then sends an empty OpenID.
    connect(Check_Wx, &QCheckBox::toggled, this, [this](bool on) {
        Edit_NickName->clear();
        Edit_OpenID->clear();
        for (QWidget* w : {static_cast<QWidget*>(Edit_NickName), static_cast<QWidget*>(Edit_OpenID),
                           static_cast<QWidget*>(Btn_WxSelect)})
            w->setEnabled(on);
    });
    connect(Btn_WxSelect, &QPushButton::clicked, this, &TFhyxx::openWxPanel);
    connect(Btn_Capture, &QPushButton::clicked, this, &TFhyxx::capturePicture);
    connect(Btn_ClearPhoto, &QPushButton::clicked, this, &TFhyxx::clearPicture);
    connect(Image_Photo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("采集照片"), this, &TFhyxx::capturePicture);
        menu.addAction(QStringLiteral("选择照片"), this, &TFhyxx::choosePicture);
        menu.addAction(QStringLiteral("清空照片"), this, &TFhyxx::clearPicture);
        menu.exec(Image_Photo->mapToGlobal(at));
    });
    // A double click on the photo starts a capture through eventFilter.
    Image_Photo->installEventFilter(this);
    connect(Btn_Save, &QPushButton::clicked, this, &TFhyxx::save);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

    // The remembered settings are written as soon as they change.
    connect(Radio_Male, &QRadioButton::toggled, this,
            [](bool male) { sysSetupIni2().writeBool(kMemberSection, kSexKey, male); });
    connect(Combo_BirKind, &QComboBox::currentIndexChanged, this, [](int index) {
        // The index is -1 when the combo has no selection, and that value is not stored.
        if (index >= 0) sysSetupIni2().writeInteger(kMemberSection, kBirthdayKey, index);
    });
    connect(Check_Next, &QCheckBox::toggled, this,
            [](bool on) { sysSetupIni2().writeBool(kMemberSection, kNextKey, on); });

    // Enter in these fields is turned into a focus move by eventFilter through enterTarget.
    for (QWidget* w : {static_cast<QWidget*>(Edit_Hykh),       static_cast<QWidget*>(Edit_Hyxm),
                       static_cast<QWidget*>(Date_Add),        static_cast<QWidget*>(Combo_Level),
                       static_cast<QWidget*>(Combo_Bank),      static_cast<QWidget*>(Combo_Degree),
                       static_cast<QWidget*>(Edit_Points),     static_cast<QWidget*>(Edit_Money),
                       static_cast<QWidget*>(Edit_Uses),       static_cast<QWidget*>(Edit_Pass),
                       static_cast<QWidget*>(Edit_Pass2),      static_cast<QWidget*>(Combo_BirKind),
                       static_cast<QWidget*>(Spin_Month),      static_cast<QWidget*>(Spin_Day),
                       static_cast<QWidget*>(Edit_Tel),        static_cast<QWidget*>(Edit_Credentials),
                       static_cast<QWidget*>(Edit_Introducer), static_cast<QWidget*>(Edit_Employee),
                       static_cast<QWidget*>(Edit_Address),    static_cast<QWidget*>(Edit_Remark)})
        w->installEventFilter(this);
}

void TFhyxx::fillTypeLists() {
    Load_C_R_Name(Combo_Level);
    Load_C_B_Name(Combo_Bank);
    Load_C_D_Name(Combo_Degree);
    for (QComboBox* combo : {Combo_Level, Combo_Bank, Combo_Degree}) {
        // The unused entry goes in at index 0, so every real type has an index above 0.
        // selectTypeName, typeName and updateAmountFields rely on this.
        combo->insertItem(0, kNotUsed);
        combo->setCurrentIndex(0);
    }
}

void TFhyxx::loadRememberedSettings() {
    const IniFile ini = sysSetupIni2();
    const bool male = ini.readBool(kMemberSection, kSexKey, true);
    (male ? Radio_Male : Radio_Female)->setChecked(true);
    const int kind = ini.readInteger(kMemberSection, kBirthdayKey, 0);
    // Any stored value other than 1 falls back to the first calendar.
    Combo_BirKind->setCurrentIndex(kind == 1 ? 1 : 0);
    Check_Next->setChecked(ini.readBool(kMemberSection, kNextKey, false));
}

void TFhyxx::addCardType(CardTypeKind kind, QComboBox* combo) {
    const AddCardTypeDialog& dialog = addCardTypeDialog();
    if (!dialog) {
        screenNotAvailable(this, QStringLiteral("会员卡设置"));
        return;
    }
    const QString name = dialog(this, kind);
    // An empty name from the dialog means nothing was added.
    if (name.isEmpty()) return;
    combo->addItem(name);
    // The new name is appended and selected without reloading the list. For the stored-value and
    // count combos, selecting it fires currentIndexChanged and so updateAmountFields.
    combo->setCurrentIndex(combo->count() - 1);
}

bool TFhyxx::editing() const {
    // The card number box is disabled only by loadMember, so its state serves as the mode flag.
    return !Edit_Hykh->isEnabled();
}

// While adding, the balance follows a stored-value type and the uses a count type; the value
// typed stays when a field is disabled. While editing all three amounts are disabled.
void TFhyxx::updateAmountFields() {
    const bool adding = !editing();
    Edit_Points->setEnabled(adding);
    // For example, when adding with a stored-value type at index 2 and the count type at 0, the
    // balance is enabled and the uses are not.
    Edit_Money->setEnabled(adding && Combo_Bank->currentIndex() > 0);
    Edit_Uses->setEnabled(adding && Combo_Degree->currentIndex() > 0);
}

QWidget* TFhyxx::enterTarget(QWidget* from) const {
    // A disabled amount field sends Enter on to the password. While editing all three are
    // disabled, so Enter on Combo_Degree goes straight to Edit_Pass.
    auto orPassword = [this](QWidget* w) { return w->isEnabled() ? w : static_cast<QWidget*>(Edit_Pass); };
    if (from == Combo_Degree) return orPassword(Edit_Points);
    if (from == Edit_Points) return orPassword(Edit_Money);
    if (from == Edit_Money) return orPassword(Edit_Uses);
    // The introducer and the employee sit in the right column, so they get their own steps instead
    // of entries in the list below.
    if (from == Edit_Introducer) return Edit_Employee;
    if (from == Edit_Employee) return Edit_Address;
    const QList<QWidget*> order{Edit_Hykh,        Edit_Hyxm,     Date_Add,   Combo_Level, Combo_Bank,
                                Combo_Degree,     Edit_Points,   Edit_Money, Edit_Uses,   Edit_Pass,
                                Edit_Pass2,       Combo_BirKind, Spin_Month, Spin_Day,    Edit_Tel,
                                Edit_Credentials, Edit_Address,  Edit_Remark};
    const auto at = order.indexOf(from);
    // Widgets outside the list, and Edit_Remark as its last entry, give nullptr, and the Enter
    // press then moves nothing.
    if (at < 0 || at + 1 >= order.size()) return nullptr;
    return order[at + 1];
}

bool TFhyxx::eventFilter(QObject* watched, QEvent* event) {
    // The photo label gets this filter only to turn a double click into a capture.
    if (event->type() == QEvent::MouseButtonDblClick && watched == Image_Photo) {
        capturePicture();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Edit_Search) {
        // With one row found, Enter takes it at once; with several, it moves focus to the grid;
        // with none, it does nothing. The key is consumed in every case.
        if (ui::isEnterPress(key)) {
            if (introducers.rowCount() == 1)
                takeIntroducer();
            else if (introducers.rowCount() > 1)
                Grid_Introducer->setFocus();
            return true;
        }
        // The arrow keys move the dataset cursor while focus stays in the search box.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !introducers.isEmpty()) {
            key->key() == Qt::Key_Up ? introducers.prior() : introducers.next();
            // The cursor is clamped at both ends. For example, Down on the last row sets eof, and
            // last() brings the cursor back to that row.
            if (introducers.eof()) introducers.last();
            if (introducers.bof()) introducers.first();
            Grid_Introducer->selectCurrentRecord();
            return true;
        }
    } else if (watched == Grid_Introducer && ui::isEnterPress(key)) {
        takeIntroducer();
        return true;
    } else if (watched == Edit_WxQuery && ui::isEnterPress(key)) {
        searchWx();
        return true;
    } else if (ui::isEnterPress(key)) {
        // The Enter press is consumed even when there is no next field, so it never reaches
        // keyPressEvent or the dialog.
        if (QWidget* next = enterTarget(static_cast<QWidget*>(watched))) {
            next->setFocus();
            // The whole text is selected, so typing replaces the value instead of appending to it.
            if (auto* edit = qobject_cast<QLineEdit*>(next)) edit->selectAll();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFhyxx::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        save();
        return;
    case Qt::Key_F4:
        reject();
        return;
    case Qt::Key_F12:
        // Reading a card fills the card number box, and only while adding, because the box is
        // disabled when editing.
        if (Edit_Hykh->isEnabled()) Read_IC(this, Edit_Hykh);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // Enter moves between the fields; it never closes the form
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFhyxx::done(int result) {
    // The layouts are saved on every close path: accept after a save, F4 and the close button.
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

// ---- Panels ----

void TFhyxx::openIdPanel() {
    // The box is refilled from useId_, so text left behind by an earlier cancel is discarded.
    Edit_ID->setText(useId_);
    Panel_ID->popUp(Edit_ID);
}

void TFhyxx::openIntroducerPanel() {
    // Signals are blocked so that clearing the box does not start a query of its own; the explicit
    // call below then runs one search with the empty text.
    Edit_Search->blockSignals(true);
    Edit_Search->clear();
    Edit_Search->blockSignals(false);
    searchIntroducers();
    Panel_Introducer->popUp(Edit_Search);
}

void TFhyxx::searchIntroducers() {
    DataSet found;
    // The query also gets the card number being edited or added. A failed query leaves the
    // previous rows in place.
    if (!Select_SQL(introducerQuery(Edit_Search->text(), Edit_Hykh->text().trimmed()), found)) return;
    introducers = std::move(found);
    Grid_Introducer->reload();
}

void TFhyxx::takeIntroducer() {
    // Nothing is taken when there are no rows or no current row.
    if (introducers.isEmpty() || introducers.recNo() < 0) return;
    // The card number goes to introducerId_ for saving. record() sends it only while the box shows
    // a name.
    introducerId_ = introducers.fieldValue(u"M_id").toString();
    Edit_Introducer->setText(introducers.fieldValue(u"M_Name").toString());
    Panel_Introducer->hide();
}

void TFhyxx::clearIntroducer() {
    introducerId_.clear();
    Edit_Introducer->clear();
}

void TFhyxx::openSubCardsPanel() {
    // This snapshot is what the panel's Cancel button restores.
    subCardsBefore_ = Memo_SubCards->toPlainText();
    Panel_SubCards->popUp(Memo_SubCards);
}

void TFhyxx::openWxPanel() {
    // A new panel starts at page 0 with an empty grid.
    wxPage = 0;
    wxUsers = DataSet();
    Grid_Wx->reload();
    Panel_Wx->popUp(Edit_WxQuery);
}

void TFhyxx::searchWx() {
    const QString query = Edit_WxQuery->text().trimmed();
    if (query.isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("查询条件不能为空，请重新输入！"));
        Edit_WxQuery->setFocus();
        return;
    }
    RemoteVariant found;
    if (!guardedCall([&](TServerMethods1Client& s) {
            return s.Select_wxSelectUser(Result_Str, query, wxPage, found);
        }))
        return;
    // A nonzero iRet after a completed call means the server refused the request, and its reason
    // is shown.
    if (iRet != 0) {
        showServerRefusal();
        return;
    }
    // A result that is not a packet leaves the grid empty.
    wxUsers = found.isPacket() ? found.takePacket() : DataSet();
    wxUsers.first();
    Grid_Wx->reload();
    // Each successful search moves wxPage on, so pressing Search again asks the server for the
    // next page with the same text.
    ++wxPage;
    // A single hit moves focus to the grid, ready for a double click.
    if (wxUsers.rowCount() == 1) Grid_Wx->setFocus();
}

void TFhyxx::takeWxUser() {
    if (wxUsers.isEmpty() || wxUsers.recNo() < 0) return;
    Edit_NickName->setText(wxUsers.fieldValue(u"NickName").toString());
    Edit_OpenID->setText(wxUsers.fieldValue(u"OpenID").toString());
    Panel_Wx->hide();
}

// ---- Photo ----

void TFhyxx::setPhoto(const QByteArray& jpeg) {
    // photo_ holds the bytes that sendPhoto uploads. An empty array clears the photo.
    photo_ = jpeg;
    showPhoto();
}

void TFhyxx::showPhoto() {
    QPixmap picture;
    // Bytes that cannot be decoded clear the label, but photo_ still keeps them and they are still
    // uploaded.
    if (!photo_.isEmpty() && picture.loadFromData(photo_))
        Image_Photo->setPixmap(
            picture.scaled(Image_Photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image_Photo->clear();
}

void TFhyxx::capturePicture() {
    QByteArray jpeg;
    // A cancelled or failed capture leaves the current photo as it is.
    if (capturePhoto(this, jpeg)) setPhoto(jpeg);
}

void TFhyxx::choosePicture() {
    QByteArray jpeg;
    if (choosePhotoFile(this, jpeg)) setPhoto(jpeg);
}

void TFhyxx::clearPicture() {
    setPhoto({});
}

// ---- Editing ----

QString TFhyxx::lookUpName(const QString& memberId) const {
    DataSet ds;
    // An empty id, a failed query or no row gives an empty name. The introducer box then stays
    // empty, so record() sends no introducer on save.
    if (memberId.isEmpty() || !Select_SQL(memberNameQuery(memberId), ds) || ds.isEmpty()) return {};
    return ds.fieldValue(u"M_name").toString();
}

void TFhyxx::loadSubCards(const QString& memberId) {
    DataSet ds;
    // If the query fails, the memo and the tick keep whatever they showed before.
    if (!Select_SQL(subCardsQuery(memberId), ds)) return;
    QStringList cards;
    for (ds.first(); !ds.eof(); ds.next())
        cards << ds.fieldValue(u"C_M_ID").toString();
    Memo_SubCards->setPlainText(cards.join(u'\n'));
    // Ticking the box also enables the edit link through its toggled connection.
    Check_SubCards->setChecked(!cards.isEmpty());
}

void TFhyxx::loadPhoto(const QString& memberId) {
    DataSet ds;
    if (!Select_SQL(memberPhotoQuery(memberId), ds) || ds.isEmpty()) return;
    setPhoto(ds.field(u"M_Picture").asBytes());
}

bool TFhyxx::loadMember(const QString& memberId) {
    DataSet m;
    // A failed query or a missing row returns false before any field changes; editMember then
    // returns without showing the form.
    if (!Select_SQL(memberQuery(memberId), m) || m.isEmpty()) return false;
    auto text = [&](const char16_t* field) { return m.fieldValue(field).toString(); };
    setWindowTitle(QStringLiteral("修改会员信息"));
    Edit_Hykh->setText(text(u"M_id"));
    // Disabling the card number box switches editing() on. This must happen before
    // updateAmountFields and before record() reads the mode.
    Edit_Hykh->setEnabled(false);
    // Continuing to add makes no sense after editing, so the option is unticked and hidden.
    addOneOnly();
    useId_ = text(u"Use_ID");
    Edit_Hyxm->setText(text(u"M_Name"));
    const QDate added = storedDate(text(u"Add_Data"));
    // A missing or unreadable join date shows today instead.
    Date_Add->setDate(added.isValid() ? added : QDate::currentDate());
    selectTypeName(Combo_Level, text(u"C_R_Name"));
    selectTypeName(Combo_Bank, text(u"C_B_Name"));
    selectTypeName(Combo_Degree, text(u"C_D_Name"));
    Edit_Points->setText(QString::number(m.field(u"M_Integral").asInteger()));
    Edit_Money->setText(m.field(u"M_Money").asCurrency().toString(2));
    Edit_Uses->setText(QString::number(m.field(u"M_Degree").asInteger()));
    // The amounts are shown first and then all three are disabled, because editing() is now true.
    updateAmountFields();
    // The stored password never comes to the counter: the boxes stay empty and a typed text
    // replaces it; the note tells the operator that one is set.
    Edit_Pass->clear();
    Edit_Pass2->clear();
    Label_PassSet->setVisible(passwordIsSet(text(u"M_Pass")));
    Check_AutoUp->setChecked(m.field(u"AutoUp").asBoolean());
    // A state of 0 means usable, and any other value shows as disabled.
    Combo_State->setCurrentIndex(m.field(u"M_State").asInteger() == 0 ? 0 : 1);
    const QDate end = storedDate(text(u"End_Data"));
    Check_End->setChecked(end.isValid());
    // Without a stored end date, the box stays unticked and Date_End keeps the one-year default
    // from the constructor.
    if (end.isValid()) Date_End->setDate(end);
    (text(u"M_Sex") == QStringLiteral("女") ? Radio_Female : Radio_Male)->setChecked(true);
    // A BirState of 1 selects the second calendar; any other value selects the first.
    Combo_BirKind->setCurrentIndex(m.field(u"BirState").asInteger() == 1 ? 1 : 0);
    const MonthDay birthday = splitBirthday(text(u"M_Birthday"));
    Spin_Month->setValue(birthday.month);
    Spin_Day->setValue(birthday.day);
    Edit_Tel->setText(text(u"M_Tel"));
    Edit_Credentials->setText(text(u"M_Credentials"));
    Edit_Address->setText(text(u"M_Address"));
    Edit_Remark->setText(text(u"M_Bz"));
    Edit_Employee->setText(text(u"ygmc"));
    const QString openId = text(u"OpenID");
    // Ticking fires the toggle handler, which clears both boxes, so the tick is set before the
    // nickname and OpenID are filled in.
    Check_Wx->setChecked(!openId.isEmpty());
    Edit_NickName->setText(text(u"NickName"));
    Edit_OpenID->setText(openId);
    introducerId_ = text(u"M_Introducer");
    Edit_Introducer->setText(lookUpName(introducerId_));
    loadSubCards(memberId);
    loadPhoto(memberId);
    return true;
}

// ---- Saving ----

CheckInput TFhyxx::checkInput() const {
    // The raw, untrimmed texts and the combo indexes go to checkMember as they are; record() does
    // its own trimming.
    CheckInput in;
    in.cardNo = Edit_Hykh->text();
    in.name = Edit_Hyxm->text();
    in.levelIndex = Combo_Level->currentIndex();
    in.bankIndex = Combo_Bank->currentIndex();
    in.degreeIndex = Combo_Degree->currentIndex();
    in.password = Edit_Pass->text();
    in.confirm = Edit_Pass2->text();
    in.birthMonth = Spin_Month->value();
    in.birthDay = Spin_Day->value();
    in.credentials = Edit_Credentials->text();
    in.editing = editing();
    return in;
}

MemberRecord TFhyxx::record() const {
    MemberRecord r;
    r.cardNo = Edit_Hykh->text().trimmed();
    r.useId = useId_.trimmed();
    r.name = Edit_Hyxm->text().trimmed();
    r.levelName = typeName(Combo_Level);
    r.bankName = typeName(Combo_Bank);
    r.degreeName = typeName(Combo_Degree);
    // passwordToSend receives the mode as well as the typed text.
    r.password = passwordToSend(Edit_Pass->text(), editing());
    r.autoUp = Check_AutoUp->isChecked();
    r.state = Combo_State->currentIndex() == 0 ? 0 : 1;
    r.endDate = Check_End->isChecked() ? Date_End->date().toString(kDateFormat) : QString();
    r.sex = Radio_Female->isChecked() ? QStringLiteral("女") : QStringLiteral("男");
    r.addDate = Date_Add->date().toString(kDateFormat);
    r.birthKind = Combo_BirKind->currentIndex();
    // When birthdayText gives no value, the birthday is stored as empty text.
    r.birthday = birthdayText(Spin_Month->value(), Spin_Day->value()).value_or(QString());
    r.tel = Edit_Tel->text();
    r.credentials = Edit_Credentials->text();
    r.address = Edit_Address->text();
    r.remark = Edit_Remark->text().trimmed();
    r.operatorName = Czy;
    // An empty introducer box sends no introducer, even if introducerId_ still holds a card
    // number.
    r.introducer = Edit_Introducer->text().isEmpty() ? QString() : introducerId_;
    r.employee = Edit_Employee->text();
    r.points = Edit_Points->value();
    r.balance = Edit_Money->value();
    r.uses = Edit_Uses->value();
    r.branch = Chain_Name;
    // The memo is split into one entry per line before subCardText turns it into the stored text.
    r.subCards = subCardText(Memo_SubCards->toPlainText().split(u'\n'));
    r.openId = Edit_OpenID->text();
    r.nickName = Edit_NickName->text();
    // zt is 1 for an edit and 0 for a new member.
    r.zt = editing() ? 1 : 0;
    return r;
}

void TFhyxx::focusField(Focus focus) {
    QWidget* target = nullptr;
    // Each Focus value names a field here, and that field receives focus after a failed check.
    switch (focus) {
    case Focus::CardNo:
        target = Edit_Hykh;
        break;
    case Focus::Name:
        target = Edit_Hyxm;
        break;
    case Focus::Level:
        target = Combo_Level;
        break;
    case Focus::Confirm:
        target = Edit_Pass2;
        break;
    case Focus::Month:
        target = Spin_Month;
        break;
    case Focus::Credentials:
        target = Edit_Credentials;
        break;
    }
    target->setFocus();
}

bool TFhyxx::confirmDeposit(bool& printReceipt) {
    printReceipt = false;
    const Currency balance = Edit_Money->value();
    // There is nothing to confirm while editing or when the opening balance is zero; true lets the
    // save go on.
    if (editing() || balance.isZero()) return true;
    TFhint hint(this);
    hint.setQuestion(depositQuestion(balance));
    // Declining the question stops the save before anything is sent.
    if (ui::Modal::exec(hint) != QDialog::Accepted) return false;
    printReceipt = hint.printReceipt();
    return true;
}

bool TFhyxx::sendMember(const MemberRecord& r) {
    // The whole record goes to the server as one packet.
    const RemoteVariant packet(memberPacket(r));
    // A false result from guardedCall stops the save, so savedId_ stays unset.
    if (!guardedCall([&](TServerMethods1Client& s) { return s.Update_Member_PC(Result_Str, packet); }))
        return false;
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    return true;
}

// The member is saved already: a failed upload is shown and then let go.
void TFhyxx::sendPhoto(const QString& cardNo) {
    // The photo is uploaded on every successful save, even when photo_ is empty.
    const RemoteVariant picture(photo_);
    if (guardedCall([&](TServerMethods1Client& s) { return s.Update_Image(Result_Str, cardNo, picture); }) &&
        iRet != 0)
        showServerRefusal();
}

void TFhyxx::save() {
    std::optional<CheckFailure> failure;
    try {
        // For each SQL text that checkMember builds, the callback runs the query and reports
        // whether it found a row. A failed query throws instead, which aborts the whole check.
        failure = checkMember(checkInput(), [](const QString& sql) {
            DataSet ds;
            if (!Select_SQL(sql, ds)) throw CheckQueryFailed{};
            return !ds.isEmpty();
        });
    } catch (const CheckQueryFailed&) {
        return; // shown by the gateway; the form stays open
    }
    if (failure) {
        // The failure's caption and text are shown, and focus goes to the field it names.
        ui::MessageBox::show(this, failure->caption, failure->text, QMessageBox::Information,
                             QMessageBox::Ok);
        focusField(failure->focus);
        return;
    }
    bool printReceipt = false;
    // The receipt choice comes from the deposit question and is false whenever no question was
    // asked.
    if (!confirmDeposit(printReceipt)) return;
    const MemberRecord r = record();
    if (!sendMember(r)) return;
    // savedId_ is set once the member is stored and before the photo upload, so a failed upload
    // still counts as a save for the caller.
    savedId_ = r.cardNo;
    sendPhoto(r.cardNo);
    // Saving a member sends no text message; the only printout is the opening deposit receipt.
    if (printReceipt && receiptPrinter())
        receiptPrinter()(openingDepositReceipt(r.cardNo, r.name, r.balance));
    // The option is hidden when editing and in add-one mode, so those cases always end with
    // accept().
    if (!Check_Next->isHidden() && Check_Next->isChecked()) {
        clearForNext();
        Edit_Hykh->setFocus();
        return;
    }
    accept();
}

void TFhyxx::clearForNext() {
    // The fields left as they are include the three card types, sex, introducer, employee and
    // sub-card list, so they carry over to the next member.
    Edit_Hykh->setText(Auto_Hyid());
    for (QLineEdit* e :
         {Edit_Hyxm, Edit_Pass, Edit_Pass2, Edit_Tel, Edit_Credentials, Edit_Address, Edit_Remark})
        e->clear();
    useId_.clear();
    Edit_ID->clear();
    Date_Add->setDate(QDate::currentDate());
    // The three amount edits are QLineEdit types, so they can be reset as text.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit_Points, Edit_Money, Edit_Uses})
        e->setText(QStringLiteral("0"));
    Combo_State->setCurrentIndex(0);
    Check_End->setChecked(false);
    // This goes through the currentIndexChanged handler, which stores 0 as the remembered calendar
    // when the index changes.
    Combo_BirKind->setCurrentIndex(0);
    Spin_Month->setValue(0);
    Spin_Day->setValue(0);
    Check_AutoUp->setChecked(true);
    clearPicture();
    // Unticking clears the WeChat boxes only if the box was ticked, so both boxes are also cleared
    // explicitly below.
    Check_Wx->setChecked(false);
    Edit_NickName->clear();
    Edit_OpenID->clear();
}

void TFhyxx::addOneOnly() {
    // Unticking fires the toggled handler first, so the remembered continue-adding setting is also
    // written as off.
    Check_Next->setChecked(false);
    Check_Next->hide();
}

// ---- Entry points ----

bool editMember(QWidget* parent, int zt, const QString& memberId, QString* savedId) {
    TFhyxx form(parent);
    // A zt of 1 loads the member first, and any other value opens a blank add form.
    if (zt == 1 && !form.loadMember(memberId)) return false;
    ui::Modal::exec(form);
    // savedId stays empty when the form closes without a successful save.
    if (savedId) *savedId = form.savedId();
    return !form.savedId().isEmpty();
}

bool addOneMember(QWidget* parent, QString* savedId) {
    TFhyxx form(parent);
    // This hides the continue option, so the form closes after its single save.
    form.addOneOnly();
    ui::Modal::exec(form);
    if (savedId) *savedId = form.savedId();
    return !form.savedId().isEmpty();
}

void registerMemberFormScreens() {
    // The two entry points are installed into memberActions, through which other screens open this
    // form.
    memberActions().editMember = editMember;
    memberActions().addOneMember = addOneMember;
}

} // namespace vs::client

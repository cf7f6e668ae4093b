// TFposxp: the receipt settings of this counter.

#include "settings/receiptsetup.h"

#include "devices/rawprinter.h"
#include "shell/filedialog.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/receiptsettings.h"
#include "shell/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vs::client {

using namespace receiptsetup;
using ui::between;

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kPosPrinterLabel = QStringLiteral("POS打印机：");
const QString kOrdinaryPrinterLabel = QStringLiteral("自设计小票样式，只支持普通打印机");
constexpr int kWidth = 640;

// Used for the print switch, the two picture switches and every item switch.
QCheckBox* box(const QString& caption, QWidget* parent) {
    return new QCheckBox(caption, parent);
}

// A digit limit of 1 allows a single digit for copies, and a limit of 2 allows two digits for
// blank lines.
WholeNumberEdit* whole(QWidget* parent, int digits) {
    auto* edit = new WholeNumberEdit(parent);
    edit->setMaxDigits(digits);
    edit->setMaximumWidth(50);
    return edit;
}

// A picture option: its check box, the file and the browse button, the last two only while the
// box is checked.
QHBoxLayout* pictureRow(QCheckBox* check, QLineEdit* path, QPushButton* browse) {
    auto* row = new QHBoxLayout;
    row->addWidget(check);
    row->addWidget(path, 1);
    row->addWidget(browse);
    // The path and browse button start disabled and then follow the check box's toggled signal, so
    // load must set the check box after this row exists for them to enable.
    for (QWidget* w : {static_cast<QWidget*>(path), static_cast<QWidget*>(browse)}) {
        w->setEnabled(false);
        QObject::connect(check, &QCheckBox::toggled, w, &QWidget::setEnabled);
    }
    return row;
}

} // namespace

// printTest defaults to printTestReceipt, and tests may replace it. The POS panel's widgets are
// not built here but inside buildPosPanel, which runs at the layout step below.
TFposxp::TFposxp(QWidget* parent)
    : QDialog(parent), printTest(printTestReceipt), CheckBox_Print(box(QStringLiteral("是否打印小票"), this)),
      ComboBox_Kind(new QComboBox(this)), Label_Printer(new QLabel(kPosPrinterLabel, this)),
      ComboBox_Printer(new QComboBox(this)),
      Label_Design(new QLabel(QStringLiteral("<a href=\"design\">点击设计小票</a>"), this)),
      Button_TestPrint(ui::plainButton(QStringLiteral("测试打印"), this)),
      Button_Save(ui::plainButton(QStringLiteral("保存"), this)),
      Button_Exit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("Fposxp"));
    setWindowTitle(QStringLiteral("打印设置"));
    ComboBox_Kind->addItems({QStringLiteral("普通打印机"), QStringLiteral("POS打印机")});
    ComboBox_Printer->setMinimumWidth(220);
    Label_Design->setTextInteractionFlags(Qt::LinksAccessibleByMouse);

    auto* kind = new QHBoxLayout;
    kind->addWidget(CheckBox_Print);
    kind->addSpacing(24);
    kind->addWidget(new QLabel(QStringLiteral("打印机类型："), this));
    kind->addWidget(ComboBox_Kind);
    kind->addStretch();
    auto* printer = new QHBoxLayout;
    printer->addWidget(Label_Printer);
    printer->addWidget(ComboBox_Printer);
    printer->addWidget(Label_Design);
    printer->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kind);
    layout->addLayout(printer);
    // buildPosPanel must run before the connects below, because it creates Button_BrowseLogo and
    // Button_BrowseQr. Connecting them earlier would use unset pointers.
    layout->addWidget(buildPosPanel(), 1);
    layout->addStretch();
    layout->addLayout(ui::buttonRow({Button_TestPrint, Button_Save, Button_Exit}));

    // Changing the kind re-applies visibility, fixed height and centring immediately.
    connect(ComboBox_Kind, &QComboBox::currentIndexChanged, this, &TFposxp::applyPrinterKind);
    connect(Label_Design, &QLabel::linkActivated, this, &TFposxp::designTemplate);
    connect(Button_BrowseLogo, &QPushButton::clicked, this, &TFposxp::browseLogo);
    connect(Button_BrowseQr, &QPushButton::clicked, this, &TFposxp::browseQrCode);
    connect(Button_TestPrint, &QPushButton::clicked, this, &TFposxp::testPrint);
    connect(Button_Save, &QPushButton::clicked, this, &TFposxp::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TFposxp::reject);
    // orderFields needs every widget already built, including the item check boxes from
    // buildItems.
    orderFields();
    resize(kWidth, kPosHeight);
    // Called once here so the first layout matches the combo's initial kind before load runs.
    applyPrinterKind();
}

QWidget* TFposxp::buildPosPanel() {
    Panel_Pos = new QWidget(this);
    ComboBox_Width = new QComboBox(Panel_Pos);
    ComboBox_Width->addItems({QStringLiteral("58mm"), QStringLiteral("76mm")});
    Edit_Copies = whole(Panel_Pos, 1);
    Edit_BlankLines = whole(Panel_Pos, 2);
    Edit_Title1 = new QLineEdit(Panel_Pos);
    Edit_Title2 = new QLineEdit(Panel_Pos);
    Edit_Footer1 = new QLineEdit(Panel_Pos);
    Edit_Footer2 = new QLineEdit(Panel_Pos);
    CheckBox_Logo = box(QStringLiteral("打印公司图标"), Panel_Pos);
    Edit_LogoPath = new QLineEdit(Panel_Pos);
    Button_BrowseLogo = ui::plainButton(QStringLiteral("浏览..."), Panel_Pos);
    CheckBox_QrCode = box(QStringLiteral("打印公司二维码"), Panel_Pos);
    Edit_QrPath = new QLineEdit(Panel_Pos);
    Button_BrowseQr = ui::plainButton(QStringLiteral("浏览..."), Panel_Pos);
    Edit_Copies->setToolTip(QStringLiteral("%1到%2份").arg(kMinCopies).arg(kMaxCopies));
    Edit_BlankLines->setToolTip(QStringLiteral("%1到%2个空行").arg(kMinBlankLines).arg(kMaxBlankLines));
    Label_PictureNote = new QLabel(QString::fromUtf8(kPictureNote), Panel_Pos);
    Label_PictureNote->setStyleSheet(QStringLiteral("color:#b00000;"));

    auto* layout = new QVBoxLayout(Panel_Pos);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* counts = between(QStringLiteral("纸张宽度："), ComboBox_Width, {}, Panel_Pos);
    // The spacing and the two count pairs go in at indexes 3, 4 and 5, in that order, so they
    // follow the width row's own items left to right.
    counts->insertSpacing(3, 24);
    counts->insertLayout(
        4, between(QStringLiteral("小票同时打印"), Edit_Copies, QStringLiteral("份"), Panel_Pos));
    counts->insertLayout(
        5, between(QStringLiteral("小票结尾打印"), Edit_BlankLines, QStringLiteral("个空行"), Panel_Pos));
    layout->addLayout(counts);
    auto* titles = new QGridLayout;
    ui::addCaptionedPairs(
        titles, Panel_Pos,
        {{QStringLiteral("标题一："), Edit_Title1}, {QStringLiteral("标题二："), Edit_Title2}});
    layout->addLayout(titles);
    layout->addLayout(pictureRow(CheckBox_Logo, Edit_LogoPath, Button_BrowseLogo));
    layout->addLayout(pictureRow(CheckBox_QrCode, Edit_QrPath, Button_BrowseQr));
    layout->addWidget(Label_PictureNote);
    layout->addWidget(buildItems());
    auto* footers = new QGridLayout;
    ui::addCaptionedPairs(
        footers, Panel_Pos,
        {{QStringLiteral("结尾一："), Edit_Footer1}, {QStringLiteral("结尾二："), Edit_Footer2}});
    layout->addLayout(footers);
    layout->addStretch();
    return Panel_Pos;
}

QWidget* TFposxp::buildItems() {
    GroupBox_Items = new QGroupBox(QStringLiteral("消费小票内容设计(使用POS打印机可用)"), Panel_Pos);
    auto* grid = new QGridLayout(GroupBox_Items);
    constexpr int kColumns = 4;
    // Four boxes per row: item i sits at row i/4, column i%4, so item 13 lands at row 3, column 1.
    for (int i = 0; i < kItemCount; ++i) {
        const std::size_t at = std::size_t(i);
        CheckBox_Items[at] = box(QString::fromUtf8(itemSwitches()[at].caption), GroupBox_Items);
        grid->addWidget(CheckBox_Items[at], i / kColumns, i % kColumns);
    }
    return GroupBox_Items;
}

void TFposxp::applyPrinterKind() {
    const int kind = ComboBox_Kind->currentIndex();
    const bool pos = kind == kPosPrinter;
    // The printer combo and the whole POS panel are both hidden and disabled for the ordinary
    // printer. That also makes nextField skip them.
    for (QWidget* w : {static_cast<QWidget*>(ComboBox_Printer), Panel_Pos}) {
        w->setVisible(pos);
        w->setEnabled(pos);
    }
    Label_Design->setVisible(!pos);
    // For the ordinary printer the label changes to the note about self-designed receipts, and the
    // design link replaces the queue combo.
    Label_Printer->setText(pos ? kPosPrinterLabel : kOrdinaryPrinterLabel);
    setFixedHeight(windowHeight(kind));
    recentre();
}

void TFposxp::recentre() {
    const QScreen* where = screen();
    if (!where) return;
    const QRect area = where->availableGeometry();
    // Only the vertical position changes, and x stays put. For example, an available area from 0
    // with height 1040 and a window of height 600 gives y = 220.
    move(x(), area.top() + (area.height() - height()) / 2);
}

void TFposxp::showPrinters(const QString& saved) {
    ComboBox_Printer->clear();
    for (const PrinterEntry& e : printerEntries(devices::rawPrinter().printers(), saved))
        ComboBox_Printer->addItem(e.caption, e.name);
    // The saved name is selected even when it is the not-found entry printerEntries put first.
    // With no match, the first entry is selected.
    const int at = ComboBox_Printer->findData(saved);
    ComboBox_Printer->setCurrentIndex(at >= 0 ? at : 0);
}

void TFposxp::load(const devices::ReceiptSettings& s) {
    showPrinters(s.printer_name);
    CheckBox_Print->setChecked(s.qydyj_YN);
    // Only kd 1 shows 76mm. Any other stored value shows 58mm, and saving then writes 0.
    ComboBox_Width->setCurrentIndex(s.kd == 1 ? 1 : 0);
    Edit_Copies->setValue(copiesShown(s.p_sl));
    Edit_BlankLines->setValue(blankLinesShown(s.blankline));
    Edit_Title1->setText(s.C1_name);
    Edit_Title2->setText(s.C2_name);
    Edit_Footer1->setText(s.F1_name);
    Edit_Footer2->setText(s.F2_name);
    CheckBox_Logo->setChecked(s.CheckBox25);
    Edit_LogoPath->setText(s.AdvEdit11);
    CheckBox_QrCode->setChecked(s.CheckBox26);
    Edit_QrPath->setText(s.AdvEdit12);
    for (std::size_t i = 0; i < CheckBox_Items.size(); ++i)
        CheckBox_Items[i]->setChecked(s.items.*itemSwitches()[i].item);
    drawerKick_ = s.qx;
    // An unknown dyfs shows as the ordinary printer. applyPrinterKind is called again because
    // setCurrentIndex emits nothing when the index does not change.
    ComboBox_Kind->setCurrentIndex(s.dyfs == kPosPrinter ? kPosPrinter : 0);
    applyPrinterKind();
}

devices::ReceiptSettings TFposxp::settingsOnScreen() const {
    devices::ReceiptSettings s;
    s.qydyj_YN = CheckBox_Print->isChecked();
    s.dyfs = ComboBox_Kind->currentIndex();
    // The stored name is the part after " on ", so a queue shown as "X on Y" is saved as "Y".
    s.printer_name = printerNameToSave(ComboBox_Printer->currentData().toString());
    s.kd = ComboBox_Width->currentIndex();
    // Counts are saved as text, so settingsProblem checks that text, not the edit itself.
    s.p_sl = QString::number(Edit_Copies->value());
    s.blankline = QString::number(Edit_BlankLines->value());
    s.C1_name = Edit_Title1->text();
    s.C2_name = Edit_Title2->text();
    s.F1_name = Edit_Footer1->text();
    s.F2_name = Edit_Footer2->text();
    s.CheckBox25 = CheckBox_Logo->isChecked();
    s.AdvEdit11 = Edit_LogoPath->text();
    s.CheckBox26 = CheckBox_QrCode->isChecked();
    s.AdvEdit12 = Edit_QrPath->text();
    for (std::size_t i = 0; i < CheckBox_Items.size(); ++i)
        s.items.*itemSwitches()[i].item = CheckBox_Items[i]->isChecked();
    // The drawer-kick flag is written back unchanged, because no control on this screen edits it.
    s.qx = drawerKick_;
    return s;
}

QWidget* TFposxp::fieldOf(Field field) const {
    switch (field) {
    case Field::LogoPath:
        return Edit_LogoPath;
    case Field::QrPath:
        return Edit_QrPath;
    case Field::Copies:
        return Edit_Copies;
    case Field::BlankLines:
        return Edit_BlankLines;
    case Field::Printer:
        return ComboBox_Printer;
    }
    // Reached only for a Field value not handled above. The caller then shows the message but
    // moves focus nowhere.
    return nullptr;
}

std::optional<devices::ReceiptSettings> TFposxp::checkedSettings() {
    const devices::ReceiptSettings s = settingsOnScreen();
    if (const auto problem = settingsProblem(s)) {
        ui::MessageBox::notice(this, problem->text);
        if (QWidget* field = fieldOf(problem->field)) field->setFocus();
        return std::nullopt;
    }
    return s;
}

void TFposxp::save() {
    // A problem has already been shown and focused by checkedSettings, so returning leaves the
    // screen open for correction.
    const auto s = checkedSettings();
    if (!s) return;
    try {
        IniFile ini = sysSetupIni2();
        saveReceiptSettings(ini, *s);
    } catch (const std::exception& e) {
        ui::MessageBox::show(this, kCaption,
                             QString::fromUtf8(kSaveFailed) + u'\n' + QString::fromUtf8(e.what()),
                             QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    ui::MessageBox::show(this, kCaption, QString::fromUtf8(kSaved), QMessageBox::Information,
                         QMessageBox::Ok);
    accept();
}

void TFposxp::testPrint() {
    // The settings on screen are printed without being saved, and only when they pass the same
    // checks as a save.
    if (const auto s = checkedSettings()) printTest(*s);
}

void TFposxp::designTemplate() {
    const QString path = receiptTemplatePath(QStringLiteral("PrintPOS"));
    // A missing template file, or an opener that fails, each gets its own notice. Neither one
    // closes the screen.
    if (!QFileInfo::exists(path)) {
        ui::MessageBox::notice(this, QStringLiteral("找不到小票模板文件：") + path);
        return;
    }
    if (!openDocument(QUrl::fromLocalFile(path)))
        ui::MessageBox::notice(this, QStringLiteral("无法打开小票模板文件，请用文本编辑器修改：") + path);
}

void TFposxp::browsePicture(QLineEdit* path) {
    const QString file =
        ui::askOpenFileName(this, QStringLiteral("选择图片"), QString::fromUtf8(kPictureFilter));
    // A cancelled file dialog returns an empty name, which leaves the old path in place.
    if (!file.isEmpty()) path->setText(file);
}

void TFposxp::browseLogo() {
    browsePicture(Edit_LogoPath);
}

void TFposxp::browseQrCode() {
    browsePicture(Edit_QrPath);
}

// The fields from the top of the screen down: the tab order, and the way Enter moves on.
void TFposxp::orderFields() {
    fields_ = {CheckBox_Print, ComboBox_Kind,   ComboBox_Printer, ComboBox_Width,
               Edit_Copies,    Edit_BlankLines, Edit_Title1,      Edit_Title2,
               CheckBox_Logo,  Edit_LogoPath,   CheckBox_QrCode,  Edit_QrPath};
    for (QCheckBox* item : CheckBox_Items)
        fields_.append(item);
    fields_ << Edit_Footer1 << Edit_Footer2;
    // Each field is filtered so that Enter reaches eventFilter. The tab chain follows the same
    // top-to-bottom list.
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        fields_[i]->installEventFilter(this);
        if (i > 0) setTabOrder(fields_[i - 1], fields_[i]);
    }
    QWidget* previous = fields_.last(); // the buttons follow the last footer
    for (QWidget* button : {Button_TestPrint, Button_Save, Button_Exit}) {
        setTabOrder(previous, button);
        previous = button;
    }
}

// The field Enter moves to: the next one the operator can use, none after the last.
QWidget* TFposxp::nextField(QWidget* from) const {
    // A widget not in the list gives indexOf -1, so i starts at 0 and the i > 0 test ends the loop
    // at once, returning nullptr. Hidden or disabled fields, such as the POS panel for the
    // ordinary printer or an unchecked picture's path, are skipped.
    for (qsizetype i = fields_.indexOf(from) + 1; i > 0 && i < fields_.size(); ++i)
        if (fields_[i]->isVisibleTo(this) && fields_[i]->isEnabled()) return fields_[i];
    return nullptr;
}

bool TFposxp::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter presses are handled here. Enter on the last footer saves; elsewhere it moves
    // focus to the next usable field and selects a line edit's text.
    if (!ui::isEnterPress(event)) return QDialog::eventFilter(watched, event);
    if (watched == Edit_Footer2) {
        save();
    } else if (QWidget* next = nextField(static_cast<QWidget*>(watched))) {
        next->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(next)) edit->selectAll();
    }
    // Enter is always consumed, even when no next field exists, so it never reaches the dialog's
    // default-button handling.
    return true;
}

void TFposxp::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        save();
        return;
    case Qt::Key_F4:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // Enter never closes the screen
    default:
        QDialog::keyPressEvent(event);
    }
}

void openReceiptSetup(QWidget* parent) {
    devices::ReceiptSettings settings;
    try {
        // The settings are read before the screen exists. A file that cannot be read stops here,
        // so an empty screen is never shown and saved over it.
        settings = loadReceiptSettings(sysSetupIni2());
    } catch (const std::exception& e) {
        // A file the screen cannot read would be overwritten by a save: the technician mends it first.
        ui::MessageBox::notice(parent, QStringLiteral("无法读取小票设置：") + QString::fromUtf8(e.what()));
        return;
    }
    TFposxp screen(parent);
    screen.load(settings);
    ui::Modal::exec(screen);
}

} // namespace vs::client

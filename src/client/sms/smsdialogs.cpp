/*
 * Three small dialogs. TF_SMS_Pass changes the account password at the gateway and stores it
 * sealed. TF_SMS_Txt and TF_SMS_Excel import phone numbers, from a text file or from a workbook's
 * first sheet, into an editable list whose trimmed text becomes numbers_ when OK is pressed. Each
 * builds its widgets in its constructor and wires them with lambdas. The text dialog keeps the
 * whole file in loaded_ and splits it again whenever the separator changes. The Excel dialog keeps
 * the first sheet in sheet_ and reads a column again whenever the spin box changes.
 */
#include "sms/smsdialogs.h"

#include "shell/filedialog.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/spreadsheet/spreadsheet.h"
#include "sms/groupsendlogic.h"
#include "sms/smsaccount.h"
#include "sms/smslibrary.h"

#include <QButtonGroup>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vs::client {

namespace {

// Takes the UTF-8 literals used for the prompts below.
void notice(QWidget* parent, const char* text) {
    ui::MessageBox::notice(parent, QString::fromUtf8(text));
}

} // namespace

// ---- TF_SMS_Pass ----

TF_SMS_Pass::TF_SMS_Pass(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)), Edit3(new QLineEdit(this)),
      btnOk(ui::plainButton(QStringLiteral("确认修改"), this)),
      btnExit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_SMS_Pass"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原始密码："), Edit1);
    form->addRow(QStringLiteral("新密码："), Edit2);
    form->addRow(QStringLiteral("确认密码："), Edit3);
    // All three fields hide their input and send their events to eventFilter for the Enter
    // handling.
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) {
        e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
    }
    auto* note = new QLabel(QStringLiteral("修改密码之前请先确认用户状态为已登录"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(ui::buttonRow({btnOk, btnExit}));
    connect(btnOk, &QPushButton::clicked, this, &TF_SMS_Pass::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// When ui::isEnterPress accepts the event, Enter moves focus from Edit1 to Edit2, from Edit2 to
// Edit3, and from Edit3 clicks OK. Returning true keeps the key from the field and from the
// dialog's default button.
bool TF_SMS_Pass::eventFilter(QObject* watched, QEvent* event) {
    if (ui::isEnterPress(event)) {
        if (watched == Edit1)
            Edit2->setFocus();
        else if (watched == Edit2)
            Edit3->setFocus();
        else if (watched == Edit3)
            btnOk->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Checks in order: old password empty, both new fields empty, the two new fields different, old
// not matching SMS_Pass, then the gateway. Edit2 "" with Edit3 "x" gets the mismatch message, so a
// new password is never empty after the mismatch check.
void TF_SMS_Pass::confirm() {
    const QString old = Edit1->text();
    const QString fresh = Edit2->text();
    if (old.isEmpty()) return notice(this, "原始密码不能为空！");
    if (fresh.isEmpty() && Edit3->text().isEmpty()) return notice(this, "新密码不能为空，请重新输入！");
    if (fresh != Edit3->text()) return notice(this, "两次输入的密码不相同，请重新输入！");
    // Compared with the plain SMS_Pass held in memory, without asking the server.
    if (old != SMS_Pass) return notice(this, "原始密码不能正确，请重新输入！");
    const int result = sms::SMS_Xgmm(fresh);
    if (result == sms::kNotSignedIn) return notice(this, "用户还未登录，请先登录！");
    if (result != sms::kOk) return notice(this, "出现异常！请查询网络！");
    notice(this, "修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！");
    // The gateway already holds the new password: this client signs in with it from now on.
    SMS_Pass = fresh;
    // Sealed with this workstation's PassKey; a workstation with another key opens the stored
    // value as empty.
    Exec_SQL(smsPasswordUpdate(sealSmsPassword(fresh)));
    accept();
}

// ---- TF_SMS_Txt ----

TF_SMS_Txt::TF_SMS_Txt(QWidget* parent)
    : QDialog(parent), btnOpen(ui::plainButton(QStringLiteral("选择文件"), this)), Edit1(new QLineEdit(this)),
      Memo1(new QPlainTextEdit(this)), Label1(new QLabel(phoneCountText({}), this)),
      btnOk(ui::plainButton(QStringLiteral("确定"), this)),
      btnExit(ui::plainButton(QStringLiteral("退出"), this)), separators_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("F_SMS_Txt"));
    setWindowTitle(QStringLiteral("导入手机号"));
    resize(420, 420);
    // The button ids are cast to PhoneSeparator in applySeparator and compared with
    // PhoneSeparator::Other, so the caption order must follow that enum's values.
    const char* captions[] = {"回车", "逗号(,)", "分号(;)", "空格( )", "其它"};
    auto* row = new QHBoxLayout;
    row->addWidget(btnOpen);
    for (int i = 0; i < 5; ++i) {
        RadioButton[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        separators_->addButton(RadioButton[i], i);
        row->addWidget(RadioButton[i]);
    }
    // The group is exclusive, so with the first button checked, checkedId always names a
    // separator.
    RadioButton[0]->setChecked(true);
    row->addWidget(Edit1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Label1);
    layout->addLayout(ui::buttonRow({btnOk, btnExit}));

    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path =
            ui::askOpenFileName(this, QStringLiteral("选择文件"), QStringLiteral("文本文件 (*.txt)"));
        if (!path.isEmpty()) loadFile(path);
    });
    connect(separators_, &QButtonGroup::idClicked, this, [this] { applySeparator(); });
    // Edit1 takes effect only when "其它" is checked, and only once editing finishes.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (separators_->checkedId() == int(PhoneSeparator::Other)) applySeparator();
    });
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { Label1->setText(phoneCountText(Memo1->toPlainText())); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        numbers_ = Memo1->toPlainText().trimmed();
        accept();
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// When the file cannot be opened the result is false with no message, and loaded_ keeps the
// previous file. A UTF-8 BOM is removed so the first number does not start with U+FEFF.
bool TF_SMS_Txt::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    loaded_ = QString::fromUtf8(bytes);
    applySeparator();
    return true;
}

// Always splits loaded_ again, so edits typed into Memo1 are lost whenever the separator changes
// or a file loads.
void TF_SMS_Txt::applySeparator() {
    Memo1->setPlainText(splitPhoneText(loaded_, PhoneSeparator(separators_->checkedId()), Edit1->text()));
}

// ---- TF_SMS_Excel ----

TF_SMS_Excel::TF_SMS_Excel(QWidget* parent)
    : QDialog(parent), btnOpen(ui::plainButton(QStringLiteral("选择文件"), this)),
      SpinEdit1(new QSpinBox(this)), Memo1(new QPlainTextEdit(this)),
      btnOk(ui::plainButton(QStringLiteral("确定"), this)),
      btnExit(ui::plainButton(QStringLiteral("退出"), this)) {
    setObjectName(QStringLiteral("F_SMS_Excel"));
    setWindowTitle(QStringLiteral("导入手机号"));
    resize(420, 420);
    // The spin box is 1-based up to 16384, the column count of an xlsx sheet; refill subtracts 1.
    SpinEdit1->setRange(1, 16384);
    SpinEdit1->setValue(1);
    auto* row = new QHBoxLayout;
    row->addWidget(btnOpen);
    row->addLayout(ui::between(QStringLiteral("选择的EXCEL文件中第"), SpinEdit1,
                               QStringLiteral("列为要导入的手机号"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(Memo1, 1);
    layout->addLayout(ui::buttonRow({btnOk, btnExit}));

    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = ui::askOpenFileName(this, QStringLiteral("选择文件"),
                                                 QStringLiteral("Excel 文件 (*.xls *.xlsx)"));
        if (!path.isEmpty()) loadFile(path);
    });
    // Changing the column reads the sheet again and overwrites any edits in Memo1.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { refill(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        numbers_ = Memo1->toPlainText().trimmed();
        accept();
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Exceptions from readWorkbook and a workbook without sheets each end in a critical box and false,
// leaving sheet_ as it was; only the first sheet is used.
bool TF_SMS_Excel::loadFile(const QString& path) {
    QList<sheets::Sheet> book;
    try {
        book = sheets::readWorkbook(path);
    } catch (const std::exception& e) {
        ui::MessageBox::show(this, QStringLiteral("系统信息"),
                             QStringLiteral("打开EXCEL失败,错误信息:") + QString::fromUtf8(e.what()),
                             QMessageBox::Critical, QMessageBox::Ok);
        return false;
    }
    if (book.isEmpty()) {
        ui::MessageBox::show(this, QStringLiteral("系统信息"),
                             QStringLiteral("打开EXCEL失败,错误信息:") + QStringLiteral("文件中没有工作表"),
                             QMessageBox::Critical, QMessageBox::Ok);
        return false;
    }
    sheet_ = book.first();
    refill();
    return true;
}

// Before any file loads, sheet_ is empty and nothing changes. Rows are read from the top up to
// kTemplateLastRow and stop at the first blank cell: "x", "", "y" down the column gives only "x".
// Row 0 is included, so a heading in the first row is imported as a number.
void TF_SMS_Excel::refill() {
    if (!sheet_) return;
    const int column = SpinEdit1->value() - 1;
    QStringList lines;
    for (int row = 0; row < sheets::kTemplateLastRow; ++row) {
        const QString text = sheets::cellText(sheet_->cell(row, column)).trimmed();
        if (text.isEmpty()) break;
        lines << text;
    }
    Memo1->setPlainText(lines.join(u'\n'));
}

} // namespace vs::client

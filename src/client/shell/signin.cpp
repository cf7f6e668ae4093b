/*
 * Signs an operator in. The dialog TFdl lists the operators read into DM->CDS_Czy and has the
 * server check the typed password through CheckLogin. Czy_dl then registers Czy with this client
 * instance sGUID, and Set_Czy_Qx loads the rights and chain from the current row of DM->CDS_Czy.
 * Czy must be set before Czy_dl and the row located before Set_Czy_Qx. The status bar pane, once
 * handed over through setOperatorPaneLabel, shows the signed-in name.
 */
#include "signin.h"

#include "datamodule.h"
#include "gateway.h"
#include "messagebox.h"
#include "rights.h"
#include "serverlink.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

namespace {

QPointer<QLabel>& operatorPane() {
    // A QPointer becomes null when its label is destroyed, so setOperatorPane does nothing before
    // a pane is set or after it is gone.
    static QPointer<QLabel> pane;
    return pane;
}

void setOperatorPane(const QString& text) {
    if (operatorPane()) operatorPane()->setText(text);
}

const QString& kAdmin = kAdminOperator;

void notice(QWidget* parent, const char* text) {
    ui::MessageBox::notice(parent, QString::fromUtf8(text));
}

// The server checks the password; the client never sees it stored.
bool passwordAccepted(const QString& name, const QString& password) {
    bool accepted = false;
    const bool called = guardedCall([&](TServerMethods1Client& s) {
        QString bh, q1, q2, q3, q4, q5;
        // The other out-values are not used; only the accepted flag is kept.
        accepted = s.CheckLogin(bh, q1, q2, q3, q4, q5, name, password, nullptr, QString(), false);
        return accepted ? 0 : 1;
    });
    // True only when guardedCall reports the call made and CheckLogin accepted the password.
    return called && accepted;
}

} // namespace

TFdl::TFdl(int zt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ComboBox1(new QComboBox(this)),
      Edit1(new QLineEdit(this)), btnLogin(new QPushButton(QStringLiteral("登录"), this)),
      btnCancel(new QPushButton(QStringLiteral("取消"), this)), tag_(zt) {
    setObjectName(QStringLiteral("Fdl"));
    setWindowTitle(QStringLiteral("用户登录"));
    // The window is frameless, so the title label styled here serves as its title bar.
    setStyleSheet(QStringLiteral("QDialog#Fdl { background: #f4f7fb; border: 1px solid #1d4e89; }"
                                 "QLabel#title { background: #1d4e89; color: white; font-size: 16px;"
                                 " font-weight: bold; padding: 12px; }"));
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(220);
    Edit1->setEchoMode(QLineEdit::Password);
    // Auto-default off keeps Enter from clicking a button directly: through the connections below,
    // Enter in the name field moves to the password, and Enter there clicks Login.
    btnLogin->setDefault(false);
    btnLogin->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* title = new QLabel(QStringLiteral("用户登录"), this);
    title->setObjectName(QStringLiteral("title"));
    auto* form = new QFormLayout;
    form->setContentsMargins(24, 16, 24, 8);
    form->addRow(QStringLiteral("操作员："), ComboBox1);
    form->addRow(QStringLiteral("密　码："), Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 16);
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Every operator, in row order; the server sends no password values.
    DataSet& czy = DM->CDS_Czy;
    Select_SQL(QStringLiteral("select id,U_Name,U_Pass,C_ID,C_Name from Users"), czy);
    for (int r = 0; r < czy.rowCount(); ++r)
        ComboBox1->addItem(czy.value(r, QStringLiteral("U_Name")).toString());
    if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);

    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, Edit1, qOverload<>(&QWidget::setFocus));
    connect(Edit1, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
    connect(btnLogin, &QPushButton::clicked, this, &TFdl::signIn);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter refreshes the password hint each time the password field gets focus.
    Edit1->installEventFilter(this);
}

bool TFdl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::FocusIn) updatePasswordHint();
    // The event is passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

void TFdl::updatePasswordHint() {
    DataSet& czy = DM->CDS_Czy;
    // locate also moves the current row of DM->CDS_Czy, which signIn sets again before Set_Czy_Qx
    // reads it.
    const bool adminWithoutPassword = ComboBox1->currentText() == kAdmin && czy.locate(u"U_Name", kAdmin) &&
                                      czy.field(u"U_Pass").asString().isEmpty();
    Edit1->setPlaceholderText(adminWithoutPassword ? QStringLiteral("admin初始密码为空") : QString());
}

void TFdl::signIn() {
    const QString name = ComboBox1->currentText();
    if (name.isEmpty()) {
        notice(this, "请选择要登录的操作员！");
        ComboBox1->setFocus();
        return;
    }
    DataSet& czy = DM->CDS_Czy;
    if (!czy.locate(u"U_Name", name)) {
        notice(this, "用户名不存在，请重新输入！");
        ComboBox1->setFocus();
        return;
    }
    if (!passwordAccepted(name, Edit1->text())) {
        notice(this, kWrongPassword);
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    // Czy_dl sends Czy, so the new name is set before the call and the previous one is restored
    // when the server refuses.
    const QString previous = Czy;
    Czy = name;
    if (!Czy_dl()) {
        Czy = previous;
        return;
    }
    // Set_Czy_Qx reads the current row, so the row is placed on the signed-in operator again.
    czy.locate(u"U_Name", name);
    Set_Czy_Qx();
    BeginDateTime = QDateTime::currentDateTime();
    setOperatorPane(QStringLiteral("当前操作员：") + name);
    accept();
}

void TFdl::done(int result) {
    // With zt 1 a cancel leaves Czy and the rights as they were, since signIn changes them only on
    // success.
    QDialog::done(result);
    // At start-up there is no operator to go on with.
    if (result != QDialog::Accepted && tag_ == 0) ui::terminateProgram(0);
}

void U_Login(int zt) {
    TFdl dialog(zt);
    ui::Modal::exec(dialog);
}

bool Czy_dl() {
    if (!guardedCall([](TServerMethods1Client& s) { return s.czydl(Result_Str, Czy, sGUID, 0); }))
        return false;
    // iRet 0 signs in silently; any other value shows the server's text, and only 5 still lets the
    // sign-in go on, so 3, for example, shows the text and returns false.
    if (iRet == 0) return true;
    ui::MessageBox::appMessage(QStringLiteral("服务器返回信息！") + Result_Str);
    return iRet == 5;
}

void Set_Czy_Qx() {
    DataSet& czy = DM->CDS_Czy;
    const QString id = czy.field(u"id").asString();
    if (Czy != kAdmin) {
        DataSet rights;
        Select_SQL(operatorRightsQuery(id), rights);
        // The order of this list fixes which slot each area fills: M_Consume goes to Qx[1] and so
        // on, through Sys_Setup to Qx[5]; with no rights row every slot is empty.
        const char16_t* areas[] = {u"M_Consume", u"Member", u"Report", u"Goods", u"Sys_Setup"};
        for (int i = 0; i < 5; ++i)
            Qx[i + 1] = rights.isEmpty() ? QString() : rights.field(QStringView(areas[i])).asString();
        CzyID = id;
    } else {
        // admin gets 65 '1' characters in each of Qx[1]..Qx[5] and CzyID 01 instead of its own id.
        for (int i = 1; i <= 5; ++i)
            Qx[i] = QString(65, u'1');
        CzyID = QStringLiteral("01");
    }
    // The chain comes from the operator's row for admin and others alike.
    Chain_ID = czy.field(u"C_ID").asString();
    Chain_Name = czy.field(u"C_Name").asString();
}

void setOperatorPaneLabel(QLabel* pane) {
    operatorPane() = pane;
}

} // namespace vs::client

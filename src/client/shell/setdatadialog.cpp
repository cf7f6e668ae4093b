/*
 * Asks for the member server's address and port. Test links through Load_Server and only then
 * enables Save. Save writes both to SysSetup.ini and accepts, and any other close ends the program
 * through done. LinkData runs this dialog at start-up, once when no address is set, or in a loop
 * until Load_Server succeeds.
 */
#include "setdatadialog.h"

#include "messagebox.h"
#include "serverlink.h"
#include "workstation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

TF_Set_Data::TF_Set_Data(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)),
      Button1(new QPushButton(QStringLiteral("测试"), this)),
      Button2(new QPushButton(QStringLiteral("保存"), this)),
      Button3(new QPushButton(QStringLiteral("退出"), this)) {
    setWindowTitle(QStringLiteral("数据库设置"));
    setObjectName(QStringLiteral("F_Set_Data"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器地址："), Edit1);
    form->addRow(QStringLiteral("端口号："), Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Button1, Button2, Button3}) {
        // With auto-default off, Enter in a line edit does only what the returnPressed connections
        // below say: it moves from the address to the port, then runs the test.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Save stays off until a test has linked, so only an address that answered can be saved.
    Button2->setEnabled(false);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));

    connect(Edit1, &QLineEdit::returnPressed, Edit2, qOverload<>(&QWidget::setFocus));
    connect(Edit2, &QLineEdit::returnPressed, Button1, &QPushButton::click);
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Data::test);
    connect(Button2, &QPushButton::clicked, this, &TF_Set_Data::save);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Set_Data::test() {
    // A successful test already leaves Con1 and Server linked to these values.
    if (Load_Server(Edit1->text().trimmed(), Edit2->text().trimmed())) {
        ui::MessageBox::notice(this, QStringLiteral("连接服务器成功！"));
        Button2->setEnabled(true);
    } else {
        // A certificate that was refused needs its reason: the address and port may be right.
        const QString tls = linkTlsFailure();
        ui::MessageBox::notice(this, QStringLiteral("连接服务器失败！") +
                                         (tls.isEmpty() ? QString() : u'\n' + tls));
    }
}

void TF_Set_Data::save() {
    const QString host = Edit1->text().trimmed(), port = Edit2->text().trimmed();
    if (host.isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("服务器地址不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (port.isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("端口号不能为空！"));
        Edit2->setFocus();
        return;
    }
    if (!Button2->isEnabled()) return;
    IniFile ini = sysSetupIni();
    ini.writeString(keys::userSection, keys::serverName, host);
    ini.writeString(keys::userSection, keys::serverPort, port);
    accept();
}

void TF_Set_Data::done(int result) {
    // The dialog closes first; then a cancel, Esc or window close, none of which accepts, calls
    // terminateProgram.
    QDialog::done(result);
    // Without a working link the program cannot go on.
    if (result != QDialog::Accepted) ui::terminateProgram(0);
}

void LinkData() {
    // Each run gets a new client instance identifier, which Load_Server passes as the link's user.
    sGUID = makeClientGuid();
    QString serverName, serverPort;
    GetServer(serverName, serverPort);
    if (serverName.isEmpty()) {
        // First run: the dialog links when its test succeeds, or ends the program.
        TF_Set_Data dialog;
        ui::Modal::exec(dialog);
        return;
    }
    // A rejected dialog goes through done, which calls terminateProgram; an accepted one replaces
    // the values, and Load_Server tries them on the next pass.
    while (!Load_Server(serverName, serverPort)) {
        TF_Set_Data dialog;
        dialog.Edit1->setText(serverName);
        dialog.Edit2->setText(serverPort);
        if (ui::Modal::exec(dialog) == QDialog::Accepted) {
            serverName = dialog.Edit1->text().trimmed();
            serverPort = dialog.Edit2->text().trimmed();
        }
    }
}

} // namespace vs::client

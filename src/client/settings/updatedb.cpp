// TF_SET_UpdateDB: the database upgrade.

#include "settings/updatedb.h"

#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

TF_SET_UpdateDB::TF_SET_UpdateDB(QWidget* parent)
    : QDialog(parent), Button_Upgrade(ui::plainButton(QStringLiteral("开始升级数据库"), this)) {
    setObjectName(QStringLiteral("F_SET_UpdateDB"));
    setWindowTitle(QStringLiteral("升级数据库"));
    auto* note =
        new QLabel(QStringLiteral("提示：在程序的使用当中如果遇到缺少某个字段，\r\n\r\n或者其它的导常错误，"
                                  "可以使用该功能。在升级\r\n\r\n数据库时可能需要较长时间，请耐心等待。"),
                   this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(ui::buttonRow({Button_Upgrade}));
    connect(Button_Upgrade, &QPushButton::clicked, this, &TF_SET_UpdateDB::upgrade);
}

// Stops quietly when guardedCall returns false. Otherwise a nonzero iRet goes to
// showServerRefusal, and only an iRet of 0 leads to the completion notice.
void TF_SET_UpdateDB::upgrade() {
    if (!guardedCall([](TServerMethods1Client& s) { return s.Update_Data(Result_Str); })) return;
    if (iRet != 0) {
        showServerRefusal();
        return;
    }
    ui::MessageBox::notice(this, QStringLiteral("升级数据库完成！"));
}

// The dialog lives on the stack, so it is destroyed as soon as the modal run through
// ui::Modal::exec returns.
void openUpdateDatabase(QWidget* parent) {
    TF_SET_UpdateDB dialog(parent);
    ui::Modal::exec(dialog);
}

} // namespace vs::client

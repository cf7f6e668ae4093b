/*
 * Combines the rights test with its on-screen refusal, so a guarded action only needs checkRight's
 * bool.
 */
#include "rightcheck.h"

#include "messagebox.h"

namespace vs::client {

bool checkRight(RightArea area, int position, QWidget* parent) {
    if (hasRight(area, position)) return true;
    showPopedom(parent);
    return false;
}

void showPopedom(QWidget* parent) {
    ui::MessageBox::show(parent, QStringLiteral("提示"), QStringLiteral("您没有权限操作该功能！"),
                         QMessageBox::NoIcon, QMessageBox::Ok);
}

} // namespace vs::client

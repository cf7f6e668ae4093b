#include "rights.h"

#include "messagebox.h"

namespace vs::client {

QString Czy;
QString CzyID;
QString Chain_ID;
QString Chain_Name;
QDateTime BeginDateTime;
QString Qx[7];

bool hasRight(RightArea area, int position) {
    const QString& text = Qx[int(area)];
    if (position < 1 || position > text.size()) return true;
    return text.at(position - 1) != u'0';
}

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

#include "reports/reportfilters.h"

#include <QComboBox>

namespace vs::client {

void headWithAll(QComboBox* picker, const QString& allText) {
    picker->insertItem(0, allText);
    picker->setCurrentIndex(0);
}

QString pickedValue(const QComboBox* picker) {
    return picker->currentIndex() > 0 ? picker->currentText() : QString();
}

GridColumn moneyTotal(const char* field, const char* title, int width) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, {},
            QStringLiteral("0.00"),     FooterKind::Sum};
}

GridColumn wholeTotal(const char* field, const char* title, int width) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, {},
            QStringLiteral("0"),        FooterKind::Sum};
}

GridColumn plainColumn(const char* field, const char* title, int width) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

} // namespace vs::client

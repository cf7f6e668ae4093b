/*
 * Helpers shared by the report windows: an "all" head item for pickers, which pickedValue reads
 * back as empty, and GridColumn factories for plain, money-totalled and whole-number-totalled
 * columns, which memberListColumns assembles into the member lists' column order.
 */
#include "reports/reportfilters.h"

#include <QComboBox>

namespace vs::client {

void headWithAll(QComboBox* picker, const QString& allText) {
    // Inserted at index 0 after the items are loaded, which is what lets pickedValue treat index 0
    // as "all".
    picker->insertItem(0, allText);
    picker->setCurrentIndex(0);
}

QString pickedValue(const QComboBox* picker) {
    // Index 0, the head, and -1, nothing selected, both give an empty string.
    return picker->currentIndex() > 0 ? picker->currentText() : QString();
}

GridColumn moneyTotal(const char* field, const char* title, int width) {
    // The field name is read as Latin-1 and the title as UTF-8; "0.00" shows two decimals and the
    // footer sums the column.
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

QList<GridColumn> memberListColumns(const QList<GridColumn>& dates, const QList<GridColumn>& beforeBranch) {
    QList<GridColumn> columns = {
        plainColumn("M_id", "会员卡号"),
        plainColumn("M_Name", "会员姓名"),
        plainColumn("M_Sex", "性别", 40),
    };
    // The list's dates follow sex directly, so a list passing one date column gets it as the
    // fourth column.
    columns += dates;
    columns += {
        plainColumn("C_R_Name", "折扣卡类型"),     plainColumn("C_B_Name", "储值卡类型"),
        plainColumn("C_D_Name", "计次卡类型"),     moneyTotal("M_Consume", "累计消费"),
        wholeTotal("M_Integral", "会员积分"),      moneyTotal("M_Money", "卡内余额"),
        wholeTotal("M_Degree", "剩余次数"),        plainColumn("M_Tel", "联系电话", 100),
        plainColumn("M_Address", "联系地址", 160), plainColumn("M_Credentials", "证件号码", 140),
        plainColumn("M_State", "会员状态", 64),
    };
    // The extra columns go after 会员状态 and before 所属分店; with the default empty list the branch
    // follows the state directly.
    columns += beforeBranch;
    columns += {plainColumn("C_Name", "所属分店"), plainColumn("M_Bz", "备注信息", 160)};
    return columns;
}

} // namespace vs::client

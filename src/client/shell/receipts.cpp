#include "receipts.h"

#include "shell/workstation.h"

#include <QDir>

namespace vs::client {

namespace {
template <typename Record> Record& lastRecord() {
    static Record record;
    return record;
}
} // namespace

void PrintXP_Member_Consume(const TPrintXP_Member_Consume& record) {
    lastRecord<TPrintXP_Member_Consume>() = record;
}

void PrintXP_Member_Degree(const TPrintXP_Member_Degree& record) {
    lastRecord<TPrintXP_Member_Degree>() = record;
}

void PrintXP_58_Dhsp(const QString& card, const std::vector<TPrintXP_Dhsp_Line>& lines) {
    lastRecord<TPrintXP_Dhsp>() = TPrintXP_Dhsp{card, lines};
}

const TPrintXP_Member_Consume& lastMemberConsumeReceipt() {
    return lastRecord<TPrintXP_Member_Consume>();
}

const TPrintXP_Member_Degree& lastMemberDegreeReceipt() {
    return lastRecord<TPrintXP_Member_Degree>();
}

const TPrintXP_Dhsp& lastExchangeReceipt() {
    return lastRecord<TPrintXP_Dhsp>();
}

void PrintXP_Member_Money(const TPrintXP_Member_Money& record) {
    // No printing yet: the receipt printer work adds the raw and template paths here.
    lastRecord<TPrintXP_Member_Money>() = record;
}

const TPrintXP_Member_Money& lastMemberMoneyReceipt() {
    return lastRecord<TPrintXP_Member_Money>();
}

void OpenMoney() {}

void printTestReceipt(const devices::ReceiptSettings&) {}

QString receiptTemplatePath(const QString& name) {
    return QDir(workstationDir()).filePath(QStringLiteral("report/") + name + QStringLiteral(".html"));
}

} // namespace vs::client

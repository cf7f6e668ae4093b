/*
 * Sends each kind of receipt to the printer. The consumption, money, count and exchange routines
 * first store their record as the last of its kind, then reload the receipt settings and stop when
 * qydyj_YN is false. With dyfs 1, and always for the exchange receipt, ESC/POS bytes are composed
 * and sent as one raw job to the frame's printer; otherwise an HTML template is filled and handed
 * to the installed output. The output, the clock and the last records are function-local statics
 * shared by all calls.
 */
#include "receipts.h"

#include "devices/escpos.h"
#include "devices/rawprinter.h"
#include "shell/gateway.h"
#include "shell/receiptsettings.h"
#include "shell/receipttemplates.h"
#include "shell/rights.h"
#include "shell/workstation.h"

#include <QDir>
#include <QLoggingCategory>
#include <exception>
#include <optional>

namespace vs::client {

namespace {

Q_LOGGING_CATEGORY(lcReceipts, "vs.receipts")

const QString kRawJob = QStringLiteral("POS_Print");
const QString kHandoverJob = QStringLiteral("Print");

// One static per record type, so each kind of receipt keeps its own last record for the
// last...Receipt getters.
template <typename Record> Record& lastRecord() {
    static Record record;
    return record;
}

ReceiptOutput& output() {
    static ReceiptOutput out;
    return out;
}

// Empty until setReceiptClock is called; context() then uses the current time.
std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> c;
    return c;
}

// With no message handler installed, the text only reaches the log.
void say(const QString& text) {
    if (output().message)
        output().message(text);
    else
        qCWarning(lcReceipts).noquote() << text;
}

devices::ReceiptSettings currentSettings() {
    return loadReceiptSettings(sysSetupIni2());
}

devices::ReceiptContext context() {
    // Pairs Czy with the clock's time, or with the current time when no clock is set.
    return {Czy, clock() ? clock()() : QDateTime::currentDateTime()};
}

// Sends the bytes as the one raw job of a receipt; a failure is said once.
void sendRaw(const QString& queue, const QByteArray& bytes) {
    const devices::RawPrintResult r = devices::rawPrinter().print(queue, kRawJob, bytes);
    // A failure is logged with the queue and the reason, and the failed-print message is shown
    // once.
    if (r.ok) return;
    qCWarning(lcReceipts).noquote() << "raw print to" << queue << "failed:" << r.reason;
    say(kReceiptPrintFailed);
}

// A raw receipt: compose gives the bytes for the frame of the settings, or nothing when the data it
// reads could not be had (the gateway has said why). Any failure on the way is a failed print.
using Compose = std::function<std::optional<QByteArray>(const devices::TPrint_Record&)>;
void printRaw(const devices::ReceiptSettings& settings, const Compose& compose) {
    try {
        const devices::TPrint_Record frame = devices::Get_Print_Record(settings);
        // When compose gives nothing it has already reported the problem, so nothing is sent and
        // nothing more is said.
        if (const std::optional<QByteArray> bytes = compose(frame)) sendRaw(frame.P_Name, *bytes);
    } catch (const std::exception& e) {
        qCWarning(lcReceipts).noquote() << "raw receipt failed:" << e.what();
        say(kReceiptPrintFailed);
    }
}

std::optional<QString> filledTemplate(const QString& name, const TemplateValues& values,
                                      const std::vector<TemplateValues>& goods = {}) {
    QString problem;
    const std::optional<QString> html = readReceiptTemplate(receiptTemplatePath(name), problem);
    // A missing or unreadable template shows readReceiptTemplate's problem text and prints
    // nothing.
    if (!html) {
        say(problem);
        return std::nullopt;
    }
    return fillReceiptTemplate(*html, values, goods);
}

void previewTemplate(const QString& name, const TemplateValues& values,
                     const std::vector<TemplateValues>& goods) {
    const std::optional<QString> html = filledTemplate(name, values, goods);
    if (!html) return;
    // With no preview installed, the receipt is only logged as not shown.
    if (output().preview)
        output().preview(*html);
    else
        qCWarning(lcReceipts) << "no print preview to show receipt" << name;
}

void printTemplate(const QString& name, const TemplateValues& values, const QString& printerName) {
    const std::optional<QString> html = filledTemplate(name, values);
    if (!html) return;
    if (output().print)
        output().print(*html, printerName);
    else
        qCWarning(lcReceipts) << "no ordinary printer to print receipt" << name;
}

// ---- the consumption receipt ----

std::optional<QByteArray> rawConsumeReceipt(const TPrintXP_Member_Consume& record,
                                            const devices::ReceiptSettings& settings,
                                            const devices::TPrint_Record& frame) {
    DataSet goods;
    // A failed goods query gives nothing, so printRaw sends no bytes.
    if (!Select_SQL(rawGoodsSql(record.Consume_id), goods)) return std::nullopt;
    return devices::escpos::consumeReceipt(record, rawGoodsLines(goods), settings.items, frame, context());
}

void consumeTemplate(const TPrintXP_Member_Consume& record) {
    DataSet contact, goods;
    // Both queries go through one Select_SQLs call, and answered holds one flag for each query in
    // the same order.
    const std::vector<bool> answered = Select_SQLs(
        {{memberContactSql(record.hykh), &contact}, {templateGoodsSql(record.Consume_id), &goods}});
    // If either query fails, nothing is printed.
    if (!answered[0] || !answered[1]) return;
    // A member with no contact row gets an empty address and telephone.
    const QString address = contact.isEmpty() ? QString() : contact.field(u"M_Address").asString();
    const QString tel = contact.isEmpty() ? QString() : contact.field(u"M_Tel").asString();
    // The consumption template is always previewed, while the money and count templates are
    // printed at once.
    previewTemplate(QStringLiteral("PrintPOS"), consumeTemplateValues(record, address, tel, Czy),
                    templateGoodsRows(goods));
}

// ---- the test print ----

TPrintXP_Member_Consume sampleConsume() {
    TPrintXP_Member_Consume r;
    r.Consume_id = QStringLiteral("测试小票");
    r.hykh = QStringLiteral("88888888");
    r.hyxm = QStringLiteral("测试会员");
    r.hy_knje = Currency::fromYuan(100);
    r.hy_jf = 50;
    r.bcjf = 18;
    // The 18.50 total equals 6.50 for one of the first sample goods plus 12 for two of the second,
    // as sampleRawGoods builds them.
    r.yfje = r.sfje = r.xj = Currency::parseOrThrow(u"18.50");
    r.fkfs = QStringLiteral("现金付款");
    r.bzxx = QStringLiteral("测试小票，不是真实的消费");
    r.czy = Czy;
    return r;
}

std::vector<devices::ConsumeGoodsLine> sampleRawGoods() {
    devices::ConsumeGoodsLine tea;
    tea.G_id = QStringLiteral("00001");
    tea.G_Name = QStringLiteral("测试商品一");
    tea.Price = tea.Member_Price = Currency::parseOrThrow(u"6.50");
    tea.Amount = 1;
    // zje is the line total, price times amount: 6.50 × 1 here and 6 × 2 = 12 for the second line.
    tea.zje = tea.Price;
    // The second line starts as a copy, so fields not set again, such as Rebate, equal the first
    // line's.
    devices::ConsumeGoodsLine cake = tea;
    cake.G_id = QStringLiteral("00002");
    cake.G_Name = QStringLiteral("测试商品二");
    cake.Price = cake.Member_Price = Currency::fromYuan(6);
    cake.Amount = 2;
    cake.zje = Currency::fromYuan(12);
    return {tea, cake};
}

std::vector<TemplateValues> sampleTemplateGoods() {
    std::vector<TemplateValues> rows;
    for (const devices::ConsumeGoodsLine& l : sampleRawGoods())
        rows.push_back({{QStringLiteral("G_id"), l.G_id},
                        {QStringLiteral("G_Name"), l.G_Name},
                        {QStringLiteral("G_Unit"), QStringLiteral("个")},
                        {QStringLiteral("Price"), l.Price.toString(2)},
                        {QStringLiteral("Amount"), QString::number(l.Amount)},
                        {QStringLiteral("Rebate"), QString::number(l.Rebate)},
                        {QStringLiteral("Member_Price"), l.Member_Price.toString(2)},
                        {QStringLiteral("zhj"), l.Price.toString(2)},
                        {QStringLiteral("zje"), l.zje.toString(2)}});
    return rows;
}

} // namespace

void setReceiptOutput(ReceiptOutput o) {
    // Replaces the whole output; an empty member sends that path back to logging.
    output() = std::move(o);
}

const ReceiptOutput& receiptOutput() {
    return output();
}

void setReceiptClock(std::function<QDateTime()> c) {
    // An empty function brings back the current time.
    clock() = std::move(c);
}

void PrintXP_Member_Consume(const TPrintXP_Member_Consume& record) {
    // Stored before the settings are checked, so the last record is kept even when printing is
    // off.
    lastRecord<TPrintXP_Member_Consume>() = record;
    const devices::ReceiptSettings settings = currentSettings();
    if (!settings.qydyj_YN) return;
    if (settings.dyfs == 1)
        printRaw(settings, [&](const devices::TPrint_Record& frame) {
            return rawConsumeReceipt(record, settings, frame);
        });
    else
        consumeTemplate(record);
}

void PrintXP_Member_Money(const TPrintXP_Member_Money& record) {
    lastRecord<TPrintXP_Member_Money>() = record;
    const devices::ReceiptSettings settings = currentSettings();
    if (!settings.qydyj_YN) return;
    if (settings.dyfs == 1)
        printRaw(settings, [&](const devices::TPrint_Record& frame) -> std::optional<QByteArray> {
            return devices::escpos::moneyReceipt(record, frame, context());
        });
    else
        printTemplate(QStringLiteral("MemberMoney"), moneyTemplateValues(record, Czy), settings.printer_name);
}

void PrintXP_Member_Degree(const TPrintXP_Member_Degree& record) {
    lastRecord<TPrintXP_Member_Degree>() = record;
    const devices::ReceiptSettings settings = currentSettings();
    if (!settings.qydyj_YN) return;
    if (settings.dyfs == 1)
        printRaw(settings, [&](const devices::TPrint_Record& frame) -> std::optional<QByteArray> {
            return devices::escpos::degreeReceipt(record, frame, context());
        });
    else
        printTemplate(QStringLiteral("MemberDegree"), degreeTemplateValues(record), settings.printer_name);
}

void PrintXP_58_Dhsp(const QString& card, const std::vector<TPrintXP_Dhsp_Line>& lines) {
    lastRecord<TPrintXP_Dhsp>() = TPrintXP_Dhsp{card, lines};
    const devices::ReceiptSettings settings = currentSettings();
    if (!settings.qydyj_YN) return;
    // The exchange receipt has no template: raw on whatever printer kind is set.
    printRaw(settings, [&](const devices::TPrint_Record& frame) -> std::optional<QByteArray> {
        DataSet member;
        // The member's details come from a query on the card; a failed query sends nothing.
        if (!Select_SQL(exchangeMemberSql(card), member)) return std::nullopt;
        return devices::escpos::exchangeReceipt(exchangeMember(member), lines, frame, context());
    });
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

const TPrintXP_Member_Money& lastMemberMoneyReceipt() {
    return lastRecord<TPrintXP_Member_Money>();
}

// The handover receipt is not stored as a last record.
void PrintXP_Jbgl(const devices::HandoverReceipt& receipt, const TemplateValues& templateValues) {
    const devices::ReceiptSettings settings = currentSettings();
    if (!settings.qydyj_YN) return;
    // Only dyfs 0 previews the Jbgl template and any other value prints raw, whereas the
    // consumption, money and count routines print raw only for dyfs 1.
    if (settings.dyfs == 0) {
        previewTemplate(QStringLiteral("Jbgl"), templateValues, {});
        return;
    }
    // The handover is not a sale: a printer that is missing fails quietly, into the log only.
    const devices::TPrint_Record frame = devices::Get_Print_Record(settings);
    // Without a printer name nothing is printed and nothing is said.
    if (frame.P_Name.isEmpty()) return;
    const devices::RawPrintResult r = devices::rawPrinter().print(
        frame.P_Name, kHandoverJob, devices::handoverReceipt(receipt, frame.fs, frame.XP_KH));
    if (!r.ok)
        qCWarning(lcReceipts).noquote() << "handover receipt to" << frame.P_Name << "failed:" << r.reason;
}

void previewReportTemplate(const QString& name, const TemplateValues& values) {
    previewTemplate(name, values, {});
}

void OpenMoney() {
    // The drawer hangs on the receipt printer: kicked whether receipts are printed or not.
    printRaw(currentSettings(), [](const devices::TPrint_Record&) -> std::optional<QByteArray> {
        return devices::escpos::drawerKick();
    });
}

// Uses the settings passed in rather than the saved ones, and prints even when qydyj_YN is false.
void printTestReceipt(const devices::ReceiptSettings& settings) {
    const TPrintXP_Member_Consume sample = sampleConsume();
    if (settings.dyfs == 1)
        printRaw(settings, [&](const devices::TPrint_Record& frame) -> std::optional<QByteArray> {
            return devices::escpos::consumeReceipt(sample, sampleRawGoods(), settings.items, frame,
                                                   context());
        });
    else
        previewTemplate(
            QStringLiteral("PrintPOS"),
            consumeTemplateValues(sample, QStringLiteral("测试地址"), QStringLiteral("00000000"), Czy),
            sampleTemplateGoods());
}

QString receiptTemplatePath(const QString& name) {
    // Beside the program, like the workstation's settings files (a test's own folder in tests).
    return QDir(workstationDir()).filePath(QStringLiteral("report/") + name + QStringLiteral(".html"));
}

} // namespace vs::client

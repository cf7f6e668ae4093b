/*
 * Turns stored receipt settings into what the screen shows, and checks what the screen shows
 * before it is saved or test-printed. Stored counts of copies and blank lines are parsed leniently
 * for display, while the text to be saved must be a plain whole number in range. The printer list
 * keeps a saved queue that is no longer installed, marking it so the operator sees it.
 * settingsProblem reports the first problem found, together with the field that should take focus.
 */
#include "settings/receiptsetuplogic.h"

#include <algorithm>

namespace vs::client::receiptsetup {

namespace {

// Leading and trailing spaces are trimmed before parsing. A number out of range is clamped, so a
// stored count above the maximum shows as the maximum. Text that is empty or not a number shows
// the fallback instead.
int shownInRange(const QString& stored, int fallback, int low, int high) {
    bool ok = false;
    const int n = stored.trimmed().toInt(&ok);
    return ok ? std::clamp(n, low, high) : fallback;
}

// A whole number within low..high written as its plain decimal text.
bool wholeInRange(const QString& text, int low, int high) {
    // The final equality rejects any text that toInt accepts but that is not the canonical form:
    // "03" parses as 3, but QString::number(3) is "3", so it fails, and so does "+3".
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= low && n <= high && text == QString::number(n);
}

QString rangeText(const char* what, int low, int high) {
    return QString::fromUtf8(what) + QStringLiteral("必须是%1到%2之间的整数！").arg(low).arg(high);
}

} // namespace

int windowHeight(int dyfs) {
    // Every dyfs value other than the POS printer's gets the ordinary height, including unexpected
    // values.
    return dyfs == kPosPrinter ? kPosHeight : kOrdinaryHeight;
}

int copiesShown(const QString& stored) {
    return shownInRange(stored, kDefaultCopies, kMinCopies, kMaxCopies);
}

int blankLinesShown(const QString& stored) {
    return shownInRange(stored, kDefaultBlankLines, kMinBlankLines, kMaxBlankLines);
}

const std::array<ItemSwitch, kItemCount>& itemSwitches() {
    using I = devices::ConsumeReceiptItems;
    // The order of this table sets both the check boxes' grid positions and which
    // ConsumeReceiptItems member each box reads and writes, so reordering it moves captions and
    // values together.
    static const std::array<ItemSwitch, kItemCount> switches{{
        {"标题一", &I::bt1},      {"标题二", &I::bt2},    {"流水单号", &I::lsdh}, {"会员卡号", &I::hykh},
        {"会员姓名", &I::hyxm},   {"当前积分", &I::dqjf}, {"卡内金额", &I::knye}, {"商品编号", &I::G_id},
        {"商品名称", &I::G_Name}, {"单价", &I::Price},    {"折扣", &I::Rebate},   {"数量", &I::Amount},
        {"总额", &I::sum},        {"消费合计", &I::xfhj}, {"消费备注", &I::xfbz}, {"本次积分", &I::bcjf},
        {"应付金额", &I::yfje},   {"实付金额", &I::sfje}, {"付款方式", &I::fkfs}, {"操作员", &I::czy},
        {"出单时间", &I::cdsj},   {"结尾一", &I::jz1},    {"结尾二", &I::jz2},
    }};
    return switches;
}

QList<PrinterEntry> printerEntries(const QStringList& queues, const QString& saved) {
    QList<PrinterEntry> entries;
    // Each installed queue is its own caption and name, and is marked available.
    for (const QString& queue : queues)
        entries.append({queue, queue, true});
    // A saved queue that is not installed is put first, with the not-found mark on its caption and
    // flagged unavailable, so the combo can still select it. An empty saved name adds nothing.
    if (!saved.isEmpty() && !queues.contains(saved))
        entries.prepend({saved, saved + QString::fromUtf8(kNotFoundMark), false});
    return entries;
}

QString printerNameToSave(const QString& entry) {
    // Only the text after the first " on " is kept: "Receipt on LPT1" becomes "LPT1". A name
    // without " on " is returned unchanged.
    static const QString on = QStringLiteral(" on ");
    const qsizetype at = entry.indexOf(on);
    return at < 0 ? entry : entry.mid(at + on.size());
}

std::optional<Problem> settingsProblem(const devices::ReceiptSettings& s) {
    // The checks run in a fixed order: logo, QR code, copies, blank lines, then printer. Only the
    // first failure is reported.
    if (s.CheckBox25 && s.AdvEdit11.trimmed().isEmpty())
        return Problem{Field::LogoPath, QString::fromUtf8(kNoLogo)};
    if (s.CheckBox26 && s.AdvEdit12.trimmed().isEmpty())
        return Problem{Field::QrPath, QString::fromUtf8(kNoQrCode)};
    if (!wholeInRange(s.p_sl, kMinCopies, kMaxCopies))
        return Problem{Field::Copies, rangeText("打印份数", kMinCopies, kMaxCopies)};
    if (!wholeInRange(s.blankline, kMinBlankLines, kMaxBlankLines))
        return Problem{Field::BlankLines, rangeText("结尾空行数", kMinBlankLines, kMaxBlankLines)};
    // Receipts on a POS printer need its queue; the ordinary printer is the system's default.
    if (s.qydyj_YN && s.dyfs == kPosPrinter && s.printer_name.isEmpty())
        return Problem{Field::Printer, QString::fromUtf8(kNoPrinter)};
    return std::nullopt;
}

} // namespace vs::client::receiptsetup

/*
 * Turns the rows of the member sheet into one member packet for ImportMembers and keeps one
 * outcome per sheet row. prepareImport reads each row through appendMember, refuses repeated card
 * numbers and unreadable numbers itself, and records which sheet row each packet row came from.
 * applyServerResults later uses that map to put the server's verdict for each row onto the same
 * outcomes, and importLog turns rows and outcomes into the log lines. packetPart cuts a range of
 * the packet so it can be sent alone, and applyServerResults is then told where that range starts.
 */
#include "members/memberimportlogic.h"

#include "common/currency.h"
#include "common/datetext.h"
#include "members/memberformlogic.h"
#include "shell/serverlink.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vs::client::memberimport {

namespace {

// Indexed by the Column enum, so the order here must match it; notANumber names a column by this
// heading, and columnHeadings writes row 1 of the template from it.
const char* const kHeadings[ColumnCount] = {
    "会员卡号",           "会员姓名", "性别",     "生日（yyyy-mm-dd）", "积分",     "卡内金额",
    "开卡日期（不导入）", "可用次数", "联系电话", "联系地址",           "证件号码", "备注"};

using sheets::cellIn;

// The message becomes the row's refusal reason in prepareImport; for example, "abc" under Points
// gives a message that names "积分" and "abc".
[[noreturn]] void notANumber(int column, const QString& text, const char* kind) {
    throw std::invalid_argument(QStringLiteral("“%1”列的“%2”不是%3")
                                    .arg(QString::fromUtf8(kHeadings[column]), text, QString::fromUtf8(kind))
                                    .toStdString());
}

// Points and uses: whole numbers, 0 when empty.
int wholeNumberOf(const QList<QVariant>& row, int column) {
    const QVariant cell = cellIn(row, column);
    const QString text = sheets::cellText(cell).trimmed();
    // A blank cell counts as 0 and is not an error.
    if (text.isEmpty()) return 0;
    bool ok = false;
    // toInt accepts only a whole number, so "12.5" or "1,000" fail and the row is refused.
    const int value = text.toInt(&ok);
    if (!ok) notANumber(column, text, "有效的整数");
    return value;
}

// The balance: money, 0 when empty.
Currency moneyOf(const QList<QVariant>& row, int column) {
    // The row is refused only when amountIn yields no value; notANumber never returns, so no
    // return is needed after it.
    if (auto value = sheets::amountIn(row, column)) return *value;
    notANumber(column, sheets::cellText(cellIn(row, column)).trimmed(), "有效的金额");
}

QDate dateOf(const QVariant& cell) {
    if (cell.typeId() == QMetaType::Double) {
        const double serial = cell.toDouble();
        return serial >= 1 && serial == std::floor(serial) ? sheets::dateFromSerial(serial) : QDate();
    }
    const QString text = sheets::cellText(cell).trimmed();
    const QDate typed = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    return typed.isValid() ? typed : parseDateTimeText(text).date();
}

// The refusal of a card number met earlier in the file, as the server words it.
QString repeatedCard(const QString& card, int firstRow) {
    // firstRow is 1-based, because prepareImport stores i + 1.
    return QStringLiteral("会员卡号“%1”与第%2行重复！").arg(card).arg(firstRow);
}

} // namespace

QStringList columnHeadings() {
    QStringList out;
    for (const char* heading : kHeadings)
        out << QString::fromUtf8(heading);
    return out;
}

QString workbookProblem(const QList<sheets::Sheet>& sheets) {
    return sheets::templateProblem(sheets, QString::fromLatin1(kSheetName));
}

QList<QList<QVariant>> importRows(const sheets::Sheet& sheet) {
    return sheets::templateRows(sheet, CardNo);
}

QString cellTextOf(const QList<QVariant>& row, int column) {
    return sheets::cellText(cellIn(row, column));
}

// An invalid date gives empty text; otherwise only the month and day are kept, and birthdayText
// can still refuse them, which also gives empty text.
QString birthdayOf(const QVariant& cell) {
    const QDate date = dateOf(cell);
    if (!date.isValid()) return QString();
    return memberform::birthdayText(date.month(), date.day()).value_or(QString());
}

QList<FieldDef> memberImportFields() {
    QList<FieldDef> fields = memberform::memberPacketFields();
    // Trailing fields are dropped until C_M_ID is last; if C_M_ID were missing, the loop would
    // empty the list.
    while (!fields.isEmpty() && fields.last().name != QLatin1String("C_M_ID"))
        fields.removeLast();
    return fields;
}

void appendMember(DataSet& packet, const QList<QVariant>& row, const CardTypeChoice& types,
                  const Importer& who) {
    // Read every number before the row is added, so a bad one adds nothing.
    const int points = wholeNumberOf(row, Points);
    const Currency balance = moneyOf(row, Balance);
    const int uses = wholeNumberOf(row, Uses);
    packet.append();
    auto set = [&](const char* field, const QVariant& v) {
        packet.field(QString::fromLatin1(field)).setValue(v);
    };
    set("M_id", cellTextOf(row, CardNo).trimmed());
    set("M_Name", cellTextOf(row, Name));
    set("M_Sex", cellTextOf(row, Sex));
    set("M_Birthday", birthdayOf(cellIn(row, Birthday)));
    set("M_Integral", points);
    set("M_Money", QVariant::fromValue(balance));
    set("M_Degree", uses);
    set("M_Tel", cellTextOf(row, Tel));
    set("M_Address", cellTextOf(row, Address));
    set("M_Credentials", cellTextOf(row, Credentials));
    set("M_Bz", cellTextOf(row, Remark));
    set("C_R_Name", types.level);
    set("C_B_Name", types.storedValue);
    set("C_D_Name", types.count);
    // These fields always go out as empty text, and the flags below as false or 0, whatever the
    // sheet holds.
    for (const char* empty : {"Use_ID", "M_Pass", "End_Data", "M_Introducer", "ygmc", "C_M_ID"})
        set(empty, QString());
    set("AutoUp", false);
    set("M_State", 0);
    set("BirState", 0);
    set("U_Name", who.operatorName);
    set("C_Name", who.branch);
    set("zt", 0);
}

// Each sheet row adds exactly one outcome, in order, so outcomes[i] matches rows[i]; only rows
// that read cleanly enter the packet.
PreparedImport prepareImport(const QList<QList<QVariant>>& rows, const CardTypeChoice& types,
                             const Importer& who) {
    PreparedImport out;
    out.packet = DataSet(memberImportFields());
    out.packet.reserveRows(int(rows.size()));
    QHash<QString, int> firstRowOfCard;
    for (int i = 0; i < rows.size(); ++i) {
        const QString card = cellTextOf(rows[i], CardNo).trimmed();
        // value() gives 0 for an unseen card, and stored rows start at 1, so first > 0 means a
        // repeat. For example, if card A is on rows 1 and 3, row 3 is refused naming row 1 and
        // never enters the packet.
        if (const int first = firstRowOfCard.value(card); first > 0) {
            out.outcomes.append(RowOutcome{false, repeatedCard(card, first)});
            continue;
        }
        // The card is recorded before the row is read, so a row refused for a bad number still
        // makes later rows with that card count as repeats.
        firstRowOfCard.insert(card, i + 1);
        try {
            appendMember(out.packet, rows[i], types, who);
            // This is appended only after appendMember succeeded, so entry k is the sheet row of
            // packet row k.
            out.sheetRowOfPacketRow.append(i);
            out.outcomes.append(RowOutcome{});
        } catch (const std::invalid_argument& e) {
            out.outcomes.append(RowOutcome{false, QString::fromUtf8(e.what())});
        }
    }
    return out;
}

void applyServerResults(PreparedImport& prepared, const DataSet& results, int firstPacketRow) {
    // The cursor is walked on a copy, because moving it needs a non-const DataSet.
    DataSet r = results;
    for (r.first(); !r.eof(); r.next()) {
        // Row starts at 1 within the packet sent. For example, a part that starts at packet row
        // 100 and is answered with Row 3 maps to packet row 102, and then through
        // sheetRowOfPacketRow to its sheet row.
        const int packetRow = firstPacketRow + int(r.field(u"Row").asInteger()) - 1;
        if (packetRow < 0 || packetRow >= prepared.sheetRowOfPacketRow.size())
            throw std::runtime_error(QStringLiteral("服务器返回的行号%1不在导入的数据中")
                                         .arg(r.field(u"Row").asInteger())
                                         .toStdString());
        RowOutcome& outcome = prepared.outcomes[prepared.sheetRowOfPacketRow[packetRow]];
        // Result 0 marks success and clears the reason; any other value takes Result_Str as the
        // reason.
        outcome.ok = r.field(u"Result").asInteger() == 0;
        outcome.reason = outcome.ok ? QString() : r.field(u"Result_Str").asString();
    }
}

DataSet packetPart(const DataSet& packet, int from, int count) {
    DataSet part(packet.fields());
    // from + count is clamped to the row count, and a from past the end gives an empty part that
    // still has every field.
    const int end = std::min(packet.rowCount(), from + count);
    part.reserveRows(std::max(0, end - from));
    for (int row = from; row < end; ++row) {
        std::vector<QVariant> values;
        values.reserve(size_t(packet.fieldCount()));
        for (int c = 0; c < packet.fieldCount(); ++c)
            values.push_back(packet.value(row, c));
        part.appendRowValues(std::move(values));
    }
    return part;
}

ImportLog importLog(const QList<QList<QVariant>>& rows, const QList<RowOutcome>& outcomes) {
    ImportLog log;
    log.lines << QStringLiteral("开始导入数据");
    // Only indexes that have both a row and an outcome are logged, so the counts cover the shorter
    // of the two lists.
    for (int i = 0; i < rows.size() && i < outcomes.size(); ++i) {
        const QString name = cellTextOf(rows[i], Name);
        if (outcomes[i].ok) {
            ++log.succeeded;
            log.lines << QStringLiteral("导入会员：") + name + QStringLiteral("成功");
        } else {
            ++log.failed;
            log.lines << QStringLiteral("导入会员：") + name + QStringLiteral("失败，失败原因：") +
                             outcomes[i].reason;
        }
    }
    log.lines
        << QStringLiteral("导入会员完成；导入成功%1人，导入失败%2人").arg(log.succeeded).arg(log.failed);
    return log;
}

DataSet importThroughServer(const DataSet& members, bool checkOnly) {
    // The whole call throws when there is no server link or when the code is nonzero; without a
    // reason from the server, the message names the code.
    if (!Server) throw std::runtime_error(QStringLiteral("连接服务器失败！").toStdString());
    QString reason;
    RemoteVariant results;
    const int code = Server->ImportMembers(reason, RemoteVariant(members), checkOnly, results);
    if (code != 0)
        throw std::runtime_error(
            (reason.isEmpty() ? QStringLiteral("服务器返回%1").arg(code) : reason).toStdString());
    // A reply that holds no packet gives an empty DataSet.
    if (!results.isPacket()) return DataSet();
    return results.packet();
}

} // namespace vs::client::memberimport

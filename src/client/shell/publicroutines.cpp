/*
 * Holds small routines shared by many screens. The drop-down loaders run a lookup query through
 * Select_SQL and add each row's first field. The date helpers turn a preset number into a from-to
 * pair and parse wall-clock texts. The member helpers read one value from the first matching row
 * or work out the next member number, asking the shop's auto-numbering first. Timed goods turn the
 * minutes between a start text and now into a billed quantity, and the card read fills a line edit
 * from the reader.
 */
#include "publicroutines.h"

#include "cardsettings.h"
#include "common/dataset.h"
#include "gateway.h"
#include "messagebox.h"
#include "routinelogic.h"
#include "systemparams.h"
#include "workstation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace vs::client {

// ---- Drop-down lists ----

bool appendFirstFields(QComboBox* combo, const QString& sql) {
    DataSet ds;
    // A failed query leaves the box untouched.
    if (!Select_SQL(sql, ds)) return false;
    for (ds.first(); !ds.eof(); ds.next())
        combo->addItem(ds.field(0).asString());
    return true;
}

void Load_Unit(QComboBox* combo) {
    appendFirstFields(combo, QStringLiteral("select G_Unit from Goods_Unit"));
}

void Load_Splx(QComboBox* combo) {
    appendFirstFields(combo, QStringLiteral("select G_Sort from Goods_Sort"));
}

void Load_U_Name(QComboBox* combo) {
    appendFirstFields(combo, QStringLiteral("select U_Name from Users"));
}

void Load_C_R_Name(QComboBox* combo) {
    appendFirstFields(combo, QStringLiteral("select C_R_Name from Rebate_Card"));
}

void Load_C_B_Name(QComboBox* combo) {
    appendFirstFields(combo, QStringLiteral("select C_B_Name from Bank_Card"));
}

void Load_C_D_Name(QComboBox* combo) {
    appendFirstFields(combo, QStringLiteral("select C_D_Name from Degree_Card"));
}

void Load_Chain(QComboBox* combo, QStringList& FD_ID_Str) {
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select ID,Chain_Name from ChainSet "), ds)) return;
    // Emptied only after the query succeeds, so a failure keeps the old items and IDs in step.
    combo->clear();
    FD_ID_Str.clear();
    for (ds.first(); !ds.eof(); ds.next()) {
        combo->addItem(ds.field(u"Chain_Name").asString());
        FD_ID_Str << ds.field(u"ID").asString();
    }
}

// ---- Dates ----

std::optional<std::pair<QDate, QDate>> selectDateRange(const QDate& today, int zt) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday steps back two days to
    // Monday.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (zt) {
    case 0:
        return std::pair{today, today};
    case 1:
        return std::pair{today.addDays(-1), today.addDays(-1)};
    case 2:
        return std::pair{today.addDays(-2), today.addDays(-2)};
    case 3:
        return std::pair{monday, today};
    case 4:
        // Last week runs from the Monday before this week's Monday to the Sunday just before it.
        return std::pair{monday.addDays(-7), monday.addDays(-1)};
    case 5:
        return std::pair{firstOfMonth, today};
    case 6:
        // From the first of last month to the day before this month's first, which fits months of
        // any length and reaches back from January into December.
        return std::pair{firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case 7:
        return std::pair{QDate(2000, 1, 1), today};
    default:
        return std::nullopt;
    }
}

void Set_Select_Date(QDateEdit* ds1, QDateEdit* ds2, QAbstractButton* Bit, int zt) {
    const auto range = selectDateRange(QDate::currentDate(), zt);
    if (!range) return;
    ds1->setDate(range->first);
    ds2->setDate(range->second);
    // Clicked only after both dates are set, so whatever the button starts sees the complete
    // range.
    Bit->click();
}

namespace {

struct WallClock {
    QDate date;
    QTime time;
};

// Date and time as written, without the local time zone's say (timed goods count wall-clock minutes).
WallClock parseWallClock(const QString& text) {
    // A four-digit year, a month and day of one or two digits, and an optional hour and minute
    // with optional seconds; blanks around the text are allowed.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?\s*$)"));
    const auto m = form.match(text);
    WallClock out;
    if (m.hasMatch()) {
        out.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Missing seconds capture as an empty text, which toInt reads as 0, and no time at all
        // means midnight.
        out.time = m.hasCaptured(4)
                       ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                       : QTime(0, 0);
    }
    // Text that did not match leaves both values invalid, and numbers out of range, such as month
    // 13 or hour 25, also give an invalid QDate or QTime, so both cases throw.
    if (!out.date.isValid() || !out.time.isValid())
        throw std::invalid_argument(
            QStringLiteral("“%1”不是有效的日期时间（应为 yyyy-mm-dd 或 yyyy-mm-dd hh:mm:ss）")
                .arg(text)
                .toStdString());
    return out;
}

} // namespace

QDateTime ChangeDateTime(const QString& sTime) {
    const WallClock w = parseWallClock(sTime);
    // Built from the date and time alone, so the result is in local time.
    return QDateTime(w.date, w.time);
}

// ---- Numbers and member lookups ----

QString GetId() {
    return QTime::currentTime().toString(QStringLiteral("hhmmss"));
}

QString nextMemberNumber(const QVariant& largest) {
    const QString text = largest.isNull() ? QString() : largest.toString().trimmed();
    // For example, "00041" gives "00042", and "99999" gives "100000", since five is only the
    // minimum width.
    if (text.isEmpty()) return QStringLiteral("00001");
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    // A largest value that is not a number gives an empty text.
    if (!ok) return {};
    return QStringLiteral("%1").arg(n + 1, 5, 10, QLatin1Char('0'));
}

namespace {
// The next number of the shop's own auto-numbering: empty when it is off, nothing when the
// server keeps no such setting (the largest five-digit number is counted on then).
std::optional<QString> shopAutoCode() {
    DataSet setup;
    // A failed query or an empty Sys_Setup gives nothing, which sends Auto_Hyid to counting on
    // from the largest five-character number.
    if (!Select_SQL(QStringLiteral("select * from Sys_Setup"), setup) || setup.isEmpty()) return std::nullopt;
    // Moves to the first row before memberAutoCode reads the settings from it.
    setup.first();
    const MemberAutoCode autoCode = memberAutoCode(setup);
    if (!autoCode.known) return std::nullopt;
    if (!autoCode.on) return QString();
    // A failed call gives an empty text and does not fall back to counting.
    if (!guardedCall([](TServerMethods1Client& s) { return s.GetAutoCode(); })) return QString();
    // The call leaves its result in iRet: a negative value is shown as the server's refusal, and
    // only a positive one becomes a number, through autoCodeNumber with the configured length.
    if (iRet < 0) showServerRefusal(QStringLiteral("无法生成会员卡号（返回值 %1）。").arg(iRet));
    return iRet > 0 ? autoCodeNumber(iRet, autoCode.length) : QString();
}
} // namespace

QString Auto_Hyid() {
    if (const auto number = shopAutoCode()) return *number;
    DataSet ds;
    // Only ids of exactly five characters are considered.
    if (!Select_SQL(QStringLiteral("select max(m_id) from member where len(m_id)=5"), ds)) return {};
    // An empty result and a null maximum both end in "00001".
    if (ds.isEmpty()) return nextMemberNumber({});
    ds.first();
    return nextMemberNumber(ds.field(0).value());
}

namespace {
// Runs a query for one row; false when it failed (the gateway has shown why) or found none.
// The cursor stays on the first row.
bool selectFirstRow(const QString& sql, DataSet& ds) {
    if (!Select_SQL(sql, ds) || ds.isEmpty()) return false;
    ds.first();
    return true;
}
} // namespace

Currency Get_M_Money(const QString& M_id) {
    DataSet ds;
    // The first field of the first matching row, or a zero Currency when the query failed or found
    // nothing.
    return selectFirstRow(memberColumnQuery(QStringLiteral("M_Money"), M_id), ds) ? ds.field(0).asCurrency()
                                                                                  : Currency();
}

int Get_M_Hyjf(const QString& M_id) {
    DataSet ds;
    return selectFirstRow(memberColumnQuery(QStringLiteral("M_Integral"), M_id), ds) ? ds.field(0).asInteger()
                                                                                     : 0;
}

int Get_hyxfcs(const QString& m_id) {
    DataSet ds;
    return selectFirstRow(dayCountUsesQuery(m_id, QDate::currentDate()), ds)
               ? ds.field(u"Consume_Degree").asInteger()
               : 0;
}

// ---- Timed goods ----

namespace {
double timedQuantity(int rule, qint64 minutes) {
    // With 95 minutes, h is 1 and r is 35: rule 0 gives 2, rule 1 gives 1.5, rule 2 gives 2 and
    // rule 3 gives 95. With 70 minutes (r 10), rule 0 gives 1.5 and rule 1 gives 1.
    const qint64 h = minutes / 60, r = minutes % 60;
    switch (rule) {
    case 0:
        return double(h) + (r >= 30 ? 1.0 : r > 0 ? 0.5 : 0.0);
    case 1:
        return double(h) + (r >= 30 ? 0.5 : 0.0);
    case 2:
        return double(h) + (r > 0 ? 1.0 : 0.0);
    case 3:
        return double(minutes);
    default:
        return 0;
    }
}

int minuteOfDay(const QTime& t) {
    return t.hour() * 60 + t.minute();
}
} // namespace

double Get_Jsspsl(int Jssp_Zt, const QString& kssj, QString& jssj, const QDateTime& now) {
    // jssj is set before kssj is parsed, so it is filled even when the parse throws.
    jssj = now.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    const WallClock start = parseWallClock(kssj);
    const qint64 minutes =
        start.date.daysTo(now.date()) * 24 * 60 + minuteOfDay(now.time()) - minuteOfDay(start.time);
    return timedQuantity(Jssp_Zt, minutes);
}

double Get_Jsspsl(int Jssp_Zt, const QString& kssj, QString& jssj) {
    // Uses the real clock; the overload that takes now lets a fixed time be passed in.
    return Get_Jsspsl(Jssp_Zt, kssj, jssj, QDateTime::currentDateTime());
}

// ---- IC card ----

bool readCardInto(QWidget* hwd, QLineEdit* R_Edit, const CardReader& reader) {
    const std::optional<devices::CardReaderSettings> settings = cardReaderSettings();
    // Without reader settings there is no read and no message.
    if (!settings) return false;
    const devices::CardReadResult card = reader(*settings);
    if (!card.ok) {
        // A failed read that brings no message stays silent.
        if (!card.error.isEmpty()) ui::MessageBox::notice(hwd, card.error);
        return false;
    }
    // A successful read with an empty number also gives false and leaves the box as it was.
    if (card.number.isEmpty()) return false;
    R_Edit->setText(card.number);
    // With the text selected, the next typed input replaces it.
    R_Edit->selectAll();
    return true;
}

bool Read_IC(QWidget* hwd, QLineEdit* R_Edit) {
    return readCardInto(hwd, R_Edit, devices::readMemberCard);
}

} // namespace vs::client

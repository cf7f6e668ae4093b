#pragma once
// Helpers that many screens share: drop-down lists filled from the lookup tables, quick date
// ranges and date parsing, number generators, small member lookups, the amount in capital
// numerals, the points correction for payments that earn nothing, the billed quantity of timed
// goods and the IC-card read. (Grid helpers live with the grids; the scrambler in scrambler.h.)

#include "common/currency.h"
#include "devices/cardreader.h"
#include "shell/routinelogic.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

namespace vs::client {

// ---- Drop-down lists ----

// Runs the query and appends the first field of every row to the box's items (the items
// already there stay). False when the query failed (the gateway has shown why).
bool appendFirstFields(QComboBox* combo, const QString& sql);

void Load_Unit(QComboBox* combo);     // Goods_Unit.G_Unit
void Load_Splx(QComboBox* combo);     // Goods_Sort.G_Sort
void Load_U_Name(QComboBox* combo);   // Users.U_Name
void Load_C_R_Name(QComboBox* combo); // Rebate_Card.C_R_Name
void Load_C_B_Name(QComboBox* combo); // Bank_Card.C_B_Name
void Load_C_D_Name(QComboBox* combo); // Degree_Card.C_D_Name
// Branches: when the query succeeds the box and the list are emptied, then the box gets each
// branch name and the list its ID at the same index.
void Load_Chain(QComboBox* combo, QStringList& FD_ID_Str);

// ---- Dates ----

// The quick date range of preset zt (0 today, 1 yesterday, 2 the day before, 3 this week,
// 4 last week, 5 this month, 6 last month, 7 since 2000-01-01; weeks start on Monday) as
// (from, to); nothing for any other zt.
std::optional<std::pair<QDate, QDate>> selectDateRange(const QDate& today, int zt);
// Puts the range of preset zt into the two pickers and presses the button; any other zt does nothing.
void Set_Select_Date(QDateEdit* ds1, QDateEdit* ds2, QAbstractButton* Bit, int zt);

// "yyyy-mm-dd", optionally followed by a blank and "hh:mm:ss" (or "hh:mm"), as a local
// date-time. Throws std::invalid_argument with a readable message for any other text.
QDateTime ChangeDateTime(const QString& sTime);

// ---- Numbers and member lookups ----

// The current time as "hhmmss" (row keys of the card-type tables).
QString GetId();

// The member number after the largest five-character one: null or empty gives "00001",
// a number n gives n + 1 written with at least five digits, anything else an empty text.
QString nextMemberNumber(const QVariant& largest);
// The next automatic member number: the shop's auto-numbering padded to its length (empty text
// while it is off) or, from a server that keeps no such setting, the number after the largest
// five-character one; empty text when it cannot be found out.
QString Auto_Hyid();

Currency Get_M_Money(const QString& M_id); // Member.M_Money, 0 when there is no such member
int Get_M_Hyjf(const QString& M_id);       // Member.M_Integral, 0 when there is no such member
int Get_hyxfcs(const QString& m_id);       // today's count-card consumptions of the member

// ---- Timed goods ----

// The billed quantity of timed goods started at kssj ("yyyy-mm-dd hh:mm", seconds ignored),
// ending now; jssj receives now as "yyyy-mm-dd hh:mm". Rules: 0 half hours rounding up,
// 1 half hours rounding down, 2 whole hours rounding up, 3 minutes; any other rule 0.
// Throws std::invalid_argument when kssj is not a date-time text.
double Get_Jsspsl(int Jssp_Zt, const QString& kssj, QString& jssj);
double Get_Jsspsl(int Jssp_Zt, const QString& kssj, QString& jssj, const QDateTime& now);

// ---- IC card ----

using CardReader = std::function<devices::CardReadResult(const devices::CardReaderSettings&)>;
// Read_IC with the reader given: reads section IC of Sys_Setup.ini; when reading is on and the
// card kind known, reads the card with the port and the unscrambled code; a number goes into the
// box, selected, and gives true. A failed read shows the reader's message (if any) and leaves the
// box as it was.
bool readCardInto(QWidget* hwd, QLineEdit* R_Edit, const CardReader& reader);
bool Read_IC(QWidget* hwd, QLineEdit* R_Edit);

} // namespace vs::client

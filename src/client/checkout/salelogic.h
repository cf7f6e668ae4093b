#pragma once
// What the sale dialog decides without a window: the goods and member queries it sends, the
// sale lines built from a goods row and its level price, the billable time of timed goods, the
// amount due, the points label, the arithmetic of each settlement option, the checks of the
// combined payment, and the arguments of SaveConsume, SaveReturn and Save_Gd.

#include "common/currency.h"
#include "common/dataset.h"
#include "common/methodargs.h"
#include "common/pricing.h"
#include "common/walkin.h"
#include "points/pointsrules.h"
#include "shell/checkoutmember.h"
#include "shell/receipts.h"
#include "sms/notices.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace vs::client::sale {

// ---- queries ----

// Enabled goods matching the text anywhere in code, name, short code or barcode (all when blank).
QString goodsSearchSql(const QString& text);
QString levelPriceSql(const QString& goodsId, const QString& level);
QString perPointSql(const QString& level); // Rebate_Card.jfje of a level
QString heldLinesSql(const QString& consumeId);
QString freshBalanceSql(const QString& card);
QString freshPointsSql(const QString& card);
QString noticeMemberSql(const QString& card); // M_Integral, M_Money, M_Consume after the sale
QString stockSql(const QString& goodsId);

// ---- lines ----

// The goods fields a line is built from (a row of the goods search).
struct GoodsRow {
    QString G_id, G_Name, G_Unit;
    pricing::GoodsPrice price;
    double stock = 0;         // S_Amount
    int stockState = 0;       // 0 stocked, 2 timed, others not stock-checked
    int jsspZt = 0;           // timed billing mode
    Currency jsspJe;          // timed unit price
    double pointsPerUnit = 0; // G_Integral
    bool specialGoods = false;
    Currency costPrice;
    bool timed() const { return stockState == 2; }
};
GoodsRow goodsFromRow(const DataSet& goods, int row);
// The Grade_Rebate row of the first query row, none when the query found nothing.
std::optional<pricing::LevelPrice> levelFromRows(const DataSet& rows);

// True when the quantity must be refused: MinusStock off, sale mode, stocked goods, above stock.
bool stockRefused(const GoodsRow& goods, double quantity, bool saleMode, bool minusStock);

// One line of either list (the timed fields stay empty on an ordinary line).
struct Line {
    QString G_id, g_name, G_Unit;
    Currency Price;        // list price (per hour or minute on a timed line)
    double Amount = 0;     // quantity, or billable hours or minutes
    Currency Rebate;       // rate applied
    Currency Member_Price; // unit price charged
    Currency zje;          // Amount × Member_Price
    Currency tsje;         // zje of a special goods, else 0
    double tsjf = 0;       // Amount × G_Integral
    Currency Profit;       // the goods' cost price
    QString kssj, jssj;    // timed lines: start and end "yyyy-MM-dd hh:mm"
    friend bool operator==(const Line&, const Line&) = default;
};

// The line a goods gives for the member's level rate and level price. A timed goods gives a timed
// line started at now with quantity 0; other goods an ordinary line of the quantity.
Line buildLine(const GoodsRow& goods, double quantity, Currency levelRate,
               const std::optional<pricing::LevelPrice>& level, const QDateTime& now);
// "小时" for billing modes 0..2, "分钟" for mode 3.
QString timedUnit(int jsspZt);

// The empty line lists CDS_Xfxx (ordinary) and Cds_Jssp (timed).
DataSet emptyOrdinaryLines();
DataSet emptyTimedLines();
// Appends a line to its list; the new line becomes current.
void appendLine(DataSet& lines, const Line& line);
Line currentLine(const DataSet& lines);
// The line editor's result on the current line: Member_Price := price × rate, zje anew.
void changeCurrentLine(DataSet& lines, Currency price, Currency rate, double amount);

// A held line read back (heldLinesSql): ordinary lines as held, timed lines billed until now.
bool heldRowIsTimed(const DataSet& held, int row);
Line heldLine(const DataSet& held, int row, const QDateTime& now);

// Get_Jsspsl: billable hours (modes 0..2) or minutes (mode 3) from the start "yyyy-MM-dd hh:mm"
// to now (to the minute); 0 for any other mode.
double Get_Jsspsl(const QString& start, const QDateTime& now, int mode);
QString minuteText(const QDateTime& moment);

// ---- amount and points ----

Currency linesTotal(const DataSet& lines);   // sum of zje
Currency specialTotal(const DataSet& lines); // S: sum of tsje
double extraPoints(const DataSet& lines);    // E: sum of tsjf
// The amount field's value: the lines' total shown with that many decimals (whole yuan with 0).
Currency amountDue(Currency ordinary, Currency timed, int decimals);
// The amount as the field shows it.
QString amountText(Currency amount, int decimals);

// The points a card earns: the walk-in card earns none.
double pointsOfCard(double pointsEarned, const QString& card);

// "本次消费共积N分" in sale mode, "本次退货共退N分" in return mode.
QString pointsLabel(double points, bool returnMode);

// ---- settlement ----

enum class Option { StoredValue, Cash, BankCard, Points, Union, Hold };
// The option's caption, also the payment text Fkfs_Str.
QString optionCaption(Option option);

// The parts of a combined payment, in the order of the dialog.
struct UnionParts {
    Currency storedValue, cash, bankCard, points, voucher, alipay, wechat, other;
    Currency total() const;
    Currency nonCash() const;
};

// What a settlement pays, as the dialog keeps it.
struct Settlement {
    Option option = Option::StoredValue;
    Currency czk, xj, xyk;
    int jfje = 0;   // points spent
    Currency FK_Jf; // points part as money
    Currency xjsf, zl;
    Currency FK_Djq, FK_Zfb, FK_Wx, FK_Qt;
    Currency qk; // amount held
    QString Fkfs_Str;
    friend bool operator==(const Settlement&, const Settlement&) = default;
};

Settlement storedValueSettlement(Currency amount);
// Sale mode: received and change from the cash dialog; return mode: no dialog, no change.
Settlement cashSettlement(Currency amount, Currency received, bool saleMode);
Settlement bankCardSettlement(Currency amount);
Settlement pointsSettlement(Currency amount, int pointsPerYuan);
Settlement unionSettlement(Currency amount, const UnionParts& parts, int pointsPerYuan);
Settlement holdSettlement(Currency amount);

// The cash dialog: change, and its refusal when less than the amount is received.
Currency cashChange(Currency amount, Currency received);
std::optional<QString> cashRefusal(Currency amount, Currency received);

// The points dialog: refused (sale mode only) when the points needed exceed the member's.
bool pointsShort(Currency amount, int pointsPerYuan, int memberPoints);

// The combined payment's checks, in their order.
enum class UnionField { StoredValue, Cash, BankCard, Points, Voucher, Alipay, WeChat, Other };
struct UnionRefusal {
    QString message;
    std::optional<UnionField> focus;
    friend bool operator==(const UnionRefusal&, const UnionRefusal&) = default;
};
std::optional<UnionRefusal> unionRefusal(Currency amount, const UnionParts& parts, Currency balance,
                                         int memberPoints, int pointsPerYuan);
// The note under the cash field: the change the cash gives.
QString unionCashNote(Currency amount, const UnionParts& parts);

// Holding: refused without any line.
std::optional<QString> holdRefusal(int ordinaryLines, int timedLines);
// Paying by stored value in sale mode: refused when the balance is below the part.
bool balanceShort(Currency balance, Currency part);

// The points saved with a sale: 0 for the walk-in card, else the deduction for the points and
// voucher parts taken from the rounded points.
double settledPoints(double points, const QString& card, Currency perPoint, const Settlement& s,
                     const points::PointRules& rules);

// ---- what goes to the server ----

// The dialog's state a save is made from.
struct SaleContext {
    CheckoutMember member;
    QString note;
    QString heldId;
    QString operatorName, branch;
    Currency amount;
    double jf = 0;
    Currency syje;
    bool returnMode = false;
};

// SaveConsume / SaveReturn arguments (those the dialog fills; packets and Consume_id aside).
// The sale's arguments of SaveConsume (SaveReturn takes the same values); the lines, the answers
// and the flags are the caller's. Axfze is the amount for a sale and the ordinary lines' total for
// a return.
args::SaveConsume saveArgs(const SaleContext& sale, const Settlement& s, Currency ordinaryTotal,
                           const QDateTime& now);

// CDS_Djxx: the one-row header of a held order.
DataSet heldHeader(const SaleContext& sale);

// The consumption receipt after a save; balance and points read fresh.
TPrintXP_Member_Consume consumeReceipt(const SaleContext& sale, const Settlement& s, const QString& consumeId,
                                       Currency balance, int points);
// The consumption notice from the member row read after the save (noticeMemberSql).
Thyxx_SMS consumeNotice(const SaleContext& sale, const DataSet& after, const QString& templateText);

} // namespace vs::client::sale

#pragma once
// The goods catalogue without its widgets: the SQL the screens send, the automatic goods code,
// the editor's checks (in their order, with their messages and the field that gets the focus),
// the goods packet sent to Update_Good and the packets of the price adjustment.

#include "common/currency.h"
#include "common/dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vs::client::goods {

// The sort picker's first entry: no sort filter.
inline constexpr const char* kAllSorts = "所有类别";
// A level line without a discount or without a price.
inline constexpr const char* kNone = "无";

// Goods kinds (Stock_State).
enum class Kind { Stock = 0, Service = 1, Timed = 2 };
Kind kindFromState(int stockState); // unknown values count as stock goods

// Captions of the purchase-limit periods (Xzzt 0..3) and the timed-goods rounding rules (Jssp_Zt 0..3).
const QStringList& periodCaptions();
const QStringList& roundingCaptions();
// "每分钟收费：" under rule 3, else "每小时收费：".
QString rateCaption(int roundingRule);

// ---- SQL ----

// The goods list query: search text (matched anywhere in code, name, short code, barcode; only
// when it is not blank), sort (none for "所有类别" or empty), disabled goods only when asked for.
QString listSql(const QString& searchText, const QString& sort, bool showDisabled);
QString deleteSql(const QString& code);
QString setStateSql(const QString& code, bool enabled);
QString sortUseCountSql(const QString& sort);
QString largestAutoCodeSql(); // "select max(G_id) from Goods where len(G_id)=5"
QString levelPricesSql(const QString& code);
inline constexpr const char* kSortsSql = "select * from Goods_Sort";
inline constexpr const char* kLevelsSql = "select * from Rebate_Card";

// The next automatic code after the largest five-character code: "00001" when there is none
// or it is not a number.
QString nextGoodsCode(const QVariant& largest);

// ---- the editor's save ----

// Fields a failed check puts the focus on.
enum class Field { Sort, Code, Name, Discount, SpecialDates, CostPrice };

struct CheckFailure {
    QString message;
    Field field;
    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// What the editor holds when "保存(F5)" is pressed (numbers already read from their fields).
struct GoodsForm {
    bool adding = true; // code field enabled
    QString sort, code, name, unit, barcode, remark;
    Kind kind = Kind::Stock;
    Currency purchasePrice, salePrice;
    Currency discount = Currency::fromYuan(1);
    bool special = false;
    Currency specialPrice;
    QDate firstDay, lastDay;
    bool specialPoints = false;
    int pointsPerUnit = 0;
    bool exchangeable = false;
    int exchangePoints = 0;
    int limitPeriod = 0; // Xzzt
    int limitCount = 0;  // Xzsl
    int roundingRule = 0;
    Currency rate;            // timed goods: per hour (per minute under rule 3)
    bool openingShown = true; // the opening-stock box is visible (add mode)
    Currency openingQuantity, costPrice;
};

// Checks 1 to 7 of the save, in order; the first failing one.
std::optional<CheckFailure> checkGoods(const GoodsForm& form);
// Check 8: the question "该商品的成本价确定为0吗?" is to be asked first.
bool asksZeroCost(const GoodsForm& form);
inline constexpr const char* kZeroCostQuestion = "该商品的成本价确定为0吗?";

// The goods packet fields, in their order (editor: with Xzzt, Xzsl, Jssp_Zt, Jssp_Je).
QList<FieldDef> goodsPacketFields(bool withEditorFields = true);
// The one-row goods packet of the form, sent by the operator of the branch.
DataSet goodsPacket(const GoodsForm& form, const QString& operatorName, const QString& branchName);

// ---- price adjustment (TFsptj) ----

struct LevelLine {
    QString level;
    Currency listPrice;
    QString discount; // "0.80" or "无"
    QString price;    // "258.00" or "无"
    Currency finalPrice;
    friend bool operator==(const LevelLine&, const LevelLine&) = default;
};
// A line from a Grade_Rebate row by its mode dj_zt (0 discount, 1 price, anything else none).
LevelLine levelLine(const QString& level, Currency listPrice, int mode, Currency rate, Currency price);
// A line with a discount (d) or a price (p) chosen in TFsptj_dj.
LevelLine discountLine(const QString& level, Currency listPrice, Currency discount);
LevelLine priceLine(const QString& level, Currency listPrice, Currency price);
QString numberText(Currency value); // "0.00"

struct PriceForm {
    QString code;
    Currency purchasePrice, salePrice, discount;
    bool special = false;
    Currency specialPrice;
    QDate firstDay, lastDay;
};
DataSet pricePacket(const PriceForm& form);
// One row per line when the level prices are in use, none otherwise.
DataSet levelPacket(const QList<LevelLine>& lines, bool inUse);
// TFsptj_dj: a discount rate outside 0..1 is refused.
inline constexpr const char* kBadRateMessage = "请输入正确的折扣率！";
bool rateAccepted(Currency rate);

// Reads a number field as typed ("" or "-" is 0); throws std::invalid_argument for other text.
Currency fieldMoney(const QString& text);
int fieldInteger(const QString& text);

} // namespace vs::client::goods

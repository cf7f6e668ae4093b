/*
 * Builds the goods catalogue's SQL text, the next automatic five-digit goods code, the ordered
 * save checks and the DataSets sent to the server. The editor reads its fields with fieldMoney and
 * fieldInteger into a GoodsForm, runs checkGoods and then asksZeroCost, and only then packs the
 * form with goodsPacket. The price adjustment builds LevelLine values with levelLine, discountLine
 * or priceLine and sends them with pricePacket and levelPacket. Nothing here keeps state except
 * the two caption lists, which are built once.
 */
#include "goodslogic.h"

#include "common/sqlquote.h"
#include "shell/fields/numberrules.h"

#include <stdexcept>

namespace vs::client::goods {

namespace {

// The length largestAutoCodeSql filters on and nextGoodsCode pads to; because both use it,
// max(G_id) over equal-length, zero-padded codes picks the numerically largest one.
constexpr int kAutoCodeLength = 5;

// A string field with the given size.
FieldDef text(const char* name, int size) {
    return {QString::fromLatin1(name), FieldType::String, size};
}
// Non-string fields carry size 0.
FieldDef typed(const char* name, FieldType type) {
    return {QString::fromLatin1(name), type, 0};
}

// The same "yyyy-MM-dd" form TFsptj parses Date_Time1 and Date_Time2 back with, so a stored day
// reads back unchanged.
QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// Writes each value, by field name, into the current row, so the caller must append a row first
// and each name must be one of the DataSet's fields.
void setRow(DataSet& ds, const QList<std::pair<const char*, QVariant>>& values) {
    for (const auto& [name, value] : values)
        ds.field(QString::fromLatin1(name)).setValue(value);
}

} // namespace

// Only 1 and 2 have their own kinds; 0, negative values and anything above 2 all give Stock.
Kind kindFromState(int stockState) {
    switch (stockState) {
    case 1:
        return Kind::Service;
    case 2:
        return Kind::Timed;
    default:
        return Kind::Stock;
    }
}

// The list index is the stored Xzzt value, 0 to 3.
const QStringList& periodCaptions() {
    static const QStringList captions{QStringLiteral("每天"), QStringLiteral("每周"), QStringLiteral("每月"),
                                      QStringLiteral("每年")};
    return captions;
}

// The list index is the stored Jssp_Zt value, 0 to 3.
const QStringList& roundingCaptions() {
    static const QStringList captions{
        QStringLiteral("不足0.5小时，按照0.5小时计算；超过0.5小时但不足1小时，按照1小时计算"),
        QStringLiteral("不足0.5小时，按照0小时计算；超过0.5小时但不足1小时，按照0.5小时计算"),
        QStringLiteral("不足小时，按照1小时计算"), QStringLiteral("精确到\"分钟\"准确计算")};
    return captions;
}

// Rule 3, the last caption, is the only per-minute rule; every other value, including out-of-range
// ones, gets the hourly caption.
QString rateCaption(int roundingRule) {
    return roundingRule == 3 ? QStringLiteral("每分钟收费：") : QStringLiteral("每小时收费：");
}

QString listSql(const QString& searchText, const QString& sort, bool showDisabled) {
    // "where 0=0" lets every optional filter below start with " and" whether or not an earlier one
    // was added.
    QString sql = QStringLiteral("select * from Goods where 0=0");
    // Whitespace-only text adds no filter; non-blank text is passed on untrimmed and matched
    // against code, name, short code and barcode.
    if (!searchText.trimmed().isEmpty())
        sql += QStringLiteral(" and ") +
               vs::sqlContainsAny({u"G_id", u"G_Name", u"G_Shorthand", u"G_TM"}, searchText);
    // An empty sort or the "所有类别" entry adds no sort filter; any other sort is compared after
    // sqlQuote.
    if (!sort.isEmpty() && sort != QString::fromUtf8(kAllSorts))
        sql += QStringLiteral(" and G_Sort=") + vs::sqlQuote(sort);
    // Disabled goods are the ones setStateSql set to false, so they drop out unless asked for.
    if (!showDisabled) sql += QStringLiteral(" and G_State<>0");
    return sql;
}

QString deleteSql(const QString& code) {
    return QStringLiteral("delete from Goods where G_id=") + vs::sqlQuote(code);
}

QString setStateSql(const QString& code, bool enabled) {
    return QStringLiteral("update Goods set G_State=") + vs::sqlBool(enabled) +
           QStringLiteral(" where G_id=") + vs::sqlQuote(code);
}

// deleteSort refuses a sort when this count is above 0.
QString sortUseCountSql(const QString& sort) {
    return QStringLiteral("select count(G_Sort) from Goods where G_Sort=") + vs::sqlQuote(sort);
}

QString largestAutoCodeSql() {
    // Only codes of exactly kAutoCodeLength characters count, so hand-typed codes of other lengths
    // never change the automatic numbering.
    return QStringLiteral("select max(G_id) from Goods where len(G_id)=%1").arg(kAutoCodeLength);
}

QString levelPricesSql(const QString& code) {
    return QStringLiteral("select C_R_Name,Grade_Rebate.G_ID,DJ_Rebate,DJ_Price,G_Name,S_Price,id,dj_zt from "
                          "Grade_Rebate,Goods where Goods.G_id=Grade_Rebate.G_id and Grade_Rebate.G_ID=") +
           vs::sqlQuote(code);
}

// Example: "00042" gives "00043". A null value leaves ok false, and text that is not a number
// fails toLongLong, so both give "00001"; "00000" reads as 0 and also gives "00001".
QString nextGoodsCode(const QVariant& largest) {
    bool ok = false;
    const qlonglong n = largest.isNull() ? 0 : largest.toString().trimmed().toLongLong(&ok);
    return QStringLiteral("%1").arg(ok ? n + 1 : 1, kAutoCodeLength, 10, QLatin1Char('0'));
}

// The checks run in a fixed order and only the first failure is returned, with the Field the
// editor should focus.
std::optional<CheckFailure> checkGoods(const GoodsForm& f) {
    auto fail = [](const char* message, Field field) {
        return std::optional<CheckFailure>(CheckFailure{QString::fromUtf8(message), field});
    };
    // Only the code is trimmed before its checks; the sort is tested as given.
    const QString code = f.code.trimmed();
    if (f.sort.isEmpty()) return fail("商品类别不能为空，请重新输入！", Field::Sort);
    if (code.isEmpty()) return fail("商品编号不能为空，请重新输入！", Field::Code);
    if (code.contains(QLatin1Char('+'))) return fail("商品名称中不能包括+号，请重新输入！", Field::Code);
    if (code.contains(QLatin1Char('-'))) return fail("商品名称中不能包括-号，请重新输入！", Field::Code);
    if (f.name.trimmed().isEmpty()) return fail("商品名称不能为空，请重新输入！", Field::Name);
    // The discount must lie in 0..1 inclusive, the same rule TFsptj_dj applies.
    if (!rateAccepted(f.discount)) return fail("销售折扣不正确！", Field::Discount);
    // Only checked with the special offer on; an equal first and last day passes.
    if (f.special && f.lastDay < f.firstDay)
        return fail("执行时间的开始时间不能大于截止时间！", Field::SpecialDates);
    return std::nullopt;
}

// Example: opening quantity 10 with cost 0 asks the question; quantity 0, or the opening box
// hidden in edit mode, never does.
bool asksZeroCost(const GoodsForm& f) {
    return f.openingShown && !f.openingQuantity.isZero() && f.costPrice.isZero();
}

// The field order is kept; the four editor fields are appended last and only when asked for.
QList<FieldDef> goodsPacketFields(bool withEditorFields) {
    QList<FieldDef> fields{text("G_id", 50),
                           text("G_Sort", 50),
                           text("G_Name", 200),
                           text("G_Shorthand", 200),
                           text("G_Unit", 50),
                           text("G_Bz", 200),
                           typed("Stock_State", FieldType::Integer),
                           typed("P_Price", FieldType::Currency),
                           typed("S_Price", FieldType::Currency),
                           typed("S_Rebate", FieldType::Currency),
                           typed("Price_State", FieldType::Boolean),
                           typed("Special_offer", FieldType::Currency),
                           text("Date_Time1", 50),
                           text("Date_Time2", 50),
                           typed("Special_Goods", FieldType::Boolean),
                           typed("G_Integral", FieldType::Integer),
                           typed("Exchange_State", FieldType::Boolean),
                           typed("E_Integral", FieldType::Integer),
                           typed("S_Amount", FieldType::Currency),
                           typed("Cost_Price", FieldType::Currency),
                           typed("G_State", FieldType::Boolean),
                           text("G_TM", 50),
                           typed("zt", FieldType::Integer),
                           text("U_Name", 50),
                           text("C_Name", 100)};
    if (withEditorFields)
        fields << typed("Xzzt", FieldType::Integer) << typed("Xzsl", FieldType::Integer)
               << typed("Jssp_Zt", FieldType::Integer) << typed("Jssp_Je", FieldType::Float);
    return fields;
}

DataSet goodsPacket(const GoodsForm& f, const QString& operatorName, const QString& branchName) {
    // Timed goods store their rate as S_Price and their rule and rate in Jssp_Zt/Jssp_Je; other
    // kinds write 0 there.
    const bool timed = f.kind == Kind::Timed;
    // The default field list includes Xzzt to Jssp_Je, which setRow below writes.
    DataSet ds(goodsPacketFields());
    ds.append();
    // Switched-off options are zeroed rather than kept: no special offer gives a zero
    // Special_offer and empty dates, and turned-off points give 0 points; G_State is always true
    // and zt is 0 when adding, 1 when editing.
    setRow(ds, {{"G_id", f.code.trimmed()},
                {"G_Sort", f.sort},
                {"G_Name", f.name},
                {"G_Shorthand", QString()},
                {"G_Unit", f.unit},
                {"G_Bz", f.remark},
                {"Stock_State", int(f.kind)},
                {"P_Price", QVariant::fromValue(f.purchasePrice)},
                {"S_Price", QVariant::fromValue(timed ? f.rate : f.salePrice)},
                {"S_Rebate", QVariant::fromValue(f.discount)},
                {"Price_State", f.special},
                {"Special_offer", QVariant::fromValue(f.special ? f.specialPrice : Currency())},
                {"Date_Time1", f.special ? dayText(f.firstDay) : QString()},
                {"Date_Time2", f.special ? dayText(f.lastDay) : QString()},
                {"Special_Goods", f.specialPoints},
                {"G_Integral", f.specialPoints ? f.pointsPerUnit : 0},
                {"Exchange_State", f.exchangeable},
                {"E_Integral", f.exchangeable ? f.exchangePoints : 0},
                {"S_Amount", QVariant::fromValue(f.openingQuantity)},
                {"Cost_Price", QVariant::fromValue(f.costPrice)},
                {"G_State", true},
                {"G_TM", f.barcode.trimmed()},
                {"zt", f.adding ? 0 : 1},
                {"U_Name", operatorName},
                {"C_Name", branchName},
                {"Xzzt", f.limitPeriod},
                {"Xzsl", f.limitCount},
                {"Jssp_Zt", timed ? f.roundingRule : 0},
                {"Jssp_Je", timed ? f.rate.toDouble() : 0.0}});
    return ds;
}

// Two decimals, e.g. a discount of 0.8 shows as "0.80".
QString numberText(Currency value) {
    return value.toString(2);
}

// Final price is list price times the rate: 100.00 at 0.80 gives "0.80", "无", final 80.00.
LevelLine discountLine(const QString& level, Currency listPrice, Currency discount) {
    return {level, listPrice, numberText(discount), QString::fromUtf8(kNone),
            listPrice.times(discount.toDouble())};
}

LevelLine priceLine(const QString& level, Currency listPrice, Currency price) {
    return {level, listPrice, QString::fromUtf8(kNone), numberText(price), price};
}

// loadLevels calls this with mode 2 and empty values for levels with no stored row, which yields
// "无" twice and final equal to the list price.
LevelLine levelLine(const QString& level, Currency listPrice, int mode, Currency rate, Currency price) {
    switch (mode) {
    case 0:
        return discountLine(level, listPrice, rate);
    case 1:
        return priceLine(level, listPrice, price);
    default:
        return {level, listPrice, QString::fromUtf8(kNone), QString::fromUtf8(kNone), listPrice};
    }
}

// Numbers go out as doubles, and both days are written whether or not the special offer is on.
DataSet pricePacket(const PriceForm& f) {
    DataSet ds({typed("P_Price", FieldType::Float), typed("S_Price", FieldType::Float),
                typed("S_Rebate", FieldType::Float), typed("Price_State", FieldType::Boolean),
                typed("Special_offer", FieldType::Float), text("Date_Time1", 20), text("Date_Time2", 20),
                text("G_id", 50)});
    ds.append();
    setRow(ds, {{"P_Price", f.purchasePrice.toDouble()},
                {"S_Price", f.salePrice.toDouble()},
                {"S_Rebate", f.discount.toDouble()},
                {"Price_State", f.special},
                {"Special_offer", f.specialPrice.toDouble()},
                {"Date_Time1", dayText(f.firstDay)},
                {"Date_Time2", dayText(f.lastDay)},
                {"G_id", f.code}});
    return ds;
}

// The three fields are always defined; with inUse false the packet has none of the lines, and only
// the level name, discount text and price text of each line are sent.
DataSet levelPacket(const QList<LevelLine>& lines, bool inUse) {
    DataSet ds({text("C_R_Name", 50), text("DJ_Rebate", 20), text("DJ_Price", 20)});
    if (!inUse) return ds;
    for (const LevelLine& line : lines) {
        ds.append();
        setRow(ds, {{"C_R_Name", line.level}, {"DJ_Rebate", line.discount}, {"DJ_Price", line.price}});
    }
    return ds;
}

// Inclusive at both ends: 0 and 1.00 pass, -0.01 and 1.01 fail.
bool rateAccepted(Currency rate) {
    return rate >= Currency() && rate <= Currency::fromYuan(1);
}

// The goods editor takes a field holding only a sign as 0, like an empty one.
Currency fieldMoney(const QString& text) {
    return isUnfinishedNumber(text) ? Currency() : moneyOrThrow(text);
}

// Same unfinished-number rule as fieldMoney; any other text goes to wholeNumberOrZero.
int fieldInteger(const QString& text) {
    return isUnfinishedNumber(text) ? 0 : wholeNumberOrZero(text);
}

} // namespace vs::client::goods

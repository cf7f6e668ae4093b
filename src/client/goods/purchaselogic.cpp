/*
 * Window-free rules for the purchase and return screens. The query builders produce SQL for the
 * goods list and the history. The parsers turn typed text into exact thousandths and Currency.
 * lineTotal does the money arithmetic in 128 bits. The lines packet is a DataSet whose Float
 * columns are written by appendLine and changeLine and read back, after rounding, by currentLine
 * and totals.
 */
#include "purchaselogic.h"

#include "common/sqlquote.h"
#include "shell/fields/numberrules.h"

#include <cmath>
#include <stdexcept>

namespace vs::client::purchase {

QString goodsQuery(const QString& sort, const QString& text) {
    // Every goods query keeps the fixed G_State and Stock_State conditions. Sort and search text
    // only narrow it further.
    QString sql = QStringLiteral("select * from Goods where G_State=1 and Stock_State=0");
    if (!sort.isEmpty() && sort != kAllSorts) sql += QStringLiteral(" and G_Sort=") + sqlQuote(sort);
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        // The trimmed text is matched against any of the three columns, so blank or whitespace
        // text adds no condition.
        sql += QStringLiteral(" and ") + sqlContainsAny({u"G_id", u"G_Name", u"G_Shorthand"}, t);
    }
    return sql;
}

QString historyQuery(const QString& code) {
    // zje is computed in the query as Amount_IN*Price, which feeds the history grid's 总金额 column.
    return QStringLiteral(" select id,Date_Time,Price,Amount_IN,Amount_IN*Price as zje,Member_Price from "
                          "StockChange  where (State=0 or State=1) and G_id=") +
           sqlQuote(code) + QStringLiteral(" order by Date_Time desc");
}

namespace {

// A line needs both its numbers: a blank or unfinished field is refused, not taken as 0.
template <typename Value>
Value finishedNumber(const QString& text, const std::optional<Value>& value, const char* what) {
    // The thrown message is the given prefix followed by the offending text.
    if (isUnfinishedNumber(text) || !value) throw std::invalid_argument(what + text.toStdString());
    return *value;
}

} // namespace

qint64 parseQuantity(const QString& text) {
    return finishedNumber(text, thousandthsFromText(text), "数量不是有效的数字：");
}

Currency parsePrice(const QString& text) {
    return finishedNumber(text, moneyFromText(text, 2), "价格不是有效的数字：");
}

QString quantityText(qint64 thousandths) {
    // Currency raw values are ten-thousandths, so thousandths are multiplied by 10. For example,
    // 2500 becomes raw 25000 and prints as "2.500".
    return Currency::fromRaw(thousandths * 10).toString(3);
}

std::optional<QString> lineRefusal(qint64 thousandths) {
    if (thousandths == 0) return QStringLiteral("数量不能为0");
    return std::nullopt;
}

Currency lineTotal(Currency price, qint64 thousandths) {
    // raw is in ten-thousandths of a yuan; the quantity in thousandths.
    const __int128 product = __int128(price.raw()) * thousandths;
    const __int128 half = 500;
    // Halves are rounded away from zero, because C++ division truncates. For example, 12.34 × 2.5
    // gives 123400×2500=308,500,000, and (308,500,000+500)/1000=308500, which is 30.85. Likewise
    // -1500 becomes (-2000)/1000=-2.
    const __int128 rounded = product >= 0 ? (product + half) / 1000 : (product - half) / 1000;
    // Only the final rounded total can exceed int64, and then it throws instead of wrapping.
    if (rounded > INT64_MAX || rounded < INT64_MIN) throw std::overflow_error("金额超出范围");
    return Currency::fromRaw(std::int64_t(rounded));
}

namespace {

FieldDef def(const char* name, FieldType type, int size = 0) {
    return {QString::fromLatin1(name), type, size};
}

double quantityValue(qint64 thousandths) {
    return double(thousandths) / 1000.0;
}

qint64 thousandthsOf(const QVariant& v) {
    // The quantity column is a double, so it is rounded back to whole thousandths. For example,
    // 2.4999999 becomes 2500.
    return std::llround(v.toDouble() * 1000.0);
}

void setAmounts(DataSet& lines, Currency price, qint64 thousandths) {
    lines.field(u"Price").setValue(price.toDouble());
    lines.field(u"Amount").setValue(quantityValue(thousandths));
    lines.field(u"zje").setValue(lineTotal(price, thousandths).toDouble());
}

} // namespace

DataSet emptyLines() {
    return DataSet({def("G_id", FieldType::String, 20), def("G_name", FieldType::String, 50),
                    def("Price", FieldType::Float), def("Amount", FieldType::Float),
                    def("zje", FieldType::Float), def("C_Name", FieldType::String, 100),
                    def("U_Name", FieldType::String, 20), def("G_Unit", FieldType::String, 20),
                    def("S_Amount", FieldType::Float)});
}

void appendLine(DataSet& lines, const LineEntry& e, const QString& operatorName, const QString& branch) {
    // The check runs before append(), so a refused line leaves the packet unchanged.
    if (auto refusal = lineRefusal(e.thousandths)) throw std::invalid_argument(refusal->toStdString());
    lines.append();
    lines.field(u"G_id").setValue(e.code);
    lines.field(u"G_name").setValue(e.name);
    setAmounts(lines, e.price, e.thousandths);
    lines.field(u"C_Name").setValue(branch);
    lines.field(u"U_Name").setValue(operatorName);
    lines.field(u"G_Unit").setValue(e.unit);
    lines.field(u"S_Amount").setValue(e.stock);
}

void changeLine(DataSet& lines, Currency price, qint64 thousandths) {
    // A packet without a current row throws std::logic_error before any field is touched.
    if (lines.recNo() < 0) throw std::logic_error("没有可修改的商品记录");
    if (auto refusal = lineRefusal(thousandths)) throw std::invalid_argument(refusal->toStdString());
    setAmounts(lines, price, thousandths);
}

LineEntry currentLine(const DataSet& lines) {
    const int row = lines.recNo();
    if (row < 0) throw std::logic_error("没有当前商品记录");
    LineEntry e;
    e.code = lines.value(row, u"G_id").toString();
    e.name = lines.value(row, u"G_name").toString();
    e.unit = lines.value(row, u"G_Unit").toString();
    e.stock = lines.value(row, u"S_Amount").toDouble();
    // The Float price column can read back as, say, 12.3399999, so it is rounded to two decimals,
    // half away from zero.
    e.price = Currency::fromDouble(lines.value(row, u"Price").toDouble())
                  .rounded(2, RoundingMode::HalfAwayFromZero);
    e.thousandths = thousandthsOf(lines.value(row, u"Amount"));
    return e;
}

Totals totals(const DataSet& lines) {
    Totals t;
    t.lines = lines.rowCount();
    // Each line total is recomputed from Price and Amount with lineTotal instead of summing the
    // stored zje doubles.
    for (int row = 0; row < lines.rowCount(); ++row) {
        const Currency price = Currency::fromDouble(lines.value(row, u"Price").toDouble());
        const qint64 q = thousandthsOf(lines.value(row, u"Amount"));
        t.thousandths += q;
        t.money += lineTotal(price, q);
    }
    return t;
}

std::optional<QString> saveRefusal(const DataSet& lines) {
    if (lines.isEmpty()) return QStringLiteral("请先选择商品后再保存！");
    return std::nullopt;
}

QString priceCaption(Kind kind) {
    return kind == Kind::Purchase ? QStringLiteral("进货价格：") : QStringLiteral("退货价格：");
}

QString quantityCaption(Kind kind) {
    return kind == Kind::Purchase ? QStringLiteral("进货数量：") : QStringLiteral("退货数量：");
}

QString historyTitle(const QString& goodsName) {
    return u'[' + goodsName + QStringLiteral("]进货记录");
}

} // namespace vs::client::purchase

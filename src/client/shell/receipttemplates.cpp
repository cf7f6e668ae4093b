/*
 * Fills the HTML receipt templates and builds the queries and values they need.
 * fillReceiptTemplate cuts the text at each marked goods row: text outside the rows is filled with
 * the receipt's values, and each row is repeated once per goods line. The SQL builders quote their
 * card or sale number with sqlQuote. The DataSet readers walk a query answer from first to eof and
 * turn it into template rows or raw goods lines. The value builders format record fields as
 * two-decimal money or whole numbers under the placeholder names the templates use.
 */
#include "shell/receipttemplates.h"

#include "common/sqlquote.h"
#include "shell/routinelogic.h"

#include <QFile>
#include <QRegularExpression>

namespace vs::client {

namespace {

// Matches "{{ name }}" with optional spaces, where the name starts with a letter or underscore;
// capture 1 is the name. "{{ M_id }}" yields M_id, while "{{1x}}" is not matched and stays as
// literal text. The regex is built once as a function-local static.
const QRegularExpression& placeholder() {
    static const QRegularExpression re(QStringLiteral(R"(\{\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*\}\})"));
    return re;
}

// The whole <tr ... data-repeat="goods" ...> ... </tr> of a template.
const QRegularExpression& goodsRow() {
    // The lazy .*? stops at the first closing </tr>, so a marked row cannot contain a nested row.
    // DotMatchesEverything lets the row span several lines. The attribute may use single or double
    // quotes in any case.
    static const QRegularExpression re(
        QStringLiteral(R"(<tr\b[^>]*\bdata-repeat\s*=\s*["']goods["'][^>]*>.*?</tr\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Every {{name}} of the text replaced by its escaped value: first from `row`, then from `values`.
QString fillValues(const QString& text, const TemplateValues& values, const TemplateValues& row = {}) {
    QString out;
    qsizetype done = 0;
    for (auto it = placeholder().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the literal text between the previous placeholder and this one unchanged.
        out += text.mid(done, m.capturedStart() - done);
        const QString name = m.captured(1);
        // The goods line is looked up first, so a line's Price wins over a receipt-level Price.
        // Lookups are case-sensitive QMap keys.
        if (row.contains(name))
            out += row.value(name).toHtmlEscaped();
        else if (values.contains(name))
            out += values.value(name).toHtmlEscaped();
        else
            out += m.capturedView();
        done = m.capturedEnd();
    }
    // Appends the text after the last placeholder, or the whole text when there was none.
    out += text.mid(done);
    return out;
}

// Money as text with two decimals, the "0.00" form every money value of the templates uses.
QString money(Currency c) {
    return c.toString(2);
}

QString whole(int n) {
    return QString::number(n);
}

// A quantity or a rate as its plain number text: 2, 0.95, 1.5.
QString plainNumber(double v) {
    // The 'g' format with 12 significant digits drops trailing zeros and floating-point noise: 2.0
    // gives "2" and 0.95 gives "0.95".
    return QString::number(v, 'g', 12);
}

} // namespace

QString fillReceiptTemplate(const QString& html, const TemplateValues& values,
                            const std::vector<TemplateValues>& goods) {
    QString out;
    qsizetype done = 0;
    for (auto it = goodsRow().globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text before each goods row gets the receipt values only.
        out += fillValues(html.mid(done, m.capturedStart() - done), values);
        // With no goods lines the marked row vanishes from the output. Several marked rows each
        // repeat over all lines.
        for (const TemplateValues& row : goods)
            out += fillValues(m.captured(), values, row);
        done = m.capturedEnd();
    }
    // Appends the rest after the last marked row, or the whole template when no row is marked.
    out += fillValues(html.mid(done), values);
    return out;
}

QString memberContactSql(const QString& card) {
    return QStringLiteral("select M_Address,M_Tel from Member where M_id=") + sqlQuote(card);
}

QString templateGoodsSql(const QString& consumeId) {
    // Only lines of this sale with State=2 are read, in id order, so they print in the order they
    // were entered. zhj is Price*Rebate and zje is Member_Price*Amount_OUT. Unlike rawGoodsSql,
    // this query also selects G_Unit and G_Sort for the template.
    return QStringLiteral(
               "select id,StockChange.G_id,G_Name,G_Unit,Price,Amount_OUT as Amount,Rebate,Consume_id,"
               "Price*Rebate as zhj,Member_Price*Amount_OUT as zje,G_Sort,Member_Price "
               "from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and Consume_id=") +
           sqlQuote(consumeId) + QStringLiteral(" order by id");
}

QString rawGoodsSql(const QString& consumeId) {
    return QStringLiteral(
               "select id,StockChange.G_id,G_Name,Price,Amount_OUT as Amount,Rebate,Consume_id,"
               "Price*Rebate as zhj,Member_Price*Amount_OUT as zje,Member_Price "
               "from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and Consume_id=") +
           sqlQuote(consumeId) + QStringLiteral(" order by id");
}

QString exchangeMemberSql(const QString& card) {
    return QStringLiteral(" select M_ID,M_Name,M_Money,M_Integral from Member where M_ID=") + sqlQuote(card);
}

TemplateValues consumeTemplateValues(const devices::TPrintXP_Member_Consume& r, const QString& address,
                                     const QString& tel, const QString& operatorName) {
    // The keys are the placeholder names of the consumption template. dx holds the amount due in
    // capital numerals from UpperMoney.
    return {{QStringLiteral("Consume_id"), r.Consume_id},
            {QStringLiteral("M_id"), r.hykh},
            {QStringLiteral("M_Name"), r.hyxm},
            {QStringLiteral("M_Address"), address},
            {QStringLiteral("M_Tel"), tel},
            {QStringLiteral("M_Integral"), whole(r.hy_jf)},
            {QStringLiteral("M_Money"), money(r.hy_knje)},
            {QStringLiteral("should"), money(r.yfje)},
            {QStringLiteral("reality"), money(r.sfje)},
            {QStringLiteral("manner"), r.fkfs},
            {QStringLiteral("Integral"), whole(r.bcjf)},
            {QStringLiteral("u_name"), operatorName},
            {QStringLiteral("bz"), r.bzxx},
            {QStringLiteral("dx"), UpperMoney(r.yfje.toDouble())}};
}

TemplateValues moneyTemplateValues(const devices::TPrintXP_Member_Money& r, const QString& operatorName) {
    // Only jfzt 1 takes the stored-value wording and the discount. Every other value is treated as
    // a count-card payment, and the variable line then shows the uses.
    const bool storedValue = r.jfzt == 1;
    return {
        {QStringLiteral("M_id"), r.hykh},
        {QStringLiteral("M_Name"), r.hyxm},
        {QStringLiteral("M_Money"), money(r.knje)},
        {QStringLiteral("expense"), money(r.jfje)},
        {QStringLiteral("M_Degree"), money(Currency::fromYuan(r.hycs))},
        {QStringLiteral("variable"), storedValue
                                         ? QStringLiteral("优惠金额：") + money(r.yhje)
                                         : QStringLiteral("可用次数：") + money(Currency::fromYuan(r.cs))},
        {QStringLiteral("state"), storedValue ? QStringLiteral("储值卡交费") : QStringLiteral("计次卡交费")},
        {QStringLiteral("U_Name"), operatorName},
        {QStringLiteral("bz"), r.bz}};
}

TemplateValues degreeTemplateValues(const devices::TPrintXP_Member_Degree& r) {
    return {{QStringLiteral("M_id"), r.hykh},
            {QStringLiteral("M_Name"), r.hyxm},
            {QStringLiteral("C_D_Name"), r.hylx},
            {QStringLiteral("Consume_Degree"), whole(r.xfcs)},
            {QStringLiteral("M_Degree"), whole(r.sycs)},
            {QStringLiteral("xfrq"), r.xfrq},
            {QStringLiteral("bz"), r.bz},
            {QStringLiteral("U_name"), r.czy}};
}

// Money columns print as "0.00" and Amount and Rebate as plain numbers; both lists are matched
// case-insensitively. Every other column is copied as text. Row keys keep the field name exactly
// as the DataSet reports it, so a placeholder must match its case.
std::vector<TemplateValues> templateGoodsRows(DataSet& goods) {
    static const QStringList moneyColumns = {QStringLiteral("Price"), QStringLiteral("zhj"),
                                             QStringLiteral("zje"), QStringLiteral("Member_Price")};
    static const QStringList numberColumns = {QStringLiteral("Amount"), QStringLiteral("Rebate")};
    std::vector<TemplateValues> rows;
    // The walk leaves the DataSet's cursor at its end.
    for (goods.first(); !goods.eof(); goods.next()) {
        TemplateValues row;
        for (const auto& def : goods.fields()) {
            const auto f = goods.field(def.name);
            if (moneyColumns.contains(def.name, Qt::CaseInsensitive))
                row.insert(def.name, money(f.asCurrency()));
            else if (numberColumns.contains(def.name, Qt::CaseInsensitive))
                row.insert(def.name, plainNumber(f.asFloat()));
            else
                row.insert(def.name, f.asString());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads by name the columns rawGoodsSql selects; Consume_id and zhj are fetched but not used here.
std::vector<devices::ConsumeGoodsLine> rawGoodsLines(DataSet& goods) {
    std::vector<devices::ConsumeGoodsLine> lines;
    for (goods.first(); !goods.eof(); goods.next()) {
        devices::ConsumeGoodsLine l;
        l.G_id = goods.field(u"G_id").asString();
        l.G_Name = goods.field(u"G_Name").asString();
        l.Price = goods.field(u"Price").asCurrency();
        l.Rebate = goods.field(u"Rebate").asFloat();
        l.Amount = goods.field(u"Amount").asFloat();
        l.zje = goods.field(u"zje").asCurrency();
        l.Member_Price = goods.field(u"Member_Price").asCurrency();
        lines.push_back(std::move(l));
    }
    return lines;
}

devices::ExchangeMember exchangeMember(DataSet& member) {
    devices::ExchangeMember m;
    // An empty answer gives a default-constructed member; otherwise only the first row is read.
    if (member.isEmpty()) return m;
    member.first();
    m.M_ID = member.field(u"M_ID").asString();
    m.M_Name = member.field(u"M_Name").asString();
    m.M_Money = member.field(u"M_Money").asCurrency();
    m.M_Integral = member.field(u"M_Integral").asInteger();
    return m;
}

std::optional<QString> readReceiptTemplate(const QString& path, QString& problem) {
    QFile file(path);
    // A missing file and an unreadable one give different messages, and both name the path.
    if (!file.exists()) {
        problem = QStringLiteral("找不到小票模板文件：") + path;
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("无法读取小票模板文件：") + path;
        return std::nullopt;
    }
    // The file's bytes are decoded as UTF-8.
    return QString::fromUtf8(file.readAll());
}

} // namespace vs::client

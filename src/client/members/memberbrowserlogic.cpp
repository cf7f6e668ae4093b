/*
 * Builds the SQL the member browser runs and turns its results into the introducer tree and the
 * printed member list. Each list statement starts from the base select, whose "where 0=0" lets
 * every condition begin with " and ", then adds the state filter and kNewestFirst; card numbers
 * always go through sqlQuote. treeRecords reads rows into records, buildIntroducerTree links them
 * by introducer card, and descendantCards flattens one node's subtree for introducedMembersSql.
 * memberListSheet maps the fourteen printed columns to data set fields and fills a closing line
 * with a count and totals.
 */
#include "members/memberbrowserlogic.h"

#include "common/sqlquote.h"
#include "common/walkin.h"
#include "shell/datagrid/gridtext.h"

#include <QSet>

namespace vs::client {

namespace {

// Keeps a reference to the records, so they must outlive the builder; attached_ is shared by the
// whole recursive walk, which stops any record from appearing twice.
class TreeBuilder {
public:
    explicit TreeBuilder(const QList<TTree_NodeDate>& records) : records_(records) {}

    // The children of key, each with its own children. A record is attached once at most, so a
    // card number that introduces itself (directly or round a circle) cannot loop; a record
    // without a card number cannot be told from "no introducer" and is left out.
    QList<IntroducerNode> childrenOf(const QString& key) {
        QList<IntroducerNode> nodes;
        for (int i = 0; i < records_.size(); ++i) {
            const TTree_NodeDate& r = records_[i];
            // A record is a child of key when its introducer F_Hykh equals key. From the empty
            // root key, records with no introducer become roots, and a record whose introducer is
            // not a listed card is never placed. Example: A (no introducer) and B (introduced by
            // A) give root A with child B.
            if (r.Hykh.isEmpty() || r.F_Hykh != key || attached_.contains(i)) continue;
            // Marked before recursing, so that if A names itself as introducer, childrenOf("A")
            // already skips A.
            attached_.insert(i);
            nodes.push_back({i, childrenOf(r.Hykh)});
        }
        return nodes;
    }

private:
    const QList<TTree_NodeDate>& records_;
    QSet<int> attached_;
};

// Depth-first, pre-order: each child's card comes before its own descendants' cards, and the
// starting node's card is not included.
void collectCards(const IntroducerNode& node, const QList<TTree_NodeDate>& records, QStringList& out) {
    for (const IntroducerNode& child : node.children) {
        out << records.at(child.record).Hykh;
        collectCards(child, records, out);
    }
}

// One printed column: the data set field, its heading, its width and the number format passed to
// the sheet.
struct PrintedColumn {
    const char* field;
    const char* title;
    int width;
    const char* format;
};

// The printed list's columns (narrower than the grid's, so that fourteen fit across a page).
const PrintedColumn kPrintedColumns[] = {
    {"M_id", "会员卡号", 80, ""},
    {"M_Name", "会员姓名", 70, ""},
    {"M_Sex", "性别", 36, ""},
    {"Add_Data", "加入日期", 76, ""},
    {"M_Birthday", "出生日期", 60, ""},
    {"C_R_Name", "折扣卡", 70, ""},
    {"C_B_Name", "储值卡", 70, ""},
    {"C_D_Name", "计次卡", 100, ""},
    {"M_Consume", "累计消费", 80, "0.00"},
    {"M_Money", "卡内余额", 70, "0.00"},
    {"M_Integral", "会员积分", 64, "0"},
    {"M_Degree", "剩余次数", 56, "0"},
    {"M_Tel", "联系电话", 90, ""},
    {"M_Bz", "备注信息", 110, ""},
};

// A linear search by field name. It throws logic_error for a name that is not in kPrintedColumns,
// because the footer positions are found through it.
int printedColumnOf(const char* field) {
    for (int c = 0; c < int(std::size(kPrintedColumns)); ++c)
        if (qstrcmp(kPrintedColumns[c].field, field) == 0) return c;
    throw std::logic_error("member list has no such printed column");
}

} // namespace

bool isDefaultMember(const QString& card) {
    return card == kWalkInCard;
}

QString memberListBaseSql() {
    return QStringLiteral(
        "select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,"
        "M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,"
        "M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0 ");
}

// Hiding disabled members keeps only M_State=0 rows; showing them adds no condition at all.
QString memberStateCondition(bool showDisabled) {
    return showDisabled ? QString() : QStringLiteral(" and M_State=0");
}

QString memberSearchSql(const QString& baseSql, const QString& text, bool showDisabled) {
    QString sql = baseSql;
    // Blank or whitespace-only text adds no filter, so the whole list is returned; otherwise
    // sqlContainsAny matches the text against card, name, M_Shorthand and phone.
    if (!text.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand", u"M_Tel"}, text);
    return sql + memberStateCondition(showDisabled) + kNewestFirst;
}

QString memberTreeRootSql(const QString& baseSql, bool showDisabled) {
    return baseSql + memberStateCondition(showDisabled) + kNewestFirst;
}

std::optional<QString> introducedMembersSql(const QString& baseSql, const QStringList& cards,
                                            bool showDisabled) {
    // An empty card list gives nullopt, so no statement is built with an empty "in ()".
    if (cards.isEmpty()) return std::nullopt;
    QStringList quoted;
    for (const QString& card : cards)
        quoted << sqlQuote(card);
    return baseSql + QStringLiteral(" and M_ID in (") + quoted.join(u',') + u')' +
           memberStateCondition(showDisabled) + kNewestFirst;
}

// Always keeps only M_State=0 members, whatever the disabled-members setting is.
QString introducerTreeSql() {
    return QStringLiteral("select M_id,M_Name,M_Introducer from member where M_State=0");
}

QString memberTreeSearchSql(const QString& text) {
    QString sql = QStringLiteral("select m_id,m_name from member");
    if (!text.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand"}, text);
    return sql;
}

QString memberConsumptionSql(const QString& card) {
    return QStringLiteral(" select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,"
                          "Reserve, Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree from M_Consume "
                          "where M_id=") +
           sqlQuote(card) + QStringLiteral(" and del_zt=0 order by Date_Time desc");
}

QString memberPaymentsSql(const QString& card) {
    return QStringLiteral(
               " select id,Money_State,Money_Bz,Money_DateTime,M_Money,Preferential_Money,M_Degree "
               "from M_Money where M_id=") +
           sqlQuote(card) + QStringLiteral(" order by Money_DateTime desc");
}

QString childCardsSql(const QString& card) {
    return QStringLiteral(" select * from Child_Member where M_ID=") + sqlQuote(card);
}

QList<TTree_NodeDate> treeRecords(const DataSet& rows) {
    // Throws when M_id, M_Name or M_Introducer is missing; every value is read as text.
    const int id = rows.fieldIndexOrThrow(u"M_id");
    const int name = rows.fieldIndexOrThrow(u"M_Name");
    const int introducer = rows.fieldIndexOrThrow(u"M_Introducer");
    QList<TTree_NodeDate> records;
    records.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
        records.push_back({rows.value(row, id).toString(), rows.value(row, name).toString(),
                           rows.value(row, introducer).toString()});
    return records;
}

// A member named X with card 001 shows as "X(001)".
QString treeNodeText(const TTree_NodeDate& record) {
    return record.Hyxm + u'(' + record.Hykh + u')';
}

QList<IntroducerNode> buildIntroducerTree(const QList<TTree_NodeDate>& records) {
    // A fresh builder per call, so no record stays marked as attached between builds.
    return TreeBuilder(records).childrenOf(QString());
}

QStringList descendantCards(const IntroducerNode& node, const QList<TTree_NodeDate>& records) {
    QStringList cards;
    collectCards(node, records, cards);
    return cards;
}

GridSheet memberListSheet(const DataSet& members) {
    GridSheet sheet;
    QList<int> fields;
    // Columns follow the order of kPrintedColumns. The data set's type for each field sets the
    // alignment, and a missing field throws.
    for (const PrintedColumn& c : kPrintedColumns) {
        const int field = members.fieldIndexOrThrow(QString::fromLatin1(c.field));
        const FieldType type = members.fields().at(field).type;
        sheet.columns.push_back({QString::fromUtf8(c.title),
                                 c.width,
                                 defaultAlignment(type),
                                 type,
                                 QString::fromLatin1(c.format),
                                 {}});
        fields.push_back(field);
    }
    for (int row = 0; row < members.rowCount(); ++row) {
        QList<QVariant> values;
        for (int field : fields)
            values.push_back(members.value(row, field));
        sheet.rows.push_back(std::move(values));
    }
    // The closing line: each total stands right of its label.
    auto footer = [&](const char* field, int offset) -> QString& {
        return sheet.columns[printedColumnOf(field) + offset].footer;
    };
    footer("M_id", 0) = QStringLiteral("记录数：");
    footer("M_Name", 0) = QString::number(members.rowCount());
    footer("M_Consume", -1) = QStringLiteral("消费合计：");
    footer("M_Consume", 0) = members.sumCurrency(u"M_Consume").toString(2);
    // This label sits left of M_Integral (column 10), whose footer holds the points total.
    footer("M_Money", 0) = QStringLiteral("积分合计：");
    footer("M_Integral", 0) = QString::number(members.sumInteger(u"M_Integral"));
    sheet.hasFooter = true;
    return sheet;
}

} // namespace vs::client

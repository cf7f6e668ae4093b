#pragma once
// The member browser without its window: the list statements (search, introducer tree, detail
// tabs), the tree of who introduced whom, and the rows and totals of the printed member list.

#include "common/dataset.h"
#include "shell/datagrid/gridsheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vs::client {

// The walk-in customer's card: it cannot be edited, deleted or given a new card.
bool isDefaultMember(const QString& card);

// T_SQL_Str: every column the list shows, "where 0=0 " so conditions append with "and".
QString memberListBaseSql();

// " and M_State=0" unless disabled members are shown.
QString memberStateCondition(bool showDisabled);
inline const QString kNewestFirst = QStringLiteral(" order by Add_Data desc");

// The search bar: card number, name, short code or telephone containing the text (the text as
// typed; an empty or blank text lists everyone), usable members unless disabled ones are shown.
QString memberSearchSql(const QString& baseSql, const QString& text, bool showDisabled);

// The tree's root: every member of the list, newest first.
QString memberTreeRootSql(const QString& baseSql, bool showDisabled);
// The members whose card numbers are given; nothing when there are none (the list stays).
std::optional<QString> introducedMembersSql(const QString& baseSql, const QStringList& cards,
                                            bool showDisabled);

// The tree's members: usable ones only, in the server's order.
QString introducerTreeSql();
// The tree search: card number, name or short code (not the telephone).
QString memberTreeSearchSql(const QString& text);

// The detail tabs of one member.
QString memberConsumptionSql(const QString& card);
QString memberPaymentsSql(const QString& card);
QString childCardsSql(const QString& card);

// One member of the introducer tree.
struct TTree_NodeDate {
    QString Hykh;   // card number; empty for the root
    QString Hyxm;   // name; "所有会员" for the root
    QString F_Hykh; // introducer's card number; empty for the root
    friend bool operator==(const TTree_NodeDate&, const TTree_NodeDate&) = default;
};

// The tree records of the rows of introducerTreeSql() (M_id, M_Name, M_Introducer).
QList<TTree_NodeDate> treeRecords(const DataSet& rows);

inline const QString kTreeRootText = QStringLiteral("所有会员");
// "name(card)".
QString treeNodeText(const TTree_NodeDate& record);

// A tree node: its record (index into the records) and its children in record order.
struct IntroducerNode {
    int record = -1;
    QList<IntroducerNode> children;
};

// The root's children: the members without an introducer, each followed by the members he
// introduced, recursively, in record order. A member whose introducer is not in the records
// is left out with everyone below him; a circle of introducers never reaches the root and is
// left out too, and so is a record without a card number. Each record appears at most once.
QList<IntroducerNode> buildIntroducerTree(const QList<TTree_NodeDate>& records);

// The card numbers of every member below the node, depth first in tree order (not his own).
QStringList descendantCards(const IntroducerNode& node, const QList<TTree_NodeDate>& records);

// The printed member list: its columns, one row per loaded member in the list's order, and the
// closing line with the number of members, the consumption total and the points total.
inline const QString kMemberListTitle = QStringLiteral("会员基本信息");
GridSheet memberListSheet(const DataSet& members);

} // namespace vs::client

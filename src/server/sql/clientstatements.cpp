#include "server/sql/clientstatements.h"

#include "server/sql/analysis.h"

#include <algorithm>

namespace vs::sql {

namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw RefusedStatement(why);
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// The kind of statement as the operator knows it: "PRAGMA", "ATTACH", "CREATE TABLE", "DROP INDEX".
std::string kindName(const NodeList& l, size_t from) {
    std::string name = upperAscii(l[from].text);
    const bool twoWords = l[from].isWord("create") || l[from].isWord("drop") || l[from].isWord("alter");
    if (twoWords && from + 1 < l.size() && l[from + 1].kind == NodeKind::Word)
        name.append(" ").append(upperAscii(l[from + 1].text));
    return name;
}

[[noreturn]] void refuseKind(const NodeList& l, size_t from) {
    refuse("不能通过 SQL 执行 " + kindName(l, from) +
           " 语句：客户端的 SQL 只能查询和修改数据（SELECT、INSERT、UPDATE、DELETE），"
           "不能改变数据库的结构、连接或服务器的设置。");
}

// What a statement (or the main part of a WITH, from `from` on) does to the shop's rows.
struct Effect {
    bool reads = false;  // a query
    bool writes = false; // it, or one of its WITH parts, changes rows
};

Effect effectOf(const NodeList& l, size_t from);

// "with [recursive] name [(columns)] as [[not] materialized] (body), ... main": the bodies' effects
// joined with the main statement's.
Effect withEffect(const NodeList& l, size_t from) {
    size_t i = from + 1;
    if (i < l.size() && l[i].isWord("recursive")) ++i;
    bool writes = false;
    while (i < l.size()) {
        ++i; // the name
        if (i < l.size() && l[i].kind == NodeKind::Group) ++i;
        if (i >= l.size() || !l[i].isWord("as")) refuse("WITH 子句的写法无法识别。");
        ++i;
        if (i < l.size() && l[i].isWord("not")) ++i;
        if (i < l.size() && l[i].isWord("materialized")) ++i;
        if (i >= l.size() || l[i].kind != NodeKind::Group || l[i].children.empty())
            refuse("WITH 子句的写法无法识别。");
        writes = effectOf(l[i].children, 0).writes || writes;
        ++i;
        if (i < l.size() && l[i].isSymbol(",")) {
            ++i;
            continue;
        }
        break;
    }
    if (i >= l.size()) refuse("WITH 子句后面缺少语句。");
    Effect main = effectOf(l, i);
    main.writes = main.writes || writes;
    return main;
}

// T-SQL's and PostgreSQL's "select ... into t" makes a new table.
void refuseSelectInto(const NodeList& l, size_t from) {
    if (findWord(l, "into", from) != l.size())
        refuse("不能通过 SQL 执行 SELECT INTO：它会建立新表；客户端的 SQL 只能查询和修改数据。");
}

Effect effectOf(const NodeList& l, size_t from) {
    const Node& first = l[from];
    if (first.kind == NodeKind::Group) {
        if (!isSubquery(first)) refuseKind(l, from);
        return {true, effectOf(first.children, 0).writes};
    }
    if (first.isWord("select")) {
        refuseSelectInto(l, from);
        return {true, false};
    }
    if (first.isWord("with")) return withEffect(l, from);
    if (first.isWord("values")) return {true, false};
    for (const char* change : {"insert", "update", "delete", "replace"})
        if (first.isWord(change)) return {false, true};
    refuseKind(l, from);
}

// Spellings whose end the database would see elsewhere than this parser: dollar quoting and
// parameters, backquoted names, strings with backslash escapes. The client never writes them.
void refuseMisreadable(const NodeList& l, size_t i) {
    const Node& n = l[i];
    if (n.isSymbol("$")) refuse("SQL 语句中不能使用 $ 符号。");
    if (n.isSymbol("`")) refuse("SQL 语句中不能用反引号引用名称，请用方括号或双引号。");
    if (n.isWord("e") && i + 1 < l.size() && l[i + 1].kind == NodeKind::String && l[i + 1].lead.empty())
        refuse("SQL 语句中不能使用带转义的字符串（E'…'）。");
}

void checkNodes(const NodeList& l, bool nested) {
    for (size_t i = 0; i < l.size(); ++i) {
        const Node& n = l[i];
        refuseMisreadable(l, i);
        if (nested && n.isSymbol(";")) refuse("SQL 语句的括号中不能有分号。");
        const bool named = n.kind == NodeKind::Word || n.kind == NodeKind::QuotedName;
        if (named && i + 1 < l.size() && l[i + 1].kind == NodeKind::Group && isRefusedFunction(n.text))
            refuse("不能在 SQL 中调用函数 " + n.text +
                   "()：它会改变服务器的连接或设置、占用锁、加载程序或访问服务器的文件。");
        if (n.kind == NodeKind::Group) checkNodes(n.children, true);
    }
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

bool isRefusedFunction(std::string_view name) {
    static constexpr std::string_view exact[] = {"load_extension",
                                                 "fts3_tokenizer",
                                                 "readfile",
                                                 "writefile",
                                                 "edit",
                                                 "set_config",
                                                 "pg_read_file",
                                                 "pg_read_binary_file",
                                                 "pg_stat_file",
                                                 "pg_terminate_backend",
                                                 "pg_cancel_backend",
                                                 "pg_reload_conf",
                                                 "pg_rotate_logfile",
                                                 "pg_promote",
                                                 "pg_switch_wal",
                                                 "pg_create_restore_point",
                                                 "pg_notify",
                                                 "pg_log_backend_memory_contexts",
                                                 "pg_import_system_collations",
                                                 "ts_stat",
                                                 "ts_rewrite"};
    // Families: session and transaction advisory locks, directory listings, large objects (server
    // files), links to other servers, file writes, SQL texts run as XML, backups, replication,
    // statistics resets.
    static constexpr std::string_view prefixes[] = {"pg_advisory_",
                                                    "pg_try_advisory_",
                                                    "pg_ls_",
                                                    "lo_",
                                                    "dblink",
                                                    "pg_file_",
                                                    "pg_logdir_",
                                                    "query_to_xml",
                                                    "cursor_to_xml",
                                                    "table_to_xml",
                                                    "schema_to_xml",
                                                    "database_to_xml",
                                                    "pg_backup_",
                                                    "pg_start_backup",
                                                    "pg_stop_backup",
                                                    "pg_replication_",
                                                    "pg_drop_replication_",
                                                    "pg_create_physical_",
                                                    "pg_create_logical_",
                                                    "pg_copy_",
                                                    "pg_logical_",
                                                    "pg_stat_reset",
                                                    "pg_wal_replay_"};
    const std::string n = lowerAscii(name);
    return std::find(std::begin(exact), std::end(exact), n) != std::end(exact) ||
           std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](std::string_view p) { return startsWith(n, p); });
}

namespace {

// "delete [top (n)] [from] [only] [schema.]table [alias] [from ...]": every name up to WHERE counts,
// so that "delete x from table x" and "delete from only table" are seen too.
bool deleteNames(const NodeList& l, size_t from, std::string_view table) {
    for (size_t i = from + 1; i < l.size() && !l[i].isWord("where"); ++i)
        if ((l[i].kind == NodeKind::Word || l[i].kind == NodeKind::QuotedName) && sameWord(l[i].text, table))
            return true;
    return false;
}

bool listDeletesFrom(const NodeList& l, std::string_view table) {
    for (size_t i = 0; i < l.size(); ++i) {
        if (l[i].isWord("delete") && deleteNames(l, i, table)) return true;
        if (l[i].kind == NodeKind::Group && listDeletesFrom(l[i].children, table)) return true;
    }
    return false;
}

} // namespace

bool deletesFrom(const Parsed& statement, std::string_view table) {
    return listDeletesFrom(statement.nodes, table);
}

void checkClientStatement(const Parsed& statement, ClientUse use) {
    const NodeList& l = statement.nodes;
    if (l.empty()) return;
    checkNodes(l, false);
    const Effect effect = effectOf(l, 0);
    if (use == ClientUse::Query && (!effect.reads || effect.writes))
        refuse("查询只能读取数据：修改数据的语句（" + kindName(l, 0) + "）请用执行语句的方法发送。");
}

} // namespace vs::sql

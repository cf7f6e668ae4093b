/*
 * Declares every table, column and index of the member database as data, and turns those
 * definitions into SQL for SQLite or PostgreSQL. It produces create statements for a new database,
 * upgrade statements that add what an existing database lacks, the seed rows every shop starts
 * with, and an optional demo shop. defineTables builds the definitions once and tables() caches
 * them. findTable, Table::findColumn and the Row builder check every seed value against them, so a
 * name the definitions lack throws SchemaError. The reverse direction maps declared types read
 * back from a database to field types, and tells whether a column name is a flag, or text in every
 * table that has it.
 */
#include "server/schema/schema.h"

#include "common/sqlquote.h"
#include "common/walkin.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <utility>

namespace vs::schema {

namespace {

// Used to build index names and the lower-case keys under which ExistingSchema is looked up. The
// cast to unsigned char keeps bytes above 127 (UTF-8 in names) from reaching std::tolower as
// negative values, which the standard leaves undefined.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only splitType needs it, so that declared types compare against the upper-case lists in
// fieldTypeForDeclaredType whatever case the database reports.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// vs::sqlQuote chosen for standard strings (a bare char pointer would also fit the QString one).
std::string quoted(std::string_view text) {
    return vs::sqlQuote(text);
}

// Lower-casing keeps the byte length, so the size test is only a cheap early reject. Every table
// and column lookup goes through this, so "m_id" finds "M_id".
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lower(a) == lower(b);
}

// ---- building the definitions ----------------------------------------------------------------

Column text(std::string name, int size) {
    // Each helper fixes the Kind. Only text carries a size, which declaredType writes as the
    // VARCHAR length: kCode 50 gives VARCHAR(50).
    return {std::move(name), Kind::Text, size};
}
Column memo(std::string name) {
    return {std::move(name), Kind::Memo};
}
Column integer(std::string name) {
    return {std::move(name), Kind::Integer};
}
Column flag(std::string name) {
    return {std::move(name), Kind::Boolean};
}
Column money(std::string name) {
    return {std::move(name), Kind::Currency};
}
Column decimal(std::string name) {
    return {std::move(name), Kind::Decimal};
}
Column binary(std::string name) {
    return {std::move(name), Kind::Binary};
}
Column autoKey(std::string name) {
    // The fourth field sets key, so keyColumn finds it and upgradeStatements treats a missing auto
    // key like any missing key column. columnDefinition returns its declaration unchanged because
    // the type text already ends in PRIMARY KEY.
    return {std::move(name), Kind::AutoKey, 0, true};
}

// A keyed column gets NOT NULL PRIMARY KEY from columnDefinition and no DEFAULT clause.
Column key(Column c) {
    c.key = true;
    return c;
}

// value is raw SQL written verbatim after DEFAULT, so a flag that should start true gets "-1", not
// "true". Without it defaultLiteral falls back to '' or 0.
Column withDefault(Column c, std::string value) {
    c.defaultValue = std::move(value);
    return c;
}

// Card numbers, codes, names and date texts.
constexpr int kCode = 50;
constexpr int kName = 50;
constexpr int kRemark = 255;
// Argon2id password hashes are about a hundred characters.
constexpr int kPassword = 255;

// A day filter reads the first ten characters of a time text ("yyyy-mm-dd").
constexpr int kDayChars = 10;

// The wanted form of an index before makeTable names it. unique turns it into CREATE UNIQUE INDEX.
struct IndexDef {
    std::vector<std::string> columns;
    bool unique = false;
    int firstChars = 0; // see Index::firstChars
};

// Index names come only from the lower-cased table and column names and the prefix length. The
// same definitions therefore always give the same names, which upgradeStatements looks up in
// existing.indexes to decide what to create. Example: StockChange on {State, Date_Time} with
// kDayChars gives ix_stockchange_state_date_time_first10.
Table makeTable(std::string name, std::vector<Column> columns, std::vector<IndexDef> indexes = {}) {
    Table t{std::move(name), std::move(columns), {}};
    for (auto& wanted : indexes) {
        std::string ixName = "ix_";
        ixName += lower(t.name);
        for (const auto& c : wanted.columns) {
            // Checked while the definitions are built, so a misspelt index column throws on the
            // first call of tables() and no SQL is produced.
            if (!t.findColumn(c)) throw SchemaError("index on unknown column " + t.name + "." + c);
            ixName += '_';
            ixName += lower(c);
        }
        // The suffix keeps a prefix index apart from a full index on the same columns. M_Consume
        // has both ix_m_consume_date_time and ix_m_consume_date_time_first10.
        if (wanted.firstChars > 0) ixName += "_first" + std::to_string(wanted.firstChars);
        t.indexes.push_back({ixName, std::move(wanted.columns), wanted.unique, wanted.firstChars});
    }
    return t;
}

// The push order is the order of the CREATE TABLE statements and of the upgrade checks. No table
// declares a foreign key, so the order has no other effect.
std::vector<Table> defineTables() {
    std::vector<Table> t;
    // The member card, keyed by M_id. Its points (M_Integral) and uses (M_Degree) are plain
    // integers defaulting to 0. M_Picture is the one binary column and the one column left
    // nullable.
    t.push_back(makeTable("Member",
                          {key(text("M_id", kCode)),
                           text("Use_ID", kCode),
                           text("M_Name", kName),
                           text("M_Shorthand", kName),
                           text("M_Sex", kName),
                           text("M_Birthday", kName),
                           integer("BirState"),
                           text("M_Tel", 100),
                           text("M_Address", 200),
                           text("M_Credentials", 150),
                           memo("M_Bz"),
                           text("Add_Data", kCode),
                           text("End_Data", kCode),
                           text("C_R_Name", kName),
                           text("C_B_Name", kName),
                           text("C_D_Name", kName),
                           money("M_Money"),
                           money("Remain_Money"),
                           money("M_Consume"),
                           integer("M_Integral"),
                           integer("M_Degree"),
                           text("M_Pass", kPassword),
                           flag("AutoUp"),
                           integer("M_State"),
                           text("M_Introducer", kCode),
                           text("ygmc", kName),
                           text("C_Name", kName),
                           text("Chain_IC", 100),
                           text("EndConsume", kCode),
                           text("OpenID", kCode),
                           text("NickName", kName),
                           binary("M_Picture"),
                           text("SrSMS_ZT", 10)},
                          {{{"Use_ID"}},
                           {{"M_Name"}},
                           {{"M_Tel"}},
                           {{"M_Credentials"}},
                           {{"M_Introducer"}},
                           {{"M_Birthday"}}}));
    // No key column. Links a sub-card number (C_M_ID) to its main member (M_ID), with an index for
    // lookups from either side.
    t.push_back(makeTable("Child_Member",
                          {text("M_ID", kCode), text("C_M_ID", kCode), text("Add_Data", kCode)},
                          {{{"C_M_ID"}}, {{"M_ID"}}}));
    // Member levels. C_Rebate defaults to 1, and the seed and demo rows put the lower bound of the
    // accumulated consumption band in C_Up and the upper bound in C_Down.
    t.push_back(makeTable("Rebate_Card", {key(text("id", kCode)), text("C_R_Name", kName),
                                          withDefault(decimal("C_Rebate"), "1"), money("C_Up"),
                                          money("C_Down"), decimal("jfje")}));
    // Stored-value card types. C_Class and C_Percent default to 1. The demo rows describe their
    // own rules in C_Bz.
    t.push_back(
        makeTable("Bank_Card", {key(text("id", kCode)), text("C_B_Name", kName),
                                withDefault(integer("C_Class"), "1"), withDefault(decimal("C_Percent"), "1"),
                                money("C_Add"), money("C_Encouragement"), text("C_Bz", kRemark)}));
    // Count-card types: the amount paid (C_Expenditure) and the uses it buys (C_Degree).
    t.push_back(
        makeTable("Degree_Card", {key(text("id", kCode)), text("C_D_Name", kName), money("C_Expenditure"),
                                  integer("C_Degree"), text("C_Bz", kRemark)}));
    // Per-goods overrides for a level, found by goods id and level name together. DJ_ZT defaults
    // to 2. In the demo rows, mode 1 carries a price and mode 0 a rate.
    t.push_back(makeTable("Grade_Rebate",
                          {key(text("id", kCode)), text("G_ID", kCode), text("C_R_Name", kName),
                           withDefault(decimal("DJ_Rebate"), "1"), money("DJ_Price"),
                           withDefault(integer("DJ_ZT"), "2")},
                          {{{"G_ID", "C_R_Name"}}}));
    // G_State defaults to -1, the stored form of true, so goods inserted without it start on. The
    // barcode index is not unique, so service goods can all leave G_TM empty.
    t.push_back(makeTable("Goods", {key(text("G_id", kCode)),  text("G_Sort", kName),
                                    text("G_Name", 200),       text("G_Shorthand", 200),
                                    text("G_Unit", kName),     text("G_Bz", 200),
                                    text("G_TM", kCode),       withDefault(flag("G_State"), "-1"),
                                    integer("Stock_State"),    money("P_Price"),
                                    money("S_Price"),          withDefault(decimal("S_Rebate"), "1"),
                                    money("Cost_Price"),       decimal("S_Amount"),
                                    flag("Price_State"),       money("Special_offer"),
                                    text("Date_Time1", kCode), text("Date_Time2", kCode),
                                    flag("Special_Goods"),     integer("G_Integral"),
                                    flag("Exchange_State"),    integer("E_Integral"),
                                    integer("Xzzt"),           integer("Xzsl"),
                                    integer("Jssp_Zt"),        money("Jssp_Je"),
                                    text("S_G_Unit", kName)},
                          {{{"G_TM"}}, {{"G_Sort"}}, {{"G_Name"}}}));
    // Sorts and units are keyed by their own text, so each value may appear once. addGoods inserts
    // each distinct value only on its first sight.
    t.push_back(makeTable("Goods_Sort", {key(text("G_Sort", kName))}));
    t.push_back(makeTable("Goods_Unit", {key(text("G_Unit", kName))}));
    // One row per stock movement, numbered by the auto key. demoStatements writes the opening
    // movements here with Amount_IN.
    t.push_back(makeTable("StockChange",
                          {autoKey("id"), integer("State"), text("StateBz", kName), text("Date_Time", kCode),
                           text("G_id", kCode), money("Price"), decimal("Amount_IN"), decimal("Amount_OUT"),
                           money("Member_Price"), withDefault(decimal("Rebate"), "1"), money("Profit"),
                           text("Consume_id", kCode), text("Jssp_Kssj", kCode), text("Jssp_Jssj", kCode),
                           text("M_id", kCode), text("U_Name", kName), text("C_Name", kName),
                           text("Bz", kRemark), text("Chain_IC", 100)},
                          // The sales reports pick sale or return lines of a range of days.
                          {{{"Consume_id"}},
                           {{"G_id", "Date_Time"}},
                           {{"Date_Time"}},
                           {{"State", "Date_Time"}, false, kDayChars}}));
    // Bills, keyed by Consume_id. StockChange rows point back to a bill through their own
    // Consume_id.
    t.push_back(
        makeTable("M_Consume",
                  {key(text("Consume_id", kCode)), text("Date_Time", kCode), text("M_id", kCode),
                   money("Consume_Money"), integer("Consume_Degree"), integer("R_Integral"), money("R_Money"),
                   money("Cash"), money("Reserve"), money("Credit_Card"), money("FK_Djq"), money("FK_Zfb"),
                   money("FK_Wx"), money("FK_Qt"), money("Debt"), money("EraseMoney"), integer("Integral"),
                   integer("C_Gd"), text("U_Name", kName), text("C_Name", kName), text("Consume_BZ", kRemark),
                   integer("del_zt"),
                   // The sub-card the bill was paid with; the consumption report finds bills by it.
                   text("C_M_ID", kCode),
                   // The introducer credited with points for this bill, and how many, so that
                   // deleting the bill takes exactly those points back.
                   text("Introducer_ID", kCode), integer("Introducer_Integral")},
                  // The bill lists, the ranking and the points changes pick a range of days.
                  {{{"M_id", "Date_Time"}}, {{"Date_Time"}}, {{"C_Gd"}}, {{"Date_Time"}, false, kDayChars}}));
    // Recharges and other money movements, numbered by an auto key and indexed by member and
    // moment.
    t.push_back(makeTable(
        "M_Money",
        {autoKey("id"), text("M_id", kCode), integer("Money_State"), money("M_Money"),
         money("Preferential_Money"), integer("M_Degree"), integer("Integral"), text("Money_Bz", kRemark),
         text("Money_DateTime", kCode), text("U_Name", kName), text("C_Name", kName)},
        // The shift reads a period of moments; the recharge records and the points
        // changes a range of days.
        {{{"M_id", "Money_DateTime"}}, {{"Money_DateTime"}}, {{"Money_DateTime"}, false, kDayChars}}));
    // Point changes, one row per change.
    t.push_back(makeTable("M_Integral",
                          {autoKey("id"), text("M_id", kCode), text("Date_Time", kCode), integer("Integral"),
                           text("Integral_bz", kRemark), text("U_Name", kName)},
                          {{{"M_id"}}, {{"Date_Time"}, false, kDayChars}}));
    // Gifts taken for points: the amount and the points spent, one row per goods.
    t.push_back(makeTable("ExchangeGoods",
                          {autoKey("id"), text("M_id", kCode), text("G_id", kCode), text("Date_Time", kCode),
                           decimal("Exchange_Amount"), integer("Exchange_Integral"),
                           text("Exchange_Bz", kRemark), text("U_Name", kName)},
                          {{{"M_id"}}, {{"Date_Time"}, false, kDayChars}}));
    // A sale list a counter keeps on the server while it rings up a member's goods, one per
    // member and operator, until the sale is saved or the list is cleared.
    t.push_back(makeTable("Consume_List",
                          {autoKey("id"), text("M_id", kCode), text("U_Name", kName), text("G_id", kCode),
                           money("Price"), withDefault(decimal("Rebate"), "1"), decimal("Amount"),
                           money("Member_Price"), money("Profit"), text("Date_Time", kCode)},
                          {{{"M_id", "U_Name"}}}));
    // The same for the gifts a member is about to take for his points.
    t.push_back(makeTable("Exchange_List",
                          {autoKey("id"), text("M_id", kCode), text("U_Name", kName), text("G_id", kCode),
                           decimal("Exchange_Amount"), integer("Exchange_Integral"), money("Cost_Price"),
                           text("Exchange_Bz", kRemark), text("Date_Time", kCode)},
                          {{{"M_id", "U_Name"}}}));
    // Reminders per member, indexed by M_id.
    t.push_back(makeTable("M_Remind",
                          {autoKey("id"), text("M_id", kCode), integer("Remind_Type"),
                           text("Remind_DateTime", kCode), text("Remind_bz", kName), memo("Remind_Content")},
                          {{{"M_id"}}}));
    // The unique index on U_Name makes an insert of a second operator with the same name fail.
    // Seed and demo operators therefore use distinct names.
    t.push_back(makeTable("Users",
                          {key(text("id", kCode)), text("U_Name", kName), text("U_Pass", kPassword),
                           text("C_ID", kCode), text("C_Name", kName)},
                          {{{"U_Name"}, true}}));
    // Rights per operator, one string per area. allRights and the demo operators write them as
    // runs of '1' and '0' of fixed lengths (14, 17, 9, 8, 10).
    t.push_back(makeTable("UserPopedom",
                          {text("u_id", kCode), text("M_Consume", kName), text("Member", kName),
                           text("Report", kName), text("Goods", kName), text("Sys_Setup", kName)},
                          {{{"u_id"}}}));
    // Branches. The seed writes the head shop under kHeadShopId, and the demo updates that same
    // row.
    t.push_back(makeTable("ChainSet", {key(text("ID", kCode)), text("Chain_Name", kName),
                                       text("Chain_TEL", kName), text("Chain_Address", 200)}));
    // A single row of shop settings with no key. Because addColumn declares columns NOT NULL with
    // their default, upgrading a database that lacks AutoCode gives its existing row -1 (on) and
    // AutoCodeLen 5.
    t.push_back(makeTable("Sys_Setup", {flag("Use_ID"),
                                        flag("Birthday"),
                                        flag("Everyday"),
                                        flag("BlurQuery"),
                                        flag("Only_Brush"),
                                        flag("Int_Consume"),
                                        flag("ModMoney"),
                                        flag("AddConsume"),
                                        flag("Clear_Member"),
                                        flag("Telephone"),
                                        flag("MinusStock"),
                                        flag("SMS_TX"),
                                        flag("IC"),
                                        flag("Show_Date"),
                                        integer("UpDay"),
                                        integer("Decimal_Digits"),
                                        integer("Integral"),
                                        integer("jckxz"),
                                        integer("IC_LX"),
                                        integer("IC_DK"),
                                        text("SelectTJ", kCode),
                                        text("IC_MM", 100),
                                        // New members get the next free all-digit card number.
                                        withDefault(flag("AutoCode"), "-1"),
                                        withDefault(integer("AutoCodeLen"), "5")}));
    // A single row of points rules, seeded by pointsRules. Integral_Mod defaults to 1.
    t.push_back(
        makeTable("Integral", {integer("Formula"), flag("UseIntegral"), money("Integral"),
                               withDefault(integer("Integral_Mod"), "1"), flag("Djq_jf"), flag("Diploid"),
                               text("DateTime1", kCode), text("DateTime2", kCode), flag("Multilayer"),
                               integer("Introducer"), integer("Rewards"), flag("UpdateGrade")}));
    // A single row of SMS settings and message templates, seeded by smsSettings.
    t.push_back(
        makeTable("SMS_SYS", {text("SMS_Name", kName), text("SMS_Pass", 100), integer("net"), flag("Auto_dl"),
                              flag("hysr"), memo("hysr_nr"), flag("hyxf"), memo("hyxf_nr"), flag("hyjf"),
                              memo("hyjf_nr"), flag("dhjf"), memo("dhjf_nr")}));
    // Sent messages, indexed by moment. Tel and the content are memo columns with no length limit.
    t.push_back(
        makeTable("SMS_Record",
                  {autoKey("id"), text("Date_Time", kCode), memo("Tel"), memo("nr"), text("M_Name", kName),
                   text("zt", kRemark), text("U_Name", kName), integer("sl"), text("bz", kName)},
                  {{{"Date_Time"}}}));
    // No key column. Rows are only ever indexed by moment.
    t.push_back(makeTable(
        "Tel_Record",
        {text("Date_Time", kCode), text("M_id", kCode), text("M_Name", kName), text("Tel_HM", kCode)},
        {{{"Date_Time"}}}));
    // The operation log that writeWorkLog appends to.
    t.push_back(makeTable("Log_Work",
                          {autoKey("id"), text("Log_Time", kCode), memo("Content"), text("U_Name", kName)},
                          {{{"Log_Time"}}}));
    // Keyed by OpenID, the same column Member carries.
    t.push_back(makeTable("WxUser", {key(text("OpenID", kCode)), text("NickName", 100),
                                     text("HeadImgUrl", kRemark), text("Sex", 10), text("City", kName),
                                     text("Province", kName), text("Subscribe_Time", kCode)}));
    // Keyed by AppID, one row per client application.
    t.push_back(makeTable("Client_Session", {key(text("AppID", 100)), text("U_Name", kName),
                                             text("Login_Time", kCode), text("Last_Seen", kCode)}));
    return t;
}

// ---- statements --------------------------------------------------------------------------------

std::string declaredType(const Column& c, Backend backend) {
    // SQLite accepts any type name and derives its affinity from it. CURRENCY, BOOLEAN and DECIMAL
    // are therefore kept as written there, and fieldTypeForDeclaredType reads them back.
    // PostgreSQL needs its own real types.
    const bool pg = backend == Backend::PostgreSQL;
    switch (c.kind) {
    case Kind::Text:
        return "VARCHAR(" + std::to_string(c.size) + ")";
    case Kind::Memo:
        return "TEXT";
    case Kind::Integer:
        return "INTEGER";
    // A flag keeps the -1 the client writes for true, as a SQL Server bit column reads it back.
    case Kind::Boolean:
        return pg ? "SMALLINT" : "BOOLEAN";
    case Kind::Currency:
        // Scale 4 is what fieldTypeForDeclaredType recognises as Currency when it reads NUMERIC
        // back. Plain DECIMAL or DOUBLE PRECISION reads as Float.
        return pg ? "NUMERIC(19,4)" : "CURRENCY";
    case Kind::Decimal:
        return pg ? "DOUBLE PRECISION" : "DECIMAL";
    case Kind::Binary:
        return pg ? "BYTEA" : "BLOB";
    case Kind::AutoKey:
        // BY DEFAULT still lets an insert give its own id. The type text includes PRIMARY KEY, so
        // columnDefinition adds nothing more.
        return pg ? "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                  : "INTEGER PRIMARY KEY AUTOINCREMENT";
    }
    // Each enumerator returns inside the switch. Only a Kind value outside the enumerators gets
    // here.
    throw SchemaError("unknown column kind of " + c.name);
}

// An explicit default wins. Otherwise text and memo get '' and every other kind 0, which lets
// every plain column be NOT NULL while inserts that name only a few columns, as the seed rows do,
// still succeed.
std::string defaultLiteral(const Column& c) {
    if (!c.defaultValue.empty()) return c.defaultValue;
    return (c.kind == Kind::Text || c.kind == Kind::Memo) ? "''" : "0";
}

// IF NOT EXISTS leaves an existing table untouched, including its columns. Bringing an old table
// up to date is left to upgradeStatements.
std::string createTable(const Table& t, Backend backend) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + t.name + " (";
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (i) sql += ", ";
        sql += columnDefinition(t.columns[i], backend);
    }
    return sql + ")";
}

// The index's last column may be indexed by its first characters only (Index::firstChars).
std::string indexedPart(const Index& ix, size_t i, Backend backend) {
    // Only the last column is cut. {State, Date_Time} with 10 gives "State,
    // substr(Date_Time,1,10)" on SQLite and "State, left(Date_Time,10)" on PostgreSQL.
    const bool leading = ix.firstChars > 0 && i + 1 == ix.columns.size();
    return leading ? leadingChars(ix.columns[i], std::to_string(ix.firstChars), backend) : ix.columns[i];
}

std::string createIndex(const Table& t, const Index& ix, Backend backend) {
    // unique and IF NOT EXISTS are joined in, so running the same statement twice does nothing the
    // second time.
    std::string sql = std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
                      ix.name + " ON " + t.name + " (";
    for (size_t i = 0; i < ix.columns.size(); ++i)
        sql += (i ? ", " : "") + indexedPart(ix, i, backend);
    return sql + ")";
}

// Only PostgreSQL gets IF NOT EXISTS, since SQLite's ADD COLUMN has no such clause. The NOT NULL
// DEFAULT from columnDefinition fills existing rows with the default.
std::string addColumn(const Table& t, const Column& c, Backend backend) {
    return "ALTER TABLE " + t.name + " ADD COLUMN " +
           (backend == Backend::PostgreSQL ? "IF NOT EXISTS " : "") + columnDefinition(c, backend);
}

// SQLite cannot add a key column to a table, so the table is built anew and its rows copied;
// columns the definitions do not know are left behind with the old table.
std::vector<std::string> rebuildTable(const Table& t, const std::set<std::string>& existingColumns) {
    // existingColumns holds lower-cased names. kept lists, in definition order and spelled as
    // defined, the defined columns the old table already has, so the copy moves only those.
    // Columns new to the table take their defaults, and an auto key is numbered afresh. The rename
    // must come first so the new table can take the original name.
    const std::string old = t.name + "_before_upgrade";
    std::string kept;
    for (const auto& c : t.columns)
        if (existingColumns.count(lower(c.name))) kept += (kept.empty() ? "" : ", ") + c.name;
    return {"ALTER TABLE " + t.name + " RENAME TO " + old, createTable(t, Backend::SQLite),
            "INSERT INTO " + t.name + " (" + kept + ") SELECT " + kept + " FROM " + old, "DROP TABLE " + old};
}

// ---- rows --------------------------------------------------------------------------------------

// "12.34" from 1234 hundredths, without going through floating point.
std::string fixed2(long long hundredths) {
    // Works on the absolute value and puts the sign in front. -1205 gives "-12.05" and 7 gives
    // "0.07", because the cents are always written as two digits.
    const bool negative = hundredths < 0;
    const long long v = negative ? -hundredths : hundredths;
    const int cents = int(v % 100);
    std::string out(negative ? "-" : "");
    out += std::to_string(v / 100);
    out += '.';
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
    return out;
}

// One insert; every column is checked against the definitions so a misspelt seed fails loudly.
class Row {
public:
    // Holds a pointer into the cached definitions from tables(), which live for the whole program.
    explicit Row(std::string_view table) : table_(findTable(table)) {
        if (!table_) throw SchemaError("seed row for unknown table " + std::string(table));
    }
    // Texts go through quoted. Numbers, fixed values and flags are written bare.
    Row& text(std::string_view column, std::string_view value) { return add(column, quoted(value)); }
    Row& number(std::string_view column, long long value) { return add(column, std::to_string(value)); }
    // Money and rates given in hundredths.
    Row& fixed(std::string_view column, long long hundredths) { return add(column, fixed2(hundredths)); }
    // True is stored as -1, the same value the flag defaults use.
    Row& flag(std::string_view column, bool on) { return add(column, on ? "-1" : "0"); }
    std::string sql() const {
        return "INSERT INTO " + table_->name + " (" + columns_ + ") VALUES (" + values_ + ")";
    }

private:
    // The column is written as spelled in the definitions (c->name), not as the caller spelt it.
    // Columns and values are appended in call order, so the two lists always line up.
    Row& add(std::string_view column, const std::string& literal) {
        const Column* c = table_->findColumn(column);
        if (!c)
            throw SchemaError("seed value for unknown column " + table_->name + "." + std::string(column));
        const char* sep = columns_.empty() ? "" : ", ";
        columns_ += sep + c->name;
        values_ += sep + literal;
        return *this;
    }
    const Table* table_;
    std::string columns_;
    std::string values_;
};

constexpr std::string_view kHeadShopId = "01";
constexpr std::string_view kHeadShop = "总店";
constexpr std::string_view kDefaultLevel = "普通会员";
// fixed2 writes it as "99999999.99".
constexpr long long kOpenBand = 9999999999; // hundredths: a band no member outgrows

// u_id is kHeadShopId, the id of the seeded admin user, so admin gets a '1' in every position of
// every area.
std::string allRights() {
    return Row("UserPopedom")
        .text("u_id", kHeadShopId)
        .text("M_Consume", std::string(14, '1'))
        .text("Member", std::string(17, '1'))
        .text("Report", std::string(9, '1'))
        .text("Goods", std::string(8, '1'))
        .text("Sys_Setup", std::string(10, '1'))
        .sql();
}

// Columns not named here, such as AutoCode and AutoCodeLen, take their definition defaults (-1 and
// 5).
std::string shopSettings() {
    return Row("Sys_Setup")
        .flag("Use_ID", false)
        .flag("Birthday", true)
        .number("UpDay", 3)
        .flag("Everyday", false)
        .flag("BlurQuery", true)
        .flag("Only_Brush", false)
        .flag("Int_Consume", true)
        .flag("ModMoney", false)
        .number("Decimal_Digits", 2)
        .flag("AddConsume", false)
        .flag("Clear_Member", false)
        .flag("Telephone", false)
        .number("Integral", 100)
        .flag("MinusStock", true)
        .text("SelectTJ", "11110000")
        .flag("SMS_TX", true)
        .flag("IC", false)
        .number("IC_LX", 0)
        .number("IC_DK", 0)
        .text("IC_MM", "")
        .number("jckxz", 0)
        .flag("Show_Date", false)
        .sql();
}

// Integral is a money column: fixed 100 is written "1.00".
std::string pointsRules() {
    return Row("Integral")
        .number("Formula", 1)
        .flag("UseIntegral", true)
        .fixed("Integral", 100)
        .number("Integral_Mod", 1)
        .flag("Djq_jf", false)
        .flag("Diploid", false)
        .text("DateTime1", "")
        .text("DateTime2", "")
        .flag("Multilayer", false)
        .number("Introducer", 0)
        .number("Rewards", 0)
        .flag("UpdateGrade", false)
        .sql();
}

// The templates carry placeholders in angle brackets. Every message kind starts switched off, with
// empty login fields.
std::string smsSettings() {
    return Row("SMS_SYS")
        .text("SMS_Name", "")
        .text("SMS_Pass", "")
        .number("net", 0)
        .flag("Auto_dl", false)
        .flag("hysr", false)
        .text("hysr_nr", "尊敬的<会员姓名>，祝您生日快乐！感谢您一直以来的支持，欢迎随时光临。")
        .flag("hyxf", false)
        .text("hyxf_nr", "尊敬的<会员姓名>，您本次消费<消费金额>元，获得积分<本次积分>分，"
                         "卡内余额<卡内余额>元，当前积分<当前积分>分。")
        .flag("hyjf", false)
        .text("hyjf_nr",
              "尊敬的<会员姓名>，您已成功充值<交费金额>元，赠送<赠送金额>元，卡内余额<卡内余额>元。")
        .flag("dhjf", false)
        .text("dhjf_nr", "尊敬的<会员姓名>，您本次兑换使用积分<兑换积分>分，当前积分<当前积分>分。")
        .sql();
}

// ---- the demo shop -----------------------------------------------------------------------------

struct DemoLevel {
    // One demo level. from and to bound the accumulated consumption that places a member in it.
    const char* id;
    const char* name;
    int rate;           // hundredths
    long long from, to; // accumulated consumption band, hundredths
};
// The bands meet with no gap: each from is the previous to plus one hundredth (99999 and 100000
// are "999.99" and "1000.00"). The first entry has the seeded default level's id and name, so
// addCardTypes updates that row instead of inserting it.
constexpr std::array<DemoLevel, 4> kLevels{{{"01", "普通会员", 100, 0, 99999},
                                            {"02", "银卡会员", 95, 100000, 499999},
                                            {"03", "金卡会员", 90, 500000, 1999999},
                                            {"04", "钻石会员", 85, 2000000, kOpenBand}}};

// Returns the first band that holds consumption and falls back to the first level outside all
// bands, such as for a negative value. 1500000 (15000.00) lands in "03", whose band is
// 500000..1999999.
const DemoLevel& levelFor(long long consumption) {
    for (const auto& l : kLevels)
        if (consumption >= l.from && consumption <= l.to) return l;
    return kLevels.front();
}

// The seeded level "01" has the open band as its upper bound. Its C_Down is lowered to 99999
// ("999.99") so that the demo bands do not overlap it.
void addCardTypes(std::vector<std::string>& out) {
    out.push_back("UPDATE Rebate_Card SET C_Down=" + fixed2(kLevels[0].to) +
                  " WHERE id=" + quoted(kLevels[0].id));
    for (size_t i = 1; i < kLevels.size(); ++i) {
        const auto& l = kLevels[i];
        out.push_back(Row("Rebate_Card")
                          .text("id", l.id)
                          .text("C_R_Name", l.name)
                          .fixed("C_Rebate", l.rate)
                          .fixed("C_Up", l.from)
                          .fixed("C_Down", l.to)
                          .fixed("jfje", 100)
                          .sql());
    }
    // C_Percent 110 is written "1.10", the factor the row's own C_Bz text describes.
    out.push_back(Row("Bank_Card")
                      .text("id", "01")
                      .text("C_B_Name", "储值优惠卡")
                      .number("C_Class", 1)
                      .fixed("C_Percent", 110)
                      .fixed("C_Add", 0)
                      .fixed("C_Encouragement", 0)
                      .text("C_Bz", "实际存入卡内金额=交费金额*1.10")
                      .sql());
    // C_Add 20000 and C_Encouragement 2000 are written "200.00" and "20.00", matching the row's
    // C_Bz text.
    out.push_back(Row("Bank_Card")
                      .text("id", "02")
                      .text("C_B_Name", "消费返现卡")
                      .number("C_Class", 2)
                      .fixed("C_Percent", 100)
                      .fixed("C_Add", 20000)
                      .fixed("C_Encouragement", 2000)
                      .text("C_Bz", "单次消费满200.00元,向卡内存入20.00元")
                      .sql());
    // C_Expenditure 98000 is written "980.00" for 10 uses.
    out.push_back(Row("Degree_Card")
                      .text("id", "01")
                      .text("C_D_Name", "面部护理10次卡")
                      .fixed("C_Expenditure", 98000)
                      .number("C_Degree", 10)
                      .text("C_Bz", "交费980.00元，可使用10次")
                      .sql());
    out.push_back(Row("Degree_Card")
                      .text("id", "02")
                      .text("C_D_Name", "足疗20次卡")
                      .fixed("C_Expenditure", 120000)
                      .number("C_Degree", 20)
                      .text("C_Bz", "交费1200.00元，可使用20次")
                      .sql());
}

struct DemoGoods {
    const char* sort;
    const char* name;
    const char* unit;
    int purchase, sale, cost; // hundredths
    int stock;
    // The same value is written to Goods.Stock_State. addGoods gives a barcode only to kind 0 and
    // timed fields only to kind 2.
    int kind; // Stock_State: 0 stock, 1 service, 2 timed
};

// The 1-based position of each entry becomes its G_id through fiveDigits, and addGoods picks
// special, bonus and gift goods by that position.
constexpr std::array<DemoGoods, 30> kGoods{{
    {"护肤品", "玻尿酸补水面膜", "盒", 4500, 9800, 4500, 60, 0},
    {"护肤品", "氨基酸洁面乳", "支", 3200, 6800, 3200, 45, 0},
    {"护肤品", "保湿爽肤水", "瓶", 5500, 12800, 5500, 30, 0},
    {"护肤品", "修护精华液", "瓶", 12000, 29800, 12000, 18, 0},
    {"护肤品", "水润保湿乳液", "瓶", 6000, 13800, 6000, 25, 0},
    {"护肤品", "防晒隔离霜", "支", 4800, 9900, 4800, 40, 0},
    {"护肤品", "眼部紧致眼霜", "支", 9000, 19800, 9000, 12, 0},
    {"彩妆", "丝绒哑光口红", "支", 3500, 8900, 3500, 50, 0},
    {"彩妆", "轻薄粉底液", "瓶", 6800, 15800, 6800, 20, 0},
    {"彩妆", "防水睫毛膏", "支", 2800, 6900, 2800, 35, 0},
    {"彩妆", "自然眉笔", "支", 900, 2900, 900, 80, 0},
    {"美容服务", "深层清洁面部护理", "次", 0, 16800, 3000, 0, 1},
    {"美容服务", "补水焕颜护理", "次", 0, 19800, 3500, 0, 1},
    {"美容服务", "肩颈舒缓按摩", "次", 0, 12800, 2000, 0, 1},
    {"美容服务", "中药足疗", "次", 0, 8800, 1500, 0, 1},
    {"美容服务", "精油全身SPA", "次", 0, 39800, 6000, 0, 1},
    {"美容服务", "美甲护理", "次", 0, 6800, 1000, 0, 1},
    {"美容服务", "足浴包间", "小时", 0, 6000, 0, 0, 2},
    {"饮料", "矿泉水550ml", "瓶", 80, 200, 80, 240, 0},
    {"饮料", "鲜榨橙汁", "杯", 600, 1500, 600, 0, 1},
    {"饮料", "玫瑰花茶", "壶", 800, 2800, 800, 0, 1},
    {"饮料", "无糖苏打水", "瓶", 250, 500, 250, 120, 0},
    {"零食", "坚果礼盒", "盒", 6800, 12800, 6800, 15, 0},
    {"零食", "手工曲奇饼干", "袋", 1200, 2500, 1200, 40, 0},
    {"零食", "黑巧克力", "盒", 1800, 3900, 1800, 30, 0},
    {"日用品", "纯棉洗脸巾", "包", 900, 1990, 900, 70, 0},
    {"日用品", "香薰蜡烛", "个", 2500, 5900, 2500, 22, 0},
    {"日用品", "化妆棉", "盒", 600, 1500, 600, 90, 0},
    {"日用品", "护手霜", "支", 1500, 3500, 1500, 55, 0},
    {"日用品", "旅行洗护套装", "套", 3900, 7900, 3900, 16, 0},
}};

// A 13-digit EAN barcode under the shop's own prefix, with its check digit.
std::string barcode(int item) {
    // The nine-digit prefix and the item number padded to three digits make 12 digits. Digits at
    // even positions weigh 1 and those at odd positions weigh 3, and the check digit is (10 - sum
    // % 10) % 10. A sum of 87 gives 3, and a sum of 90 gives 0 because the outer modulo turns 10
    // into 0.
    std::string number = std::to_string(item);
    std::string code = "692000001" + std::string(3 - number.size(), '0') + number;
    int sum = 0;
    for (size_t i = 0; i < code.size(); ++i)
        sum += (code[i] - '0') * (i % 2 ? 3 : 1);
    return code + char('0' + (10 - sum % 10) % 10);
}

std::string fiveDigits(int n) {
    // Pads to five characters: 7 gives "00007". The min keeps the padding count from going
    // negative, so a longer number is returned whole.
    std::string s = std::to_string(n);
    return std::string(5 - std::min<size_t>(5, s.size()), '0') + s;
}

// The sets make each sort and unit insert only once, in order of first appearance, since those
// tables are keyed by the text.
void addGoods(std::vector<std::string>& out) {
    std::set<std::string> sorts, units;
    for (const auto& g : kGoods) {
        if (sorts.insert(g.sort).second) out.push_back(Row("Goods_Sort").text("G_Sort", g.sort).sql());
        if (units.insert(g.unit).second) out.push_back(Row("Goods_Unit").text("G_Unit", g.unit).sql());
    }
    for (size_t i = 0; i < kGoods.size(); ++i) {
        const auto& g = kGoods[i];
        const int n = int(i) + 1;
        // Positions are 1-based. Item 1 sells at 9800, so its offer price is 9800 * 8 / 10 = 7840,
        // written "78.40". Integer division drops any fraction of a hundredth.
        const bool special = n == 1 || n == 8 || n == 23; // on special offer
        const bool bonusPoints = n == 4 || n == 16;       // extra points per unit
        // A gift costs as many points as its sale price in hundredths: item 19 sells at 200, so it
        // costs 200 points. Only item 19 also gets Xzsl 10.
        const bool gift = n == 19 || n == 26 || n == 28;  // exchangeable for points
        // Timed goods (kind 2) get their sale price in Jssp_Je and their unit in S_G_Unit. All
        // other goods get 0 and an empty text.
        const bool timed = g.kind == 2;
        Row r("Goods");
        r.text("G_id", fiveDigits(n))
            .text("G_Sort", g.sort)
            .text("G_Name", g.name)
            .text("G_Shorthand", "")
            .text("G_Unit", g.unit)
            .text("G_Bz", "")
            .text("G_TM", g.kind == 0 ? barcode(n) : "")
            .flag("G_State", true)
            .number("Stock_State", g.kind)
            .fixed("P_Price", g.purchase)
            .fixed("S_Price", g.sale)
            .fixed("S_Rebate", 100)
            .fixed("Cost_Price", g.cost)
            .number("S_Amount", g.stock)
            .flag("Price_State", special)
            .fixed("Special_offer", special ? g.sale * 8 / 10 : 0)
            .text("Date_Time1", special ? "2024-01-01" : "")
            .text("Date_Time2", special ? "2099-12-31" : "")
            .flag("Special_Goods", bonusPoints)
            .number("G_Integral", bonusPoints ? 20 : 0)
            .flag("Exchange_State", gift)
            .number("E_Integral", gift ? g.sale : 0)
            .number("Xzzt", 0)
            .number("Xzsl", n == 19 ? 10 : 0)
            .number("Jssp_Zt", 0)
            .fixed("Jssp_Je", timed ? g.sale : 0)
            .text("S_G_Unit", timed ? g.unit : "");
        // Stocked goods get an EAN barcode in G_TM. Services and timed goods leave it empty.
        out.push_back(r.sql());
    }
    // Level prices: the serum has a fixed price for gold and diamond members, the SPA a deeper discount.
    struct LevelPrice {
        const char* id;
        int goods;
        const char* level;
        int mode, rate, price;
    };
    // Goods 4 gets mode 1 with a price: 25800 is written "258.00", at rate 1.00. Goods 16 gets
    // mode 0 with rate 80 or 70 ("0.80", "0.70") and price 0.
    constexpr std::array<LevelPrice, 4> prices{{{"01", 4, "金卡会员", 1, 100, 25800},
                                                {"02", 4, "钻石会员", 1, 100, 23800},
                                                {"03", 16, "金卡会员", 0, 80, 0},
                                                {"04", 16, "钻石会员", 0, 70, 0}}};
    for (const auto& p : prices)
        out.push_back(Row("Grade_Rebate")
                          .text("id", p.id)
                          .text("G_ID", fiveDigits(p.goods))
                          .text("C_R_Name", p.level)
                          .fixed("DJ_Rebate", p.rate)
                          .fixed("DJ_Price", p.price)
                          .number("DJ_ZT", p.mode)
                          .sql());
}

struct DemoBranch {
    const char* id;
    const char* name;
    const char* tel;
    const char* address;
};
// The first branch has the id of the seeded ChainSet row, so addBranchesAndOperators updates it
// rather than inserting a duplicate key.
constexpr std::array<DemoBranch, 3> kBranches{
    {{"01", "总店", "0571-88012345", "杭州市西湖区文三路188号"},
     {"02", "东城分店", "0571-86023456", "杭州市江干区凯旋路66号"},
     {"03", "西城分店", "0571-85034567", "杭州市西湖区古墩路520号"}}};

void addBranchesAndOperators(std::vector<std::string>& out) {
    // Only the phone and address change. The seeded head shop name stays as it is.
    out.push_back("UPDATE ChainSet SET Chain_TEL=" + quoted(kBranches[0].tel) +
                  ", Chain_Address=" + quoted(kBranches[0].address) + " WHERE ID=" + quoted(kBranches[0].id));
    for (size_t i = 1; i < kBranches.size(); ++i)
        out.push_back(Row("ChainSet")
                          .text("ID", kBranches[i].id)
                          .text("Chain_Name", kBranches[i].name)
                          .text("Chain_TEL", kBranches[i].tel)
                          .text("Chain_Address", kBranches[i].address)
                          .sql());
    struct Operator {
        const char* id;
        const char* name;
        // An index into kBranches, which gives both the operator's C_ID and C_Name.
        size_t branch;
        const char *consume, *member, *report, *goods, *settings;
    };
    // Ids start at "02" because "01" is the seeded admin. The rights strings have the same lengths
    // as allRights. The names differ from each other and from admin, as the unique U_Name index
    // requires.
    constexpr std::array<Operator, 3> ops{{
        {"02", "张敏", 0, "11111111111111", "11111111111111111", "111111111", "11111111", "1111111111"},
        {"03", "刘芳", 1, "11110111111111", "11110001111100000", "100000000", "10000000", "0000000000"},
        {"04", "陈刚", 2, "11110111111111", "11110001111100000", "100000000", "10000000", "0000000000"},
    }};
    for (const auto& o : ops) {
        out.push_back(Row("Users")
                          .text("id", o.id)
                          .text("U_Name", o.name)
                          .text("U_Pass", "")
                          .text("C_ID", kBranches[o.branch].id)
                          .text("C_Name", kBranches[o.branch].name)
                          .sql());
        out.push_back(Row("UserPopedom")
                          .text("u_id", o.id)
                          .text("M_Consume", o.consume)
                          .text("Member", o.member)
                          .text("Report", o.report)
                          .text("Goods", o.goods)
                          .text("Sys_Setup", o.settings)
                          .sql());
    }
}

struct DemoPerson {
    const char* name;
    bool male;
};
// Forty people. Position k becomes card fiveDigits(k + 1), so the cards run from 00001 to 00040.
constexpr std::array<DemoPerson, 40> kMembers{{
    {"王芳", false}, {"李静", false},   {"张伟", true},    {"刘洋", true},    {"陈晓燕", false},
    {"杨敏", false}, {"赵磊", true},    {"黄丽", false},   {"周杰", true},    {"吴婷", false},
    {"徐明", true},  {"孙悦", false},   {"胡军", true},    {"朱琳", false},   {"高峰", true},
    {"林雪", false}, {"何平", true},    {"郭佳怡", false}, {"马超", true},    {"罗娟", false},
    {"梁晨", true},  {"宋涛", true},    {"郑爽", false},   {"谢婉清", false}, {"韩冰", false},
    {"唐宁", false}, {"冯刚", true},    {"于洁", false},   {"董浩", true},    {"萧然", true},
    {"程颖", false}, {"曹阳", true},    {"袁媛", false},   {"邓超", true},    {"许晴", false},
    {"傅强", true},  {"沈梦琪", false}, {"曾丽华", false}, {"彭飞", true},    {"吕薇", false},
}};

std::string twoDigits(int n) {
    // Pads a number below 10 with one zero: 3 gives "03".
    std::string s(n < 10 ? "0" : "");
    s += std::to_string(n);
    return s;
}

std::string demoPhone(int i) {
    constexpr std::array<const char*, 8> prefixes{"138", "139", "135", "136", "158", "186", "187", "150"};
    // The tail is the product modulo 10^8, so it has at most eight digits. It is left-padded with
    // zeros to exactly eight, and a three-digit prefix chosen by i mod 8 goes in front, giving 11
    // digits.
    const long long tail = (static_cast<long long>(i) + 1) * 27644437 % 100000000;
    std::string digits = std::to_string(tail);
    return prefixes[size_t(i) % prefixes.size()] + std::string(8 - digits.size(), '0') + digits;
}

// An 18-character resident identity number with its ISO 7064 check character.
std::string demoIdentity(int i, int birthMonth, int birthDay) {
    // Six digits, a four-digit year (1970 + i % 30, so 1970..1999), the month, the day and a
    // sequence of 100 + i * 7 % 900 (always three digits) make the 17 digits the weights cover.
    std::string id = "330106" + std::to_string(1970 + i % 30) + twoDigits(birthMonth) + twoDigits(birthDay) +
                     std::to_string(100 + i * 7 % 900);
    constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (size_t k = 0; k < 17; ++k)
        sum += (id[k] - '0') * weights[k];
    // The weighted sum modulo 11 indexes the eleven-character string, so the check character is
    // either a digit or X.
    return id + "10X98765432"[sum % 11];
}

// Every field is derived from the position i, so the demo is the same on every run.
void addMembers(std::vector<std::string>& out) {
    constexpr std::array<const char*, 6> streets{"文三路", "教工路", "莫干山路",
                                                 "凤起路", "解放路", "天目山路"};
    constexpr std::array<const char*, 4> staff{"小周", "小吴", "小郑", "小王"};
    for (size_t k = 0; k < kMembers.size(); ++k) {
        const int i = int(k);
        const auto& p = kMembers[k];
        // month stays within 1..12 and day within 1..28, so each month-day pair exists in every
        // month.
        const int month = (i * 5) % 12 + 1;
        const int day = (i * 7) % 28 + 1;
        // Stays within 0..2599999 hundredths. For i = 1 it is 791923 ("7919.23"), which levelFor
        // places in "03", and the member gets 791923 / 100 = 7919 points.
        const long long consumption = (static_cast<long long>(i) * 791923) % 2600000;
        const auto& level = levelFor(consumption);
        // A multiple of 3 takes the first stored-value type even where i % 7 == 1 also holds. Only
        // members with a type get a balance in M_Money.
        const char* storedValue = i % 3 == 0 ? "储值优惠卡" : (i % 7 == 1 ? "消费返现卡" : "");
        // The face-care card wins when both tests hold. Only members with a count card get i % 10
        // + 1 uses.
        const char* countCard = i % 5 == 2 ? "面部护理10次卡" : (i % 9 == 4 ? "足疗20次卡" : "");
        const auto& branch = kBranches[size_t(i) % kBranches.size()];
        const bool hasId = i % 4 == 0;
        out.push_back(Row("Member")
                          .text("M_id", fiveDigits(i + 1))
                          .text("Use_ID", "")
                          .text("M_Name", p.name)
                          .text("M_Shorthand", "")
                          .text("M_Sex", p.male ? "男" : "女")
                          .text("M_Birthday", twoDigits(month) + "-" + twoDigits(day))
                          .number("BirState", i % 6 == 5 ? 1 : 0)
                          .text("M_Tel", demoPhone(i))
                          .text("M_Address", "杭州市" + std::string(streets[size_t(i) % streets.size()]) +
                                                 std::to_string(10 + i * 13 % 300) + "号")
                          .text("M_Credentials", hasId ? demoIdentity(i, month, day) : "")
                          .text("M_Bz", i % 10 == 3 ? "敏感肌，护理时用温和产品" : "")
                          .text("Add_Data", "2023-" + twoDigits(i % 12 + 1) + "-" + twoDigits(i % 27 + 1))
                          .text("End_Data", i % 8 == 6 ? "2026-12-31" : "")
                          .text("C_R_Name", level.name)
                          .text("C_B_Name", storedValue)
                          .text("C_D_Name", countCard)
                          .fixed("M_Money", *storedValue ? (static_cast<long long>(i) * 35713) % 300000 : 0)
                          .fixed("Remain_Money", 0)
                          .fixed("M_Consume", consumption)
                          .number("M_Integral", consumption / 100)
                          .number("M_Degree", *countCard ? i % 10 + 1 : 0)
                          .text("M_Pass", "")
                          .flag("AutoUp", i % 11 != 10)
                          .number("M_State", i == 37 ? 1 : 0)
                          .text("M_Introducer", i % 6 == 4 ? fiveDigits(i - 3) : "")
                          .text("ygmc", staff[size_t(i) % staff.size()])
                          .text("C_Name", branch.name)
                          .text("Chain_IC", branch.id)
                          .text("EndConsume", consumption ? "2024-" + twoDigits(i % 12 + 1) + "-15" : "")
                          .text("OpenID", "")
                          .text("NickName", "")
                          .text("SrSMS_ZT", "")
                          .sql());
    }
    // A family shares the cards of its main member.
    struct SubCard {
        int member;
        const char* card;
    };
    // member is the 1-based card number passed through fiveDigits. The sub-card numbers start with
    // 1 and are not rows of Member.
    constexpr std::array<SubCard, 4> subCards{{{1, "10001"}, {1, "10002"}, {7, "10007"}, {16, "10016"}}};
    for (const auto& s : subCards)
        out.push_back(Row("Child_Member")
                          .text("M_ID", fiveDigits(s.member))
                          .text("C_M_ID", s.card)
                          .text("Add_Data", "2023-06-01")
                          .sql());
}

// ---- declared types ----------------------------------------------------------------------------

std::string collapseSpaces(std::string_view s) {
    // Each run of whitespace becomes one space, and leading and trailing whitespace is dropped: "
    // numeric ( 19 , 4 ) " becomes "numeric ( 19 , 4 )".
    std::string out;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// "VARCHAR(50)" → base "VARCHAR", arguments {50}.
std::pair<std::string, std::vector<int>> splitType(std::string_view declared) {
    // "numeric(19, 4)" gives base "NUMERIC" and arguments {19, 4}. Without a ')' the rest of the
    // text is read as arguments. An argument that does not start with a digit counts as 0, so
    // "VARCHAR(MAX)" gives {0}, which fieldTypeForDeclaredType reads as Memo.
    const std::string d = upper(collapseSpaces(declared));
    const auto open = d.find('(');
    if (open == std::string::npos) return {d, {}};
    // Collapsing again drops the space in "VARCHAR (50)" before the parenthesis.
    std::string base = collapseSpaces(d.substr(0, open));
    std::vector<int> args;
    const auto close = d.find(')', open);
    std::string inner = d.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    size_t pos = 0;
    // The <= lets the empty part after a trailing comma still push a 0.
    while (pos <= inner.size()) {
        const auto comma = inner.find(',', pos);
        const std::string part =
            collapseSpaces(inner.substr(pos, comma == std::string::npos ? comma : comma - pos));
        args.push_back(part.empty() || !std::isdigit(static_cast<unsigned char>(part[0])) ? 0
                                                                                          : std::stoi(part));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return {base, args};
}

bool oneOf(const std::string& s, std::initializer_list<std::string_view> names) {
    // An exact match. Callers pass the upper-cased base, so the lists are written in upper case.
    return std::find(names.begin(), names.end(), s) != names.end();
}

bool contains(const std::string& s, std::string_view part) {
    return s.find(part) != std::string::npos;
}

} // namespace

// ---- public ------------------------------------------------------------------------------------

const Column* Table::findColumn(std::string_view column) const {
    // Case-insensitive. The first column with that name wins, and nullptr means the table has
    // none.
    for (const auto& c : columns)
        if (sameName(c.name, column)) return &c;
    return nullptr;
}

const Column* Table::keyColumn() const {
    // The first column marked key, or nullptr for tables without one such as Sys_Setup and
    // Child_Member.
    for (const auto& c : columns)
        if (c.key) return &c;
    return nullptr;
}

const std::vector<Table>& tables() {
    // Built on the first call and kept for the program's life, so the pointers from findTable and
    // findColumn never dangle. The language makes this initialisation thread-safe, and a
    // SchemaError thrown while building leaves it to be tried again on the next call.
    static const std::vector<Table> all = defineTables();
    return all;
}

const Table* findTable(std::string_view name) {
    for (const auto& t : tables())
        if (sameName(t.name, name)) return &t;
    return nullptr;
}

std::string leadingChars(std::string_view text, std::string_view count, Backend backend) {
    const std::string t(text), n(count);
    // count is spliced in as text: ("Date_Time", "10") gives left(Date_Time,10) on PostgreSQL and
    // substr(Date_Time,1,10) on SQLite.
    return backend == Backend::PostgreSQL ? "left(" + t + "," + n + ")" : "substr(" + t + ",1," + n + ")";
}

std::string columnDefinition(const Column& column, Backend backend) {
    // The order of the checks matters. An auto key's type already holds its key clause, a key gets
    // no default, and a binary column stays nullable. Everything else is NOT NULL with a default.
    // withDefault(flag("G_State"), "-1") on SQLite gives "G_State BOOLEAN NOT NULL DEFAULT -1".
    std::string def = column.name + " " + declaredType(column, backend);
    if (column.kind == Kind::AutoKey) return def;
    if (column.key) return def + " NOT NULL PRIMARY KEY";
    if (column.kind == Kind::Binary) return def;
    return def + " NOT NULL DEFAULT " + defaultLiteral(column);
}

std::vector<std::string> createStatements(Backend backend) {
    std::vector<std::string> out;
    // All tables are created before any index, so each index's table already exists.
    for (const auto& t : tables())
        out.push_back(createTable(t, backend));
    for (const auto& t : tables())
        for (const auto& ix : t.indexes)
            out.push_back(createIndex(t, ix, backend));
    return out;
}

std::vector<std::string> upgradeStatements(Backend backend, const ExistingSchema& existing) {
    std::vector<std::string> out;
    std::set<std::string> rebuilt;
    for (const auto& t : tables()) {
        // existing is keyed by lower-cased table and column names, matching how lower builds the
        // keys here.
        const auto found = existing.columnsByTable.find(lower(t.name));
        if (found == existing.columnsByTable.end()) {
            // A missing table is created whole. Its indexes are left to the index pass below,
            // which finds them absent from existing.indexes.
            out.push_back(createTable(t, backend));
            continue;
        }
        std::vector<const Column*> missing;
        for (const auto& c : t.columns)
            if (!found->second.count(lower(c.name))) missing.push_back(&c);
        // On PostgreSQL a missing key column takes the ADD COLUMN path like any other column. Only
        // SQLite rebuilds.
        const bool keyMissing =
            std::any_of(missing.begin(), missing.end(), [](const Column* c) { return c->key; });
        if (keyMissing && backend == Backend::SQLite) {
            for (auto& s : rebuildTable(t, found->second))
                out.push_back(std::move(s));
            // Recorded so the index pass recreates every index of this table, since the table
            // built anew starts without indexes.
            rebuilt.insert(t.name);
            continue;
        }
        for (const Column* c : missing)
            out.push_back(addColumn(t, *c, backend));
    }
    for (const auto& t : tables())
        for (const auto& ix : t.indexes)
            if (rebuilt.count(t.name) || !existing.indexes.count(ix.name))
                out.push_back(createIndex(t, ix, backend));
    return out;
}

std::vector<std::string> seedStatements(Backend) {
    // The backend is not used, so both engines get the same rows. Unnamed columns take their
    // definition defaults. The admin user has an empty password, and the walk-in customer is the
    // member row kWalkInCardNumber, filed under the default level and the head shop.
    return {
        Row("Users")
            .text("id", kHeadShopId)
            .text("U_Name", "admin")
            .text("U_Pass", "")
            .text("C_ID", kHeadShopId)
            .text("C_Name", kHeadShop)
            .sql(),
        allRights(),
        Row("ChainSet").text("ID", kHeadShopId).text("Chain_Name", kHeadShop).sql(),
        Row("Rebate_Card")
            .text("id", kHeadShopId)
            .text("C_R_Name", kDefaultLevel)
            .fixed("C_Rebate", 100)
            .fixed("C_Up", 0)
            .fixed("C_Down", kOpenBand)
            .fixed("jfje", 100)
            .sql(),
        Row("Member")
            .text("M_id", kWalkInCardNumber)
            .text("M_Name", "普通客户")
            .text("C_R_Name", kDefaultLevel)
            .text("Add_Data", "2000-01-01")
            .number("M_State", 0)
            .text("C_Name", kHeadShop)
            .text("Chain_IC", kHeadShopId)
            .sql(),
        shopSettings(),
        pointsRules(),
        smsSettings(),
    };
}

std::vector<std::string> demoStatements(Backend) {
    // Must run after seedStatements: addCardTypes and addBranchesAndOperators update the seeded
    // level and branch rows "01", and the levels, branches and operators keep the names the
    // members refer to. The Goods rows are added before the insert-select below reads them.
    std::vector<std::string> out;
    addCardTypes(out);
    addGoods(out);
    // The demo stock was bought in: one opening movement per stocked goods, so that the stock of
    // every goods equals the sum of its movements from the start.
    out.push_back(
        "insert into StockChange(State,StateBz,Date_Time,G_id,Price,Amount_IN,Amount_OUT,U_Name,C_Name) "
        "select 0," +
        quoted("期初建帐") + "," + quoted("2026-01-01 09:00:00") + ",G_id,P_Price,S_Amount,0," +
        quoted("admin") + "," + quoted("总店") + " from Goods where Stock_State=0 and S_Amount<>0");
    // The select skips services and timed goods (Stock_State other than 0) and goods with zero
    // stock, so only stocked goods with a quantity get an opening movement.
    addBranchesAndOperators(out);
    addMembers(out);
    return out;
}

FieldTypeInfo fieldTypeForDeclaredType(std::string_view declared) {
    // The order of tests matters. The named lists come before the substring rules, so "BIGINT" is
    // LargeInt before the rule for "INT" could make it Integer.
    const auto [base, args] = splitType(declared);
    const int size = args.empty() ? 0 : args.front();
    // A size of 0, either absent or not a number, turns a character type into Memo. "CHARACTER
    // VARYING(50)" gives String of 50.
    if (oneOf(base, {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "CHARACTER VARYING", "CHARACTER", "BPCHAR",
                     "VARCHAR2"}))
        return size > 0 ? FieldTypeInfo{FieldType::String, size} : FieldTypeInfo{FieldType::Memo, 0};
    if (oneOf(base, {"TEXT", "NTEXT", "CLOB", "MEMO", "LONGTEXT"})) return {FieldType::Memo, 0};
    // Flags: SQLite declares them BOOLEAN, PostgreSQL keeps them in a SMALLINT.
    if (oneOf(base, {"BOOLEAN", "BOOL", "BIT", "SMALLINT", "INT2"})) return {FieldType::Boolean, 0};
    if (oneOf(base, {"BIGINT", "INT8", "BIGSERIAL"})) return {FieldType::LargeInt, 0};
    if (oneOf(base, {"SERIAL", "SMALLSERIAL"})) return {FieldType::Integer, 0};
    if (oneOf(base, {"CURRENCY", "MONEY", "SMALLMONEY"})) return {FieldType::Currency, 0};
    if (oneOf(base, {"NUMERIC", "DECIMAL"}))
        return {args.size() == 2 && args[1] == 4 ? FieldType::Currency : FieldType::Float, 0};
    if (oneOf(base, {"BLOB", "BYTEA", "IMAGE", "VARBINARY", "BINARY"})) return {FieldType::Blob, 0};
    // rfind with position 0 is a starts-with test, so DATETIME and TIMESTAMP both read as
    // DateTime.
    if (base.rfind("DATE", 0) == 0 || base.rfind("TIME", 0) == 0) return {FieldType::DateTime, 0};
    // Anything else by SQLite's affinity rules.
    if (contains(base, "INT")) return {FieldType::Integer, 0};
    // A column declared without a type may hold anything; text carries every value.
    if (contains(base, "CHAR") || contains(base, "CLOB") || contains(base, "TEXT") || base.empty())
        return {FieldType::Memo, 0};
    if (contains(base, "BLOB")) return {FieldType::Blob, 0};
    // Whatever is left, such as "DOUBLE PRECISION" or "REAL", reads as Float.
    return {FieldType::Float, 0};
}

bool isFlagColumn(std::string_view column) {
    // True when any table declares the name as a flag. "Use_ID" is a flag in Sys_Setup but text in
    // Member, so this returns true for it.
    for (const auto& t : tables()) {
        const Column* c = t.findColumn(column);
        if (c && c->kind == Kind::Boolean) return true;
    }
    return false;
}

bool isTextOnlyColumn(std::string_view column) {
    // Every table that has the name must declare it as text or memo, and an unknown name gives
    // false. "M_Consume" is text in UserPopedom but money in Member, so it gives false.
    bool seen = false;
    for (const auto& t : tables()) {
        const Column* c = t.findColumn(column);
        if (!c) continue;
        if (c->kind != Kind::Text && c->kind != Kind::Memo) return false;
        seen = true;
    }
    return seen;
}

} // namespace vs::schema

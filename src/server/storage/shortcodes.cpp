/*
 * Keeps the short codes of Member and Goods rows in step with their names. Both fills walk
 * kCodedTables. For each table they select the key, name and stored code of rows with a non-empty
 * name, and update each row whose newly computed code is non-empty and differs.
 * fillEmptyShortCodes limits this to empty or NULL codes. remakeOlderShortCodes redoes empty codes
 * and codes equal to the character-by-character form, leaving other codes as they are.
 * mayLeaveShortCodeEmpty is a token-level test on statement text.
 */
#include "server/storage/shortcodes.h"

#include "server/sql/syntax.h"
#include "server/text/shorthand.h"

namespace vs::db {

namespace {

using ShortCodeRule = QString (*)(const QString&);

struct CodedTable {
    const char* table;
    const char* key;
    const char* name;
    const char* code;
    ShortCodeRule rule;
};

constexpr CodedTable kCodedTables[] = {
    {"Member", "M_id", "M_Name", "M_Shorthand", memberShorthandOf},
    {"Goods", "G_id", "G_Name", "G_Shorthand", shorthandOf},
};

// Gives the rows that pass `remake` (key, name, stored code) their code; returns the rows changed.
template <typename Remake>
int fill(Connection& c, const CodedTable& t, const std::string& where, Remake remake) {
    // The extra condition is appended after name<>'', so `where` must be empty or start with "
    // and".
    DataSet rows = c.query(std::string("select ") + t.key + "," + t.name + "," + t.code + " from " + t.table +
                           " where " + t.name + "<>''" + where);
    const std::string update =
        std::string("update ") + t.table + " set " + t.code + "=? where " + t.key + "=?";
    int n = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString name = rows.field(1).asString(), stored = rows.field(2).asString();
        if (!remake(name, stored)) continue;
        const QString code = t.rule(name);
        // An empty result or an unchanged code writes nothing, so the count holds only real
        // changes.
        if (code.isEmpty() || code == stored) continue;
        n += int(c.execute(update, {code, rows.field(0).asString()}));
    }
    return n;
}

bool isWordOrName(const sql::Token& t) {
    return t.kind == sql::TokenKind::Word || t.kind == sql::TokenKind::QuotedName;
}

} // namespace

int fillEmptyShortCodes(Connection& c) {
    int n = 0;
    for (const CodedTable& t : kCodedTables)
        n += fill(c, t, std::string(" and (") + t.code + "='' or " + t.code + " is null)",
                  [](const QString&, const QString&) { return true; });
    return n;
}

int remakeOlderShortCodes(Connection& c) {
    int n = 0;
    for (const CodedTable& t : kCodedTables)
        n += fill(c, t, {}, [](const QString& name, const QString& stored) {
            return stored.isEmpty() || stored == characterwiseShorthandOf(name);
        });
    return n;
}

bool mayLeaveShortCodeEmpty(std::string_view text) {
    bool inserts = false, table = false;
    for (const sql::Token& t : sql::tokenize(text)) {
        // Only words and quoted names are looked at, so table or column names inside string
        // literals do not count.
        if (!isWordOrName(t)) continue;
        if (sql::sameWord(t.text, "insert")) inserts = true;
        if (sql::sameWord(t.text, "member") || sql::sameWord(t.text, "goods")) table = true;
        // Naming any of these columns is enough on its own; inserting and naming a table must both
        // occur otherwise.
        for (const char* column : {"M_Name", "G_Name", "M_Shorthand", "G_Shorthand"})
            if (sql::sameWord(t.text, column)) return true;
    }
    return inserts && table;
}

} // namespace vs::db

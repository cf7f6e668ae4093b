#include "server/storage/shortcodes.h"

#include "server/sql/syntax.h"
#include "server/text/shorthand.h"

namespace vs::db {

namespace {

int fill(Connection& c, const char* select, const char* update) {
    DataSet rows = c.query(select);
    int n = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString code = shorthandOf(rows.field(1).asString());
        if (code.isEmpty()) continue;
        n += int(c.execute(update, {code, rows.field(0).asString()}));
    }
    return n;
}

bool isWordOrName(const sql::Token& t) {
    return t.kind == sql::TokenKind::Word || t.kind == sql::TokenKind::QuotedName;
}

} // namespace

int fillEmptyShortCodes(Connection& c) {
    int n =
        fill(c, "select M_id,M_Name from Member where (M_Shorthand='' or M_Shorthand is null) and M_Name<>''",
             "update Member set M_Shorthand=? where M_id=?");
    n += fill(c, "select G_id,G_Name from Goods where (G_Shorthand='' or G_Shorthand is null) and G_Name<>''",
              "update Goods set G_Shorthand=? where G_id=?");
    return n;
}

bool mayLeaveShortCodeEmpty(std::string_view text) {
    bool inserts = false, table = false;
    for (const sql::Token& t : sql::tokenize(text)) {
        if (!isWordOrName(t)) continue;
        if (sql::sameWord(t.text, "insert")) inserts = true;
        if (sql::sameWord(t.text, "member") || sql::sameWord(t.text, "goods")) table = true;
        for (const char* column : {"M_Name", "G_Name", "M_Shorthand", "G_Shorthand"})
            if (sql::sameWord(t.text, column)) return true;
    }
    return inserts && table;
}

} // namespace vs::db

#include "server/core/shorthandfill.h"

#include "server/text/shorthand.h"

namespace vs::server {

namespace {

int fill(db::Connection& db, const char* select, const char* update) {
    DataSet rows = db.query(select);
    int n = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString code = shorthandOf(rows.field(1).asString());
        if (code.isEmpty()) continue;
        n += int(db.execute(update, {code, rows.field(0).asString()}));
    }
    return n;
}

} // namespace

int fillMissingShorthands(db::Connection& db) {
    db::Transaction t(db);
    int n = fill(db, "select M_id,M_Name from Member where ifnull(M_Shorthand,'')='' and M_Name<>''",
                 "update Member set M_Shorthand=? where M_id=?");
    n += fill(db, "select G_id,G_Name from Goods where ifnull(G_Shorthand,'')='' and G_Name<>''",
              "update Goods set G_Shorthand=? where G_id=?");
    t.commit();
    return n;
}

} // namespace vs::server

/*
 * Fills the empty short codes inside one transaction, commits, and answers the storage layer's
 * count of filled rows.
 */
#include "server/core/shorthandfill.h"

#include "server/storage/shortcodes.h"

namespace vs::server {

int fillMissingShorthands(db::Connection& db) {
    db::Transaction t(db);
    const int n = db::fillEmptyShortCodes(db);
    t.commit();
    return n;
}

} // namespace vs::server

/*
 * Builds the fixed list of searched tables once, on first call, and hands every caller the same
 * list.
 */
#include "server/schema/searchtables.h"

namespace vs::db {

const std::vector<SearchIndex>& searchIndexes() {
    static const std::vector<SearchIndex> indexes{
        {"Goods", "Goods_fts", {"G_id", "G_Name", "G_Shorthand", "G_TM"}},
        {"Member", "Member_fts", {"M_id", "M_Name", "M_Shorthand", "M_Tel", "Use_ID"}},
    };
    return indexes;
}

} // namespace vs::db

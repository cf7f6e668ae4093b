#include "server/storage/connection.h"

namespace vs::db {

QVariant Connection::scalar(const std::string& sql, const SqlParams& params) {
    DataSet ds = query(sql, params);
    if (ds.isEmpty() || ds.fieldCount() == 0) return {};
    return ds.value(0, 0);
}

} // namespace vs::db

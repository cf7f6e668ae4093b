/*
 * Reads an operator's rights texts as stored and tests one right against them. Admin gets five
 * empty texts without a query. A name with no Users row gives nullopt, and coalesce turns a
 * missing rights row into empty texts.
 */
#include "server/operators/storedrights.h"

namespace vs::server {

std::optional<RightsTexts> storedRights(db::Connection& db, const QString& operatorName) {
    RightsTexts texts;
    if (operatorName == kAdminOperator) return texts;
    DataSet p = db.query("select coalesce(p.M_Consume,''),coalesce(p.Member,''),coalesce(p.Report,''),"
                         "coalesce(p.Goods,''),coalesce(p.Sys_Setup,'') from Users u left join UserPopedom p "
                         "on p.u_id=u.id where u.U_Name=?",
                         {operatorName});
    if (p.isEmpty()) return std::nullopt;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = p.field(int(i)).asString();
    return texts;
}

bool rightsGrant(const RightsTexts& rights, RightArea area, int position) {
    // Areas are numbered from 1, so an area numbered 1 reads the first text.
    return rightGranted(rights[size_t(int(area) - 1)], position);
}

} // namespace vs::server

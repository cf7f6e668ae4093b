/*
 * Builds the method table by passing one table through each area's register function in turn, each
 * adding its handlers.
 */
#include "server/methods/methods.h"

namespace vs::server {

MethodTable buildMethodTable() {
    // Starts empty, so any handler that no register call below adds is absent from the result.
    MethodTable table;
    registerSystemMethods(table);
    registerCardTypeMethods(table);
    registerMemberMethods(table);
    registerGoodsMethods(table);
    registerSaleMethods(table);
    registerPointsMethods(table);
    registerOperatorMethods(table);
    registerSettingsMethods(table);
    registerImportMethods(table);
    registerReportMethods(table);
    registerConsumeReportMethods(table);
    registerGoodsReportMethods(table);
    registerMemberReportMethods(table);
    registerMemberRecordMethods(table);
    registerListMethods(table);
    registerLookupMethods(table);
    return table;
}

} // namespace vs::server

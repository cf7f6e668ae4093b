#pragma once
// Every implemented method, grouped by area: one file each in this folder, each registering its
// handlers in the method table.

#include "server/core/methodtable.h"

namespace vs::server {

void registerSystemMethods(MethodTable& table);
void registerCardTypeMethods(MethodTable& table);
void registerMemberMethods(MethodTable& table);
void registerGoodsMethods(MethodTable& table);
void registerSaleMethods(MethodTable& table);
void registerPointsMethods(MethodTable& table);
void registerOperatorMethods(MethodTable& table);
void registerSettingsMethods(MethodTable& table);
void registerImportMethods(MethodTable& table);
void registerReportMethods(MethodTable& table);
void registerConsumeReportMethods(MethodTable& table);
void registerGoodsReportMethods(MethodTable& table);
void registerMemberReportMethods(MethodTable& table);
void registerMemberRecordMethods(MethodTable& table);
void registerListMethods(MethodTable& table);
void registerLookupMethods(MethodTable& table);

MethodTable buildMethodTable();

} // namespace vs::server

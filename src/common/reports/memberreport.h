#pragma once
// The member information list: active members, narrowed by a typed text and the card pickers.

#include <QString>

namespace vs {

// An empty picker value stands for "所有" (no condition).
struct MemberReportFilter {
    QString memberText; // card number, name or name initials, found anywhere
    QString level;      // C_R_Name
    QString storedType; // C_B_Name
    QString countType;  // C_D_Name
    QString branch;     // C_Name
};

QString memberReportSql(const MemberReportFilter& filter);
// The list's statement before any filter and its order: what the member query narrows.
QString memberReportBaseSql();

} // namespace vs

#pragma once
// Columns that hold password hashes: never sent to a client as they are.

#include <QVariant>
#include <string_view>

namespace vs::db {

// Users.U_Pass (operators) and Member.M_Pass (members), names compared ignoring case.
bool isSecretColumn(std::string_view table, std::string_view column);
// The name of a password column of any table (U_Pass, M_Pass), and a table that has one.
bool isSecretColumnName(std::string_view column);
bool isSecretTable(std::string_view table);

// An empty secret stays empty (the screens test "no password set"); any other becomes a mask.
QVariant maskSecret(const QVariant& stored);
inline constexpr const char* kSecretMask = "******";

} // namespace vs::db

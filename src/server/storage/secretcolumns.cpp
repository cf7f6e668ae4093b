#include "server/storage/secretcolumns.h"

#include <QString>
#include <algorithm>
#include <cctype>

namespace vs::db {

namespace {
bool same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

bool isSecretColumn(std::string_view table, std::string_view column) {
    return (same(table, "Users") && same(column, "U_Pass")) ||
           (same(table, "Member") && same(column, "M_Pass"));
}

QVariant maskSecret(const QVariant& stored) {
    if (stored.isNull() || !stored.isValid() || stored.toString().isEmpty()) return stored;
    return QString::fromLatin1(kSecretMask);
}

} // namespace vs::db

/*
 * Recognises the password-hash columns by table and column name, ignoring ASCII case, and masks a
 * stored secret. Every lookup scans the same table, so a pair added there reaches all three
 * checks.
 */
#include "server/storage/secretcolumns.h"

#include <QString>
#include <algorithm>
#include <cctype>

namespace vs::db {

namespace {
// Checks equal lengths first, then runs each byte through tolower. The unsigned char cast keeps
// bytes above 127 valid input.
bool same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct SecretColumn {
    std::string_view table, column;
};
constexpr SecretColumn kSecretColumns[] = {{"Users", "U_Pass"}, {"Member", "M_Pass"}};
} // namespace

bool isSecretColumn(std::string_view table, std::string_view column) {
    return std::any_of(std::begin(kSecretColumns), std::end(kSecretColumns),
                       [&](const SecretColumn& s) { return same(table, s.table) && same(column, s.column); });
}

bool isSecretColumnName(std::string_view column) {
    return std::any_of(std::begin(kSecretColumns), std::end(kSecretColumns),
                       [&](const SecretColumn& s) { return same(column, s.column); });
}

bool isSecretTable(std::string_view table) {
    return std::any_of(std::begin(kSecretColumns), std::end(kSecretColumns),
                       [&](const SecretColumn& s) { return same(table, s.table); });
}

QVariant maskSecret(const QVariant& stored) {
    // Null, invalid and empty values pass through unchanged, so the screens can still see that no
    // password is set.
    if (stored.isNull() || !stored.isValid() || stored.toString().isEmpty()) return stored;
    return QString::fromLatin1(kSecretMask);
}

} // namespace vs::db

#include "server/storage/secretcolumns.h"

#include <QString>

namespace vs::db {

namespace {
bool same(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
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

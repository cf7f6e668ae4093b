#include "birthdays.h"

namespace vs::client {

QString birthdaySql(const QDate&, int) {
    return {};
}

void Send_Hysr(const std::atomic_bool&) {}

} // namespace vs::client

#pragma once
// The hourglass for a query the operator waits on, while this object lives.

#include <QApplication>
#include <QCursor>

namespace vs::client {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace vs::client

#pragma once
// The caller's input that cannot be served as it came: a number out of its range, money past what
// Currency holds, a field missing from a data packet, a value that does not convert. The server
// answers such a call with 400 and the text; whatever else fails inside a call is the server's own
// fault and answers 500.
//
// The conversions of the caller's figures throw it: money sent as a floating value, arithmetic on
// the caller's amounts, and the fields of a data packet the caller sent (PacketRow).

#include "common/currency.h"
#include "common/dataset.h"

#include <QString>
#include <QStringView>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vs {

class BadRequest : public std::runtime_error {
public:
    explicit BadRequest(const QString& reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromUtf8(what()); }
};

// Money the caller sent as a floating value; BadRequest when it is no number or past the range.
Currency callerMoney(double value);

// Runs a computation on the caller's figures: an amount that leaves Currency's range there
// (a quantity times a price, a sum of payments) is the input's fault.
template <typename Work> decltype(auto) withCallerFigures(Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::overflow_error&) {
        throw BadRequest(QString::fromUtf8(kAmountOutOfRange));
    }
}

// The current row of a data packet the caller sent. A field that is absent or null reads as the
// empty value of its kind unless it is required; a value that does not convert is refused with the
// field's name.
class PacketRow {
public:
    explicit PacketRow(const DataSet& packet) : packet_(packet) {}

    bool has(QStringView field) const { return packet_.hasField(field); }
    // Absent or null.
    bool isNull(QStringView field) const;

    QString text(QStringView field) const;
    int integer(QStringView field) const;
    double number(QStringView field, double absent = 0.0) const;
    Currency money(QStringView field, Currency absent = {}) const;
    bool flag(QStringView field) const;

    // BadRequest naming the field when the packet does not have it.
    void require(QStringView field) const;

private:
    QVariant value(QStringView field) const;

    const DataSet& packet_;
};

} // namespace vs

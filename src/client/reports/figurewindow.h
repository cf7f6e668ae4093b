#pragma once
// What the shift handover and the comprehensive statistics windows share besides the figure panel:
// the period's four fields and the query of the seven reads.

#include "common/reports/shiftfigures.h"
#include "shell/gateway.h"

#include <QDateTime>
#include <vector>

class QDateEdit;
class QHBoxLayout;
class QTimeEdit;
class QWidget;

namespace vs::client {

// From-date and from-time, to-date and to-time.
struct PeriodEdits {
    explicit PeriodEdits(QWidget* parent);
    QDateEdit* fromDate;
    QTimeEdit* fromTime;
    QDateEdit* toDate;
    QTimeEdit* toTime;

    QDateTime from() const;
    QDateTime to() const;
    void set(const QDateTime& from, const QDateTime& to);
    // "从" from "至" to, on one row.
    QHBoxLayout* row(QWidget* parent) const;
};

// The seven reads of options in one round trip with the window's extra queries after them, under
// the busy cursor. True with the figures in `into` when every query was answered; a failure is
// shown by the gateway and leaves `into` as it was.
bool readFigures(const reports::FigureOptions& options, const std::vector<Query>& extra,
                 reports::ShiftFigures& into);

} // namespace vs::client

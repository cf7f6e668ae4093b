/*
 * Builds the period's four edit fields and runs the figure reads as one batch. PeriodEdits creates
 * two date edits and two time edits under one parent, joins each date with its time to give the
 * period's two ends, and lays them out behind the captions 从 and 至. readFigures puts the reads of
 * the options first and the window's extra queries after them, and decodes the figures only when
 * every query in the batch came back answered.
 */
#include "reports/figurewindow.h"

#include "shell/busycursor.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <algorithm>
#include <array>

namespace vs::client {

namespace {

QDateEdit* dateEdit(QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QTimeEdit* timeEdit(QWidget* parent) {
    auto* edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}

} // namespace

// All four edits are created under the same parent; the 1 in an object name marks the from pair
// and the 2 the to pair.
PeriodEdits::PeriodEdits(QWidget* parent)
    : fromDate(dateEdit(parent)), fromTime(timeEdit(parent)), toDate(dateEdit(parent)),
      toTime(timeEdit(parent)) {
    fromDate->setObjectName(QStringLiteral("DateEdit1"));
    fromTime->setObjectName(QStringLiteral("TimeEdit1"));
    toDate->setObjectName(QStringLiteral("DateEdit2"));
    toTime->setObjectName(QStringLiteral("TimeEdit2"));
}

// The end is the date edit's day at the time edit's clock time, built from a date and a time with
// no zone given.
QDateTime PeriodEdits::from() const {
    return QDateTime(fromDate->date(), fromTime->time());
}

QDateTime PeriodEdits::to() const {
    return QDateTime(toDate->date(), toTime->time());
}

void PeriodEdits::set(const QDateTime& from, const QDateTime& to) {
    fromDate->setDate(from.date());
    fromTime->setTime(from.time());
    toDate->setDate(to.date());
    toTime->setTime(to.time());
}

// The layout is returned without a parent: the caller must add it to one of its own layouts, which
// then owns it.
QHBoxLayout* PeriodEdits::row(QWidget* parent) const {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("从"), parent));
    row->addWidget(fromDate);
    row->addWidget(fromTime);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(toDate);
    row->addWidget(toTime);
    return row;
}

bool readFigures(const reports::FigureOptions& options, const std::vector<Query>& extra,
                 reports::ShiftFigures& into) {
    // Each read's answer goes to the same index in answers, so the queries point into this local
    // array and are filled during the call to Select_SQLs.
    const std::array<QString, reports::kFigureReads> reads = reports::figureReads(options);
    std::array<DataSet, reports::kFigureReads> answers;
    std::vector<Query> queries;
    for (std::size_t i = 0; i < reads.size(); ++i)
        queries.push_back({reads[i], &answers[i]});
    // The extra queries go after the reads, so the first kFigureReads queries are always the
    // reads.
    queries.insert(queries.end(), extra.begin(), extra.end());
    std::vector<bool> answered;
    {
        // The busy cursor lasts only for the round trip, not for decoding the answers.
        const BusyCursor busy;
        answered = Select_SQLs(queries);
    }
    // A single unanswered query returns false before into is assigned, so the caller's figures
    // stay as they were.
    if (!std::all_of(answered.begin(), answered.end(), [](bool a) { return a; })) return false;
    into = reports::shiftFigures(answers);
    return true;
}

} // namespace vs::client

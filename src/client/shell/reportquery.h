#pragma once
// A report's query: what Select_SQL does, for texts that may read years of bills. The window
// that asks shows a busy cursor and, after a moment, a progress box with which the operator may
// give up waiting; the counter's other windows keep drawing and their timers keep running.

#include "common/dataset.h"

#include <QString>

class QWidget;

namespace vs::client {

// True when the answer came and is in `into`; a failure or refusal is shown as Select_SQL shows
// it, and giving up leaves `into` as it was.
bool selectForReport(QWidget* window, const QString& sql, DataSet& into);

} // namespace vs::client

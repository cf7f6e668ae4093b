#pragma once
// What the shift handover and the comprehensive statistics make of the shop's figures besides the
// labels: the variables of their report templates, the stock group, the quick periods and the
// owner's summary message.

#include "common/reports/shiftfigures.h"
#include "shell/receipttemplates.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <utility>

namespace vs::client {

// A moment as the windows print it: date, a space, time ("2026-12-14 09:30:00").
QString printedMoment(const QDateTime& moment);

// The template variables of the figures (each the label text, unit included), of the period
// (RQ1, RQ2) and of the operator (CZY). The handover answers its own list, the statistics theirs.
TemplateValues figureTemplateValues(const reports::ShiftFigures& figures, reports::FigureVariant variant,
                                    const QDateTime& from, const QDateTime& to, const QString& operatorText);

// The stock group "库存情况  ": the total quantity as a whole number, the value at cost ("0.00元"
// without the right to see costs) and at the sale price.
reports::FigureGroup stockGroup(const reports::StockFigures& stock, bool showsCost);
// Its template variables KCZS, CBZJ, XSZJ.
TemplateValues stockTemplateValues(const reports::FigureGroup& stock);

// The quick periods of the statistics: today, this week (from Monday), this month, this year,
// each from 00:00:00 on its first day to today 23:59:59.
enum class QuickPeriod { Today, ThisWeek, ThisMonth, ThisYear };
std::pair<QDateTime, QDateTime> quickPeriod(const QDate& today, QuickPeriod period);

// The summary texted to the owner: the period's dates, the cash total, the bank-card sales (not
// the net bank card) and the stored-value sales, each as the window shows it.
QString ownerMessage(const QDate& from, const QDate& to, const reports::ShiftFigures& figures);

} // namespace vs::client

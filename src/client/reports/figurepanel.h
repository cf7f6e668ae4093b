#pragma once
// The figure panel of the shift handover and the comprehensive statistics: the four groups of the
// shop's figures (and the stock group of the statistics), a caption and a value label for each
// figure, every value "0" until the first query.

#include "common/reports/shiftfigures.h"

#include <QString>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;

namespace vs::client {

class FigurePanel : public QWidget {
    Q_OBJECT
public:
    FigurePanel(reports::FigureVariant variant, bool withStock, QWidget* parent = nullptr);

    void showFigures(const reports::ShiftFigures& figures);
    // The stock group (the statistics only).
    void showStock(const reports::FigureGroup& stock);

    // The value label of a figure: group by its index (the stock group is the fifth), row by its
    // caption; nullptr when there is none.
    QLabel* value(std::size_t group, const QString& caption) const;
    // The two hidden labels: net cash ("现金消费：") and all recharges ("会员交费：").
    QLabel* hiddenNetCash() const { return hiddenNetCash_; }
    QLabel* hiddenRecharges() const { return hiddenRecharges_; }

private:
    QWidget* groupBox(std::size_t index, const reports::FigureGroup& group, int pairsPerRow);
    void showGroup(std::size_t index, const reports::FigureGroup& group);

    reports::FigureVariant variant_;
    std::map<std::pair<std::size_t, QString>, QLabel*> values_;
    QLabel* hiddenNetCash_;
    QLabel* hiddenRecharges_;
};

} // namespace vs::client

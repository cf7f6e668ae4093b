/*
 * Shows the shift figures as caption and value label pairs in group boxes, plus an optional stock
 * box. The constructor builds the boxes from figureGroups with empty figures, only to learn the
 * titles and captions. showFigures and showStock later set the texts, finding each label by its
 * group index and caption in values_. Two hidden labels with object names carry the net cash and
 * all-recharges text alongside the visible figures.
 */
#include "reports/figurepanel.h"

#include "reports/shiftreportlogic.h"
#include "shell/formparts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace vs::client {

namespace {

// The figure labels before the first query.
const QString kNotRead = QStringLiteral("0");

// The sales group is long: its figures go three to a row, the others' two.
constexpr int kSalesPairsPerRow = 3;
constexpr int kPairsPerRow = 2;
// The stock box's index comes after the four figure groups, 0 to 3.
constexpr std::size_t kStockGroup = 4;

} // namespace

FigurePanel::FigurePanel(reports::FigureVariant variant, bool withStock, QWidget* parent)
    : QWidget(parent), variant_(variant), hiddenNetCash_(new QLabel(kNotRead, this)),
      hiddenRecharges_(new QLabel(kNotRead, this)) {
    hiddenNetCash_->setObjectName(QStringLiteral("xjxftj"));
    hiddenRecharges_->setObjectName(QStringLiteral("hyjf"));
    hiddenNetCash_->hide();
    hiddenRecharges_->hide();

    // Empty figures are used only for titles and captions; the texts they produce are ignored.
    const std::vector<reports::FigureGroup> groups = reports::figureGroups({}, variant);
    auto* layout = new QGridLayout(this);
    layout->addWidget(groupBox(0, groups[0], kSalesPairsPerRow), 0, 0, 1, 2);
    layout->addWidget(groupBox(1, groups[1], kPairsPerRow), 1, 0);
    layout->addWidget(groupBox(2, groups[2], kPairsPerRow), 1, 1);
    layout->addWidget(groupBox(3, groups[3], kPairsPerRow), 2, 0);
    // The stock box shows one pair per row.
    if (withStock) layout->addWidget(groupBox(kStockGroup, stockGroup({}, false), 1), 2, 1);
    layout->setRowStretch(3, 1);
}

QWidget* FigurePanel::groupBox(std::size_t index, const reports::FigureGroup& group, int pairsPerRow) {
    auto* box = new QGroupBox(group.title, this);
    auto* grid = new QGridLayout(box);
    int cell = 0;
    for (const auto& [caption, text] : group.rows) {
        Q_UNUSED(text);
        QLabel* value = ui::valueLabel(box);
        value->setText(kNotRead);
        value->setMinimumWidth(90);
        // With three pairs per row, cell 4 lands on row 1 in columns 2 and 3.
        const int row = cell / pairsPerRow;
        const int column = 2 * (cell % pairsPerRow);
        grid->addWidget(ui::caption(caption, box), row, column);
        grid->addWidget(value, row, column + 1);
        // A caption repeated within one group would replace the earlier label in the map.
        values_[{index, caption}] = value;
        ++cell;
    }
    // Only the value columns 1, 3, 5 and so on stretch; the caption columns keep their width.
    for (int c = 1; c < 2 * pairsPerRow; c += 2)
        grid->setColumnStretch(c, 1);
    return box;
}

void FigurePanel::showGroup(std::size_t index, const reports::FigureGroup& group) {
    for (const auto& [caption, text] : group.rows)
        values_.at({index, caption})->setText(text);
}

void FigurePanel::showFigures(const reports::ShiftFigures& figures) {
    const std::vector<reports::FigureGroup> groups = reports::figureGroups(figures, variant_);
    for (std::size_t i = 0; i < groups.size(); ++i)
        showGroup(i, groups[i]);
    hiddenNetCash_->setText(reports::moneyText(figures.netCash()));
    hiddenRecharges_->setText(reports::moneyText(figures.allRecharges()));
}

void FigurePanel::showStock(const reports::FigureGroup& stock) {
    showGroup(kStockGroup, stock);
}

QLabel* FigurePanel::value(std::size_t group, const QString& caption) const {
    const auto found = values_.find({group, caption});
    // Returns null for an unknown group or caption instead of throwing.
    return found == values_.end() ? nullptr : found->second;
}

} // namespace vs::client

/*
 * Builds the member tracking report: a picker chooses one of four tracking modes, and each mode
 * has its own value field, of which only one is shown. trackingQuery reads the mode and the
 * matching field's value, with today's date, into a TrackingQuery; the same query drives the SQL
 * and the sentence printed as the heading. Enter in a field or 查询 runs the query into data_, while
 * a mode change only swaps the field and its caption.
 */
#include "reports/membertrackingreport.h"

#include "reports/reportfilters.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridcommands.h"
#include "shell/fields/numberedits.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/reportquery.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vs::client {

namespace {

using reports::TrackingMode;

QList<GridColumn> trackingColumns() {
    return memberListColumns(
        {plainColumn("EndConsume", "最后消费日期", 110), plainColumn("End_Data", "到期日期")});
}

// The picker's modes in TrackingMode order, and the caption of each mode's value.
constexpr std::array<std::pair<const char*, const char*>, reports::kTrackingModes> kModes{{
    {"会员消费跟踪", "天数："},
    {"会员到期跟踪", "天数："},
    {"储值卡余额跟踪", "余额："},
    {"计次卡余次跟踪", "次数："},
}};

} // namespace

TF_R_Track::TF_R_Track(QWidget* parent)
    : QDialog(parent), ComboBox1(new QComboBox(this)), Edit1(new WholeNumberEdit(this)),
      Edit2(new WholeNumberEdit(this)), Edit3(new MoneyEdit(this)), Edit4(new WholeNumberEdit(this)),
      btnQuery(new QPushButton(QStringLiteral("查询"), this)), Grid(new DataGrid(this)),
      valueLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("F_R_Track"));
    setWindowTitle(QStringLiteral("会员跟踪统计"));
    resize(1200, 640);
    // Items are added in kModes order, so a picker index equals its TrackingMode value.
    for (const auto& [mode, caption] : kModes)
        ComboBox1->addItem(QString::fromUtf8(mode));
    // Edit3, the balance field, takes two decimals and starts at a default Currency.
    Edit3->setDecimals(2);
    Edit3->setValue(Currency());
    btnQuery->setAutoDefault(false);

    Grid->setObjectName(QStringLiteral("dxDBGrid1"));
    Grid->setColumns(trackingColumns());
    auto* commands = new ListCommands(this, Grid, [this] { print(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    top->addWidget(ComboBox1);
    top->addWidget(valueLabel_);
    // Edit1 to Edit4 belong to the four modes in order; Enter in the visible one runs the query.
    for (NumberEdit* field : std::initializer_list<NumberEdit*>{Edit1, Edit2, Edit3, Edit4}) {
        top->addWidget(field);
        connect(field, &QLineEdit::returnPressed, this, &TF_R_Track::query);
    }
    top->addWidget(btnQuery);
    top->addStretch(1);
    commands->addButtons(top, {ListCommands::Print, ListCommands::Export, ListCommands::Close});
    commands->fillGridMenu();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);

    // A mode change only swaps the field; it does not rerun the query.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TF_R_Track::showModeField);
    connect(btnQuery, &QPushButton::clicked, this, &TF_R_Track::query);

    commands->keepGridLayouts();
    Grid->setDataSet(&data_);
    // Called once here so only the first mode's field is shown from the start.
    showModeField();
}

NumberEdit* TF_R_Track::valueField() const {
    const std::array<NumberEdit*, reports::kTrackingModes> fields{Edit1, Edit2, Edit3, Edit4};
    // The index is clamped into 0..kTrackingModes-1: -1, from an empty picker, gives Edit1, and
    // index 2 gives Edit3.
    return fields[size_t(std::clamp(ComboBox1->currentIndex(), 0, reports::kTrackingModes - 1))];
}

void TF_R_Track::showModeField() {
    NumberEdit* shown = valueField();
    for (NumberEdit* field : std::initializer_list<NumberEdit*>{Edit1, Edit2, Edit3, Edit4})
        field->setVisible(field == shown);
    // The caption comes from kModes at the same index; max only turns -1 into 0.
    valueLabel_->setText(QString::fromUtf8(kModes[size_t(std::max(0, ComboBox1->currentIndex()))].second));
    // Focus and selection let the operator type a value over the old one at once.
    shown->setFocus();
    shown->selectAll();
}

reports::TrackingQuery TF_R_Track::trackingQuery() const {
    reports::TrackingQuery q;
    q.mode = TrackingMode(std::max(0, ComboBox1->currentIndex()));
    // Today is read on each call, so a query and a print on different days use different dates.
    q.today = QDate::currentDate();
    // The balance mode reads the money field; every other mode reads a whole number, and the cast
    // relies on the balance mode being the one whose field is Edit3.
    if (q.mode == TrackingMode::BalanceAtMost)
        q.amount = Edit3->value();
    else
        q.count = static_cast<const WholeNumberEdit*>(valueField())->value();
    return q;
}

QStringList TF_R_Track::printedHeading() const {
    // The sentence is built from the current fields at print time, not from the last query.
    return {reports::trackingSentence(trackingQuery())};
}

void TF_R_Track::query() {
    if (selectForReport(this, reports::memberTrackingSql(trackingQuery()), data_)) Grid->reload();
}

void TF_R_Track::print() {
    // The grid is printed under the window's title with the tracking sentence as its heading.
    PrintGrid(Grid, windowTitle(), printedHeading());
}

void openMemberTrackingReport(QWidget* parent) {
    // The dialog lives on the stack and runs modally; it is destroyed when the modal run returns.
    TF_R_Track report(parent);
    ui::Modal::exec(report);
}

} // namespace vs::client

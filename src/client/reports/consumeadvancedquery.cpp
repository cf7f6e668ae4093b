/*
 * Builds the advanced-query panel of the consumption report and turns its pickers into a
 * ConsumeBillsFilter. The constructor fills and lays out the pickers, puts an event filter on
 * every input to catch Enter, and follows the focus across the whole application. open shows the
 * panel. run hides it and emits runRequested, after which the owner reads filter() for the bills
 * to fetch. Any focus change to a widget outside the panel hides it without running.
 */
#include "reports/consumeadvancedquery.h"

#include "common/datetext.h"
#include "reports/reportfilters.h"
#include "shell/publicroutines.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vs::client {

namespace {

// Order matters: filter() casts ComboBox5's index straight to BillKind, so index 0 "所有" is
// BillKind(0) and so on. Inserting or moving an entry changes which bills are asked for.
const QStringList kBillKinds{QStringLiteral("所有"), QStringLiteral("消费单"), QStringLiteral("退货单"),
                             QStringLiteral("未挂单"), QStringLiteral("挂单")};

// Counts both the main Return key and the keypad Enter. Any other event, including key releases,
// is not Enter.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A popup (a picker's list, a date's calendar) belongs to the widget that opened it, though it is a
// window of its own: walks the parents across windows.
bool isInside(const QWidget* widget, const QWidget* container) {
    // The walk starts at the widget itself, so the container counts as inside itself.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == container) return true;
    return false;
}

} // namespace

ConsumeAdvancedQuery::ConsumeAdvancedQuery(QWidget* parent)
    : QFrame(parent), DateEdit1(new QDateEdit(this)), DateEdit2(new QDateEdit(this)),
      ComboBox1(new QComboBox(this)), ComboBox2(new QComboBox(this)), ComboBox3(new QComboBox(this)),
      ComboBox4(new QComboBox(this)), ComboBox5(new QComboBox(this)), ComboBox6(new QComboBox(this)),
      btnOk(new QPushButton(QStringLiteral("确定"), this)),
      btnCancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("Panel_Advanced"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    const QDate today = QDate::currentDate();
    // The default period runs from one month back to today, with both days included.
    DateEdit1->setDate(today.addMonths(-1));
    DateEdit2->setDate(today);
    for (QDateEdit* d : {DateEdit1, DateEdit2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Load_C_R_Name(ComboBox1);
    Load_C_B_Name(ComboBox2);
    Load_C_D_Name(ComboBox3);
    Load_U_Name(ComboBox4);
    ComboBox5->addItems(kBillKinds);
    Load_Chain(ComboBox6, branchIds_);
    // ComboBox5 is left out because kBillKinds already starts with its own "所有".
    for (QComboBox* picker : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox6})
        headWithAll(picker, QStringLiteral("所有"));
    // An auto-default button would become the enclosing dialog's default on focus and could fire
    // on Enter. Enter is left to the event filter instead.
    for (QPushButton* b : {btnOk, btnCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* period = new QHBoxLayout;
    period->addWidget(DateEdit1);
    period->addWidget(new QLabel(QStringLiteral("至"), this));
    period->addWidget(DateEdit2);
    grid->addWidget(new QLabel(QStringLiteral("消费日期："), this), 0, 0);
    grid->addLayout(period, 0, 1);
    const std::pair<const char*, QComboBox*> labelled[] = {
        {"折扣卡：", ComboBox1}, {"储值卡：", ComboBox2},   {"计次卡：", ComboBox3},
        {"操作员：", ComboBox4}, {"其它条件：", ComboBox5}, {"分店名称：", ComboBox6}};
    // The dates take row 0 and the six pickers rows 1 to 6. The buttons then take row 7 across
    // both columns.
    int row = 1;
    for (const auto& [caption, picker] : labelled) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(picker, row++, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, row, 0, 1, 2);

    // Only the dates and the first four pickers are in the chain. ComboBox5 and ComboBox6 get the
    // filter but are not found in it, so their Enter runs. Enter on ComboBox4, the last in the
    // chain, runs as well.
    enterChain_ = {DateEdit1, DateEdit2, ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    for (QWidget* w : {static_cast<QWidget*>(DateEdit1), static_cast<QWidget*>(DateEdit2),
                       static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                       static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(ComboBox4),
                       static_cast<QWidget*>(ComboBox5), static_cast<QWidget*>(ComboBox6)})
        w->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &ConsumeAdvancedQuery::run);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    // The focus is watched application-wide because the panel's popups are windows of their own.
    // isInside still counts them as inside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    adjustSize();
    // The panel starts hidden; only open shows it.
    hide();
}

ConsumeBillsFilter ConsumeAdvancedQuery::filter() const {
    ConsumeBillsFilter f;
    f.from = dateText(DateEdit1->date());
    f.to = dateText(DateEdit2->date());
    f.level = pickedValue(ComboBox1);
    f.storedType = pickedValue(ComboBox2);
    f.countType = pickedValue(ComboBox3);
    f.operatorName = pickedValue(ComboBox4);
    f.kind = BillKind(ComboBox5->currentIndex());
    f.branch = pickedValue(ComboBox6);
    return f;
}

void ConsumeAdvancedQuery::open() {
    // The position is relative to the parent, the bills page, so the panel covers that page's top
    // left corner.
    move(0, 0);
    raise();
    show();
    DateEdit1->setFocus();
}

bool ConsumeAdvancedQuery::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes Enter, so a date edit or a picker never handles it as well.
    if (!isEnter(event)) return QFrame::eventFilter(watched, event);
    const qsizetype at = enterChain_.indexOf(qobject_cast<QWidget*>(watched));
    // The operator, kind and branch pickers run; the others move on.
    if (at < 0 || at == enterChain_.size() - 1)
        run();
    else
        enterChain_[at + 1]->setFocus();
    return true;
}

void ConsumeAdvancedQuery::run() {
    // The panel hides before it emits, so it is already closed while the owner runs the query.
    hide();
    Q_EMIT runRequested();
}

void ConsumeAdvancedQuery::followFocus(QWidget* now) {
    // No widget of the program has the focus while another program is active: that is no leaving.
    if (!isVisible() || !now || isInside(now, this)) return;
    hide();
}

} // namespace vs::client

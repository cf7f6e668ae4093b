/*
 * Handover window: the period runs from BeginDateTime to the moment the window opens, and the
 * operator is taken from Czy at construction. A query reads the handover figures for that period
 * and operator into figures_ and shows them on the panel. Printing builds both the receipt and the
 * template values from the same figures_, so it prints whatever the last successful query left
 * there. The handover button only calls U_Login(1).
 */
#include "reports/shifthandover.h"

#include "common/datetext.h"
#include "reports/figurepanel.h"
#include "reports/shiftreportlogic.h"
#include "shell/formparts.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "shell/signin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

TFjbgl::TFjbgl(QWidget* parent)
    : QDialog(parent), Period(this), Label_Czy(new QLabel(this)),
      btnQuery(ui::plainButton(QStringLiteral("查询"), this)),
      btnPrint(ui::plainButton(QStringLiteral("打印"), this)),
      btnHandover(ui::plainButton(QStringLiteral("开始交班"), this)),
      Figures(new FigurePanel(reports::FigureVariant::Handover, false, this)), operator_(Czy) {
    setObjectName(QStringLiteral("Fjbgl"));
    setWindowTitle(QStringLiteral("交班管理"));
    // The end is fixed when the window opens; a query run later still stops at that moment unless
    // the period fields are changed.
    Period.set(BeginDateTime, QDateTime::currentDateTime());
    Label_Czy->setText(QStringLiteral("当前操作员：") + operator_);

    auto* top = Period.row(this);
    top->addSpacing(12);
    top->addWidget(Label_Czy);
    top->addStretch(1);
    top->addWidget(btnQuery);
    top->addWidget(btnPrint);
    top->addWidget(btnHandover);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Figures, 1);
    layout->addWidget(new QLabel(QStringLiteral("营业合计＝现金+信用卡+代金券+微信+支付宝+其它"), this));

    connect(btnQuery, &QPushButton::clicked, this, &TFjbgl::query);
    connect(btnPrint, &QPushButton::clicked, this, &TFjbgl::print);
    connect(btnHandover, &QPushButton::clicked, this, &TFjbgl::handover);
}

void TFjbgl::query() {
    const reports::FigureOptions options{dateTimeText(Period.from()), dateTimeText(Period.to()), operator_,
                                         reports::FigureVariant::Handover};
    // The second argument to readFigures is passed empty; the panel changes only when the read
    // succeeds, otherwise the previous figures stay shown.
    if (readFigures(options, {}, figures_)) Figures->showFigures(figures_);
}

void TFjbgl::print() {
    // The printed period comes from the fields as they are now, which can differ from the period
    // of the last query if they were edited since.
    const devices::HandoverReceipt receipt{printedMoment(Period.from()), printedMoment(Period.to()),
                                           figures_};
    PrintXP_Jbgl(receipt, figureTemplateValues(figures_, reports::FigureVariant::Handover, Period.from(),
                                               Period.to(), operator_));
}

void TFjbgl::handover() {
    // Cancelling keeps the operator; the window keeps its figures, period and operator either way.
    U_Login(1);
}

void openShiftHandover(QWidget* parent) {
    TFjbgl window(parent);
    ui::Modal::exec(window);
}

} // namespace vs::client

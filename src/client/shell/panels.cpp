/*
 * Holds the fixed button table of the four panels and dispatches their clicks. A click finds the
 * button and checks its right when it has one. The backup button is answered with a notice;
 * otherwise the action a screen registered under that panel and number runs, or a notice says none
 * exists yet. PanelView builds a grid of picture buttons from the same table and recentres it,
 * with a corner picture, on every resize. Registrations live in one process-wide hash keyed by
 * panel and number.
 */
#include "panels.h"

#include "artwork.h"
#include "messagebox.h"
#include "rightcheck.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

namespace vs::client {

namespace {

using RA = RightArea;

// Each entry gives the button number, caption, right area (nullopt: no check) and position in that
// area.
const QList<PanelButton> kMembers = {
    {1, QStringLiteral("会员信息"), std::nullopt, 0},
    {2, QStringLiteral("会员交费"), RA::Member, 5},
    {3, QStringLiteral("事件提醒"), RA::Member, 10},
    {4, QStringLiteral("会员消费统计"), RA::Member, 12},
};
const QList<PanelButton> kGoods = {
    {1, QStringLiteral("商品信息"), RA::Goods, 8},
    {2, QStringLiteral("商品进货"), RA::Goods, 4},
    {3, QStringLiteral("商品退货"), RA::Goods, 5},
    {4, QStringLiteral("商品变动查询"), RA::Goods, 6},
};
const QList<PanelButton> kReports = {
    {1, QStringLiteral("会员信息统计"), RA::Report, 1}, {2, QStringLiteral("会员消费统计"), RA::Report, 3},
    {3, QStringLiteral("兑换商品统计"), RA::Report, 5}, {4, QStringLiteral("库存统计"), RA::Report, 9},
    {5, QStringLiteral("会员交费统计"), RA::Report, 2}, {6, QStringLiteral("会员跟踪统计"), RA::Report, 4},
    {7, QStringLiteral("商品销售统计"), RA::Report, 6}, {8, QStringLiteral("综合统计"), RA::Report, 7},
};
const QList<PanelButton> kSettings = {
    {1, QStringLiteral("会员卡设置"), RA::Sys_Setup, 1}, {2, QStringLiteral("操作员设置"), RA::Sys_Setup, 4},
    {3, QStringLiteral("查看日志"), RA::Sys_Setup, 5},   {4, QStringLiteral("其它设置"), RA::Sys_Setup, 8},
    {5, QStringLiteral("分店设置"), std::nullopt, 0},    {6, QStringLiteral("备份恢复"), std::nullopt, 0},
    {7, QStringLiteral("修改密码"), std::nullopt, 0},    {8, QStringLiteral("积分设置"), RA::Sys_Setup, 9},
    {9, QStringLiteral("小票设置"), RA::Sys_Setup, 7},
};

// Actions registered by screens; registering again under the same key replaces the earlier action.
QHash<int, PanelAction>& actions() {
    static QHash<int, PanelAction> a;
    return a;
}
int actionKey(PanelId panel, int number) {
    // Panel and number packed into one key, for example Reports button 7 gives 307. Every table
    // number is below 100, so keys do not collide.
    return int(panel) * 100 + number;
}

const PanelButton* findButton(PanelId panel, int number) {
    for (const auto& b : panelButtons(panel))
        if (b.number == number) return &b;
    return nullptr;
}

// Pictures are indexed by number minus one, so each array follows the button numbers of its table
// above.
art::Icon iconOf(PanelId panel, int number) {
    using I = art::Icon;
    switch (panel) {
    case PanelId::Members: {
        const I icons[] = {I::MemberInfo, I::MemberPayment, I::Reminders, I::MemberConsumptionStats};
        return icons[number - 1];
    }
    case PanelId::Goods: {
        const I icons[] = {I::GoodsInfo, I::Purchase, I::ReturnToSupplier, I::StockMovements};
        return icons[number - 1];
    }
    case PanelId::Reports: {
        const I icons[] = {I::ReportMembers,  I::ReportConsumption, I::ReportExchange,   I::ReportStock,
                           I::ReportPayments, I::ReportTracking,    I::ReportGoodsSales, I::ReportOverall};
        return icons[number - 1];
    }
    case PanelId::Settings: {
        const I icons[] = {I::CardTypes, I::Operators,      I::WorkLog,        I::OtherSettings,  I::Branches,
                           I::Settings,  I::ChangePassword, I::PointsSettings, I::ReceiptSettings};
        return icons[number - 1];
    }
    }
    // Reached only for a value outside the four panels.
    return I::Settings;
}

} // namespace

const QList<PanelButton>& panelButtons(PanelId panel) {
    switch (panel) {
    case PanelId::Members:
        return kMembers;
    case PanelId::Goods:
        return kGoods;
    case PanelId::Reports:
        return kReports;
    case PanelId::Settings:
        return kSettings;
    }
    return kMembers;
}

void setPanelAction(PanelId panel, int number, PanelAction action) {
    actions().insert(actionKey(panel, number), std::move(action));
}

void runPanelButton(PanelId panel, int number, QWidget* parent) {
    const PanelButton* b = findButton(panel, number);
    if (!b) return;
    // A button with an area stops here when checkRight returns false.
    if (b->area && !checkRight(*b->area, b->position, parent)) return;
    // Backups are made where the database is: on the server.
    if (panel == PanelId::Settings && number == 6) {
        ui::MessageBox::notice(parent, QStringLiteral("请使用数据服务程序备份或恢复数据库！"));
        return;
    }
    // The lookup comes after the right check. For example, Goods 3 with its right granted but no
    // action registered shows "「商品退货」" followed by kNotYetAvailable.
    const auto it = actions().constFind(actionKey(panel, number));
    if (it == actions().constEnd()) {
        ui::MessageBox::notice(parent, QStringLiteral("「%1」").arg(b->caption) +
                                           QString::fromUtf8(kNotYetAvailable));
        return;
    }
    (*it)(parent);
}

PanelView::PanelView(PanelId panel, QWidget* parent)
    : QWidget(parent), panel_(panel), box_(new QWidget(this)), corner_(new QLabel(this)) {
    // Indexed by the enum value, which starts at 1, so entry 0 is unused.
    static const char* names[] = {"", "Fmember1", "Fspgl1", "F_Report1", "Fxtsz1"};
    setObjectName(QString::fromLatin1(names[int(panel)]));
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"
                       "QToolButton:hover { background: rgba(29,78,137,0.08); border-radius: 12px; }"
                       "QToolButton:pressed { background: rgba(29,78,137,0.18); border-radius: 12px; }"));
    auto* grid = new QGridLayout(box_);
    grid->setSpacing(18);
    const auto& buttons = panelButtons(panel);
    // Up to 8 buttons get 4 columns, more get 3. Settings' 9 buttons form 3 rows of 3, and
    // Reports' 8 form 2 rows of 4.
    const int columns = buttons.size() > 4 ? (buttons.size() > 8 ? 3 : 4) : 4;
    int i = 0;
    for (const auto& b : buttons) {
        auto* button = new QToolButton(box_);
        // This object name is how button() finds the button again.
        button->setObjectName(QStringLiteral("AdvShapeButton%1").arg(b.number));
        const QPixmap picture = art::panelButtonPicture(iconOf(panel, b.number), b.caption);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->setToolTip(b.caption);
        button->setCursor(Qt::PointingHandCursor);
        // Only the number is captured; each click goes through runPanelButton, so the right check
        // and action lookup happen on every click.
        connect(button, &QToolButton::clicked, this, [this, n = b.number] { click(n); });
        grid->addWidget(button, i / columns, i % columns);
        ++i;
    }
    // Sized once here; resizeEvent places the box from its size hint.
    box_->adjustSize();
    corner_->setPixmap(QPixmap::fromImage(art::panelCornerPicture(int(panel))));
    corner_->adjustSize();
    // Lowered so that, where they overlap, the corner picture stays behind the button box.
    corner_->lower();
}

QToolButton* PanelView::button(int number) const {
    return box_->findChild<QToolButton*>(QStringLiteral("AdvShapeButton%1").arg(number));
}

void PanelView::click(int number) {
    runPanelButton(panel_, number, this);
}

void PanelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel centred, a little above the middle; the picture 15 px from the lower right corner.
    const QSize s = box_->sizeHint();
    // For example, a 1000×700 view with a 600×300 box gives x = 200 and y = 350 − 150 − 20 = 180.
    // In a short view, y is held at 0.
    box_->setGeometry((width() - s.width()) / 2, std::max(0, height() / 2 - s.height() / 2 - 20), s.width(),
                      s.height());
    corner_->move(width() - corner_->width() - 15, height() - corner_->height() - 15);
}

} // namespace vs::client

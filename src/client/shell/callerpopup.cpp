/*
 * Shows stacked incoming-call pop-ups in the lower right of the primary screen's available area. A
 * function-static list holds the open pop-ups in slot order. popUp appends a new one, places it
 * just below the desktop and animates its position up to its slot. Closing, by timer or by click,
 * deletes the widget, and its destructor drops it from the list and slides every higher pop-up
 * down one slot.
 */
#include "callerpopup.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vs::client {

namespace {

constexpr int kMargin = 4; // from the desktop's edges
constexpr int kGap = 4;    // between stacked pop-ups
constexpr int kSlideMillis = 400;

QList<CallerPopup*>& stack() {
    static QList<CallerPopup*> popups; // the lowest first
    return popups;
}

int& lifetime() {
    // This is read when each pop-up is built, so setLifetimeMillis affects only the pop-ups
    // created after the call.
    static int millis = CallerPopup::kLifetimeMillis;
    return millis;
}

// 宋体 9 pt, or the Chinese font this desktop has.
QFont popupFont() {
    const QStringList families = QFontDatabase::families();
    QString family;
    for (const QString& wanted :
         {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")})
        if (families.contains(wanted, Qt::CaseInsensitive)) {
            family = wanted;
            break;
        }
    if (family.isEmpty()) {
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        if (!chinese.isEmpty()) family = chinese.first();
    }
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPointSize(9);
    return font;
}

QRect desktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024×768 area is assumed, so the positions still compute.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

CallerPopup::CallerPopup(const QString& text)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      title_(new QLabel(QStringLiteral("来电提醒"), this)), text_(new QLabel(text, this)),
      slide_(new QPropertyAnimation(this, "pos", this)) {
    setObjectName(QStringLiteral("MSNPopUp1"));
    setWindowTitle(QStringLiteral("来电提醒"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);

    const QFont font = popupFont();
    QFont bold = font;
    bold.setBold(true);
    title_->setFont(bold);
    title_->setStyleSheet(QStringLiteral("color: #1d4e89;"));
    text_->setFont(font);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(title_);
    layout->addWidget(text_, 1);

    slide_->setDuration(kSlideMillis);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    // The timer is bound to this widget, so a pop-up already closed by a click leaves no timer
    // firing on it; closing deletes it through WA_DeleteOnClose.
    QTimer::singleShot(lifetime(), this, &QWidget::close);
}

CallerPopup::~CallerPopup() {
    stack().removeAll(this);
    restack();
}

CallerPopup* CallerPopup::popUp(const QString& text) {
    auto* popup = new CallerPopup(text);
    // The slot is the list size before the append, so the first pop-up gets slot 0, the lowest
    // place.
    popup->slot_ = int(stack().size());
    stack().append(popup);
    // In from below the desktop's bottom edge, up to its place in the stack.
    const QPoint target = popup->restingPosition();
    popup->move(target.x(), desktop().bottom() + 1);
    popup->show();
    popup->slideTo(target);
    return popup;
}

QList<CallerPopup*> CallerPopup::openPopups() {
    return stack();
}

void CallerPopup::setLifetimeMillis(int millis) {
    lifetime() = millis;
}

QString CallerPopup::text() const {
    return text_->text();
}

QPoint CallerPopup::restingPosition() const {
    const QRect area = desktop();
    // Example with the 1024×768 fallback: x = 1024 - 4 - 200 = 820; slot 0 rests at y = 768 - 4 -
    // 100 = 664, and slot 1 at 768 - 4 - 200 - 4 = 560.
    return {area.right() + 1 - kMargin - kWidth,
            area.bottom() + 1 - kMargin - (slot_ + 1) * kHeight - slot_ * kGap};
}

void CallerPopup::slideTo(const QPoint& target) {
    // Stopping first and starting from the current position lets a pop-up that is still sliding
    // change course without a jump.
    slide_->stop();
    slide_->setStartValue(pos());
    slide_->setEndValue(target);
    slide_->start();
}

// A pop-up went: the ones above it close up the gap.
void CallerPopup::restack() {
    const QList<CallerPopup*>& popups = stack();
    for (int i = 0; i < popups.size(); ++i) {
        CallerPopup* p = popups[i];
        // Only pop-ups whose index changed move; those below the closed one keep their place.
        if (p->slot_ == i) continue;
        p->slot_ = i;
        p->slideTo(p->restingPosition());
    }
}

void CallerPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xb9, 0xd9, 0xf7)); // light blue
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(0x7f, 0xa7, 0xd4));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CallerPopup::mousePressEvent(QMouseEvent*) {
    close();
}

} // namespace vs::client

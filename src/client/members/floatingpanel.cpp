/*
 * A framed panel that starts hidden and pops up over its parent, centred across and a third of the
 * way down. When built with hideOnLeave, it hides as soon as focus moves to a widget of the same
 * window that lies outside it.
 */
#include "members/floatingpanel.h"

#include <QApplication>

namespace vs::client {

FloatingPanel::FloatingPanel(QWidget* parent, bool hideOnLeave) : QFrame(parent), hideOnLeave_(hideOnLeave) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    hide();
    connect(qApp, &QApplication::focusChanged, this, &FloatingPanel::focusMoved);
}

void FloatingPanel::popUp(QWidget* focus) {
    // The panel is sized to its contents first, so the centring below works from its final width
    // and height.
    adjustSize();
    const QWidget* owner = parentWidget();
    move((owner->width() - width()) / 2, (owner->height() - height()) / 3);
    show();
    raise();
    if (focus) focus->setFocus();
}

void FloatingPanel::focusMoved(QWidget*, QWidget* now) {
    if (hideOnLeave_ && isVisible() && now && now->window() == window() && !isAncestorOf(now)) hide();
}

} // namespace vs::client

#pragma once
// A panel over a form (the member form's identity, introducer, sub-card and WeChat panels).

#include <QFrame>

namespace vs::client {

// A panel over the form; optionally hidden as soon as the focus leaves it.
class FloatingPanel : public QFrame {
    Q_OBJECT
public:
    FloatingPanel(QWidget* parent, bool hideOnLeave);
    void popUp(QWidget* focus);

private:
    void focusMoved(QWidget* old, QWidget* now);
    bool hideOnLeave_;
};

} // namespace vs::client

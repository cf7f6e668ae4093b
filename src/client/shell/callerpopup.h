#pragma once
// "来电提醒": the small window that announces an incoming call in the lower right corner of the
// desktop. It slides in from the desktop's edge without taking the focus from the cashier,
// several stack upward, and each closes by itself after a while or when clicked; the ones above
// then move down into the gap.

#include <QList>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

namespace vs::client {

class CallerPopup : public QWidget {
    Q_OBJECT
public:
    // Shows a pop-up with the text at the bottom of the stack of open ones.
    static CallerPopup* popUp(const QString& text);
    // The open pop-ups, the lowest first.
    static QList<CallerPopup*> openPopups();
    // How long a pop-up stays (tests shorten it); about ten seconds.
    static constexpr int kLifetimeMillis = 10000;
    static void setLifetimeMillis(int millis);

    QString text() const;
    // Where the pop-up comes to rest in the stack.
    QPoint restingPosition() const;

    ~CallerPopup() override;

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit CallerPopup(const QString& text);
    void slideTo(const QPoint& target);
    static void restack();

    QLabel* title_;
    QLabel* text_;
    QPropertyAnimation* slide_;
    int slot_ = 0;
};

} // namespace vs::client

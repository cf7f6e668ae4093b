#pragma once
// TForm1: the main window. Its creation runs the start-up sequence (splash, link, parameters).

#include <QMainWindow>

class QLabel;

namespace vs::client {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // Status bar panes: link, operator, card reader.
    QLabel* statusPane(int index) const { return panes_[index]; }

private:
    QLabel* panes_[3];
};

extern TForm1* Form1;

// The key-hint pane of the status bar (no effect before the main window exists).
void setStatusHint(const QString& text);

// Application title and window caption.
inline constexpr const char* kMainCaption = "澄嵘会员管理系统 v6.8";

} // namespace vs::client

#pragma once
// TForm1: the main window. Its creation drives the whole start-up (splash, link, parameters,
// sign-in); it hosts the checkout view and the four panels, the menu, the top and left buttons,
// the function keys of the checkout, the status bar, the daily list and holiday greetings.

#include "shell/appinfo.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace vs::devices {
class CallerIdSource;
}

namespace vs::client {

class PanelView;
class TF_Consume;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Views: 0 checkout, 1 members, 2 goods, 3 reports, 4 settings.
    TF_Consume* F_Consume1;
    PanelView* Fmember1;
    PanelView* Fspgl1;
    PanelView* F_Report1;
    PanelView* Fxtsz1;
    int zt() const { return zt_; } // 0 while the checkout view is in front

    QToolButton* AdvShapeButton(int number) const; // top and left buttons by their number
    QLabel* statusPane(int index) const { return panes_[index]; }
    QTimer* Timer1;     // daily reminder list, once
    QTimer* Timer_jrtx; // holiday greeting, once
    QTimer* Timer4;     // caller-ID poll, while the shop has it on
    QTimer* Timer5;     // birthday messages, once, armed by the SMS sign-in

    // Caller ID: opens the modems and starts Timer4 when the shop has it on (Telephone).
    void Set_Telephone();
    // One tick of Timer4: the calls that arrived, logged and announced.
    void pollTelephone();

    void showView(int view);
    void openDailyReminders();
    void openHelp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildNavigation();
    void buildMenu();
    void buildStatusBar();
    bool handleFunctionKey(int key);
    void onlinePaymentSettings();

    QHash<int, QToolButton*> buttons_; // top and left buttons by number (panels have their own)
    QStackedWidget* views_;
    QLabel* panes_[6];
    int zt_ = 0;
    bool shownOnce_ = false;
    std::unique_ptr<devices::CallerIdSource> callerId_;
};

extern TForm1* Form1;

} // namespace vs::client

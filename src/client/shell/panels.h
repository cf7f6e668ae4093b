#pragma once
// The picture-button panels of the main window (members, goods, reports, settings): which
// buttons each holds, the right each button checks, and the view that shows them.

#include "rights.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace vs::client {

enum class PanelId { Members = 1, Goods = 2, Reports = 3, Settings = 4 };

struct PanelButton {
    int number;      // AdvShapeButton<number>
    QString caption; // the menu item of the same action
    std::optional<RightArea> area;
    int position = 0; // right checked before the action (0: none)
};

// The one table of the four panels' buttons.
const QList<PanelButton>& panelButtons(PanelId panel);

// What a panel button does once its right is granted; screens register themselves here as
// they are built. A button without an action says its screen is not there yet.
using PanelAction = std::function<void(QWidget* parent)>;
void setPanelAction(PanelId panel, int number, PanelAction action);
void runPanelButton(PanelId panel, int number, QWidget* parent);

inline constexpr const char* kNotYetAvailable = "该功能尚未开放，将在后续版本中提供。";
// "官方网站" before the shop's web address was set on this workstation.
inline constexpr const char* kNoWebsiteText =
    "还没有设置本店的网站地址，无法打开官方网站。\n请联系系统管理员在本机的设置中填写本店网址。";

// A view of the main window: a centred panel of picture buttons with a picture in its corner.
class PanelView : public QWidget {
    Q_OBJECT
public:
    PanelView(PanelId panel, QWidget* parent = nullptr);
    PanelId panel() const { return panel_; }
    QToolButton* button(int number) const; // AdvShapeButton<number>, nullptr when absent
    void click(int number);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PanelId panel_;
    QWidget* box_;
    QLabel* corner_;
};

} // namespace vs::client

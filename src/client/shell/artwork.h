#pragma once
// The pictures of the main window: navigation and top-button icons, the picture buttons of the
// four panels, the decorations in the panels' lower right corners and the holiday greeting
// cards. Everything is drawn with QPainter when asked for; the program ships no image files.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vs::client::art {

enum class Icon {
    // Left navigation.
    Checkout,
    Members,
    Goods,
    Reports,
    Settings,
    // Top buttons.
    DailyReminders,
    ShiftHandover,
    SmsGroup,
    Website,
    Exit,
    // Members panel.
    MemberInfo,
    MemberPayment,
    Reminders,
    MemberConsumptionStats,
    // Goods panel.
    GoodsInfo,
    Purchase,
    ReturnToSupplier,
    StockMovements,
    // Reports panel.
    ReportMembers,
    ReportConsumption,
    ReportExchange,
    ReportStock,
    ReportPayments,
    ReportTracking,
    ReportGoodsSales,
    ReportOverall,
    // Settings panel.
    CardTypes,
    Operators,
    WorkLog,
    OtherSettings,
    Branches,
    ChangePassword,
    PointsSettings,
    ReceiptSettings,
};

// Every icon, in the order of the enum.
QList<Icon> allIcons();

// The enumerator's name ("MemberInfo"), for object names and file names.
QString iconName(Icon which);

// One rendering of an icon: a rounded badge with the pictogram, `side` device pixels square.
QPixmap iconPixmap(Icon which, int side);

// The icon with renderings at 16, 24, 32, 48, 64 pixels and the double sizes for high-DPI screens.
QIcon icon(Icon which);

// A picture button of a panel: a rounded tile with the icon and the caption under it.
// `highlighted` gives the warm variant for hover and pressed states.
QPixmap panelButtonPicture(Icon which, const QString& caption, QSize size = {150, 120},
                           bool highlighted = false);

// The light decoration in the lower right corner of a panel view (transparent background):
// panel 1 members, 2 goods, 3 reports, 4 settings; any other number gives a null image.
QImage panelCornerPicture(int panel, QSize size = {220, 160});

// The holiday greeting card n (1 端午节 … 12 重阳节, the numbering of the greeting window's
// pictures I1 … I12); any other n gives a null image.
QImage greetingPicture(int n, QSize size = {487, 365});

} // namespace vs::client::art

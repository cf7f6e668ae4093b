#pragma once
// The commands every list and report screen ends its toolbar with: 打印, 导出, 设置显示列 and 退出,
// the same commands on the grid's context menu, and the window's grid layouts restored when it
// opens and kept in Grid.ini when it closes. A new report builds its filters and its grid, then
//
//     auto* commands = new ListCommands(this, Grid, [this] { printList(); });
//     commands->addButtons(toolbar);
//     commands->fillGridMenu();
//     commands->keepGridLayouts();
//
// and prints its list with printedPeriod() at the head of the page. A screen printing its grid
// passes ListCommands::gridPrint(Grid, title), with its two date fields when it has a period.

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

#include <QObject>

class QAction;
class QBoxLayout;
class QDate;
class QDateEdit;
class QDialog;
class QPushButton;

namespace vs::client {

class DataGrid;

// "查询日期：2026-12-01至2026-12-14": the period line of a printed list.
QString printedPeriod(const QString& from, const QString& to);
// "统计日期：2026-11-14 至 2026-12-14": the period line under the title of a printed grid.
QString statisticsPeriod(const QDate& from, const QDate& to);

class ListCommands : public QObject {
    Q_OBJECT
public:
    enum Command { Print, Export, Columns, Close };
    static constexpr std::initializer_list<Command> kAll{Print, Export, Columns, Close};

    // print: the screen's printed list. exportRows: the grid's rows to a workbook unless given.
    // Both, the chooser and closing, are on the window; the object is owned by it.
    ListCommands(QDialog* window, DataGrid* grid, std::function<void()> print,
                 std::function<void()> exportRows = {});

    // Print of the grid's rows under a title, for screens without a printed list of their own.
    static std::function<void()> gridPrint(DataGrid* grid, const QString& title);
    // The same for a screen with a period: the line of the dates the fields hold when printing.
    static std::function<void()> gridPrint(DataGrid* grid, const QString& title, const QDateEdit* from,
                                           const QDateEdit* to);

    QAction* action(Command command) const { return actions_[command]; }
    // The command's push button (made on first use, captioned as its action, owned by the window).
    QPushButton* button(Command command);
    // Buttons of the commands, in order, at the end of a toolbar row.
    void addButtons(QBoxLayout* row, std::initializer_list<Command> commands = kAll);
    // The grid's context menu: the screen's own actions, then the commands.
    void fillGridMenu(const QList<QAction*>& own = {}, std::initializer_list<Command> commands = kAll);
    // Standard grid set-up and the window's layouts from Grid.ini now; kept there when it closes.
    void keepGridLayouts();

private:
    QAction* makeAction(const QString& caption, std::function<void()> run);

    QDialog* window_;
    DataGrid* grid_;
    QAction* actions_[4] = {};
    QPushButton* buttons_[4] = {};
};

} // namespace vs::client

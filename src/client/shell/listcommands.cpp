/*
 * Gives a list or report dialog its four standard commands as QActions, created once in the
 * constructor and indexed by Command. Push buttons are made lazily from those actions and only
 * trigger them, so toolbar buttons and the grid's context menu run the same code. The object is a
 * child of the window. keepGridLayouts ties the grid layouts to the window's object name: it
 * restores them when called and saves them when the dialog finishes.
 */
#include "listcommands.h"

#include "common/datetext.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridcommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace vs::client {

QString printedPeriod(const QString& from, const QString& to) {
    return QStringLiteral("查询日期：") + from + QStringLiteral("至") + to;
}

QString statisticsPeriod(const QDate& from, const QDate& to) {
    return QStringLiteral("统计日期：") + dateText(from) + QStringLiteral(" 至 ") + dateText(to);
}

ListCommands::ListCommands(QDialog* window, DataGrid* grid, std::function<void()> print,
                           std::function<void()> exportRows)
    : QObject(window), window_(window), grid_(grid) {
    // An empty function is replaced, so Export always has something to run.
    if (!exportRows) exportRows = [grid] { SaveExcel(grid); };
    actions_[Print] = makeAction(QStringLiteral("打印"), std::move(print));
    actions_[Export] = makeAction(QStringLiteral("导出"), std::move(exportRows));
    actions_[Columns] = makeAction(QStringLiteral("设置显示列"), [grid] { SeTtitle(grid); });
    actions_[Close] = makeAction(QStringLiteral("退出"), [window] { window->reject(); });
}

std::function<void()> ListCommands::gridPrint(DataGrid* grid, const QString& title) {
    return [grid, title] { PrintGrid(grid, title); };
}

std::function<void()> ListCommands::gridPrint(DataGrid* grid, const QString& title, const QDateEdit* from,
                                              const QDateEdit* to) {
    // The fields are read when the print runs, not when the function is made, so the period
    // printed is the one shown at that moment.
    return [grid, title, from, to] { PrintGrid(grid, title, {statisticsPeriod(from->date(), to->date())}); };
}

QAction* ListCommands::makeAction(const QString& caption, std::function<void()> run) {
    auto* action = new QAction(caption, window_);
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
}

QPushButton* ListCommands::button(Command command) {
    // A reference into buttons_, so the button made here is stored and every later call returns
    // the same one.
    QPushButton*& b = buttons_[command];
    if (!b) {
        QAction* action = actions_[command];
        b = new QPushButton(action->text(), window_);
        // Not auto-default, so Enter in the dialog does not press a command button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
    }
    return b;
}

void ListCommands::addButtons(QBoxLayout* row, std::initializer_list<Command> commands) {
    for (Command c : commands)
        row->addWidget(button(c));
}

void ListCommands::fillGridMenu(const QList<QAction*>& own, std::initializer_list<Command> commands) {
    // With ActionsContextMenu, the grid's actions become its right-click menu in the order they
    // were added: the screen's own first, then the commands.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addActions(own);
    for (Command c : commands)
        grid_->addAction(actions_[c]);
}

void ListCommands::keepGridLayouts() {
    SetDBGrid(window_);
    // Captured once, so saving on finish uses the same section as this restore.
    const QString section = window_->objectName();
    restoreGridLayouts(window_, section);
    connect(window_, &QDialog::finished, this, [this, section] { saveGridLayouts(window_, section); });
}

} // namespace vs::client

/*
 * Lists the operation log in a grid by date range and content text, and empties the whole log. The
 * two date edits open on one month ago and today. query passes them and the filter to
 * operationLogQuery, fills data_ and reloads the grid bound to it. The event filter on the date
 * edits and the content field makes Enter step through them. clearLog needs a listed entry, the
 * delete-log right and a confirmation before it runs the delete.
 */
#include "settings/operationlog.h"

#include "common/operationlog.h"
#include "settings/operationloglogic.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/rightcheck.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vs::client {

namespace {

QList<GridColumn> logColumns() {
    return {
        recordCountCaption(QStringLiteral("Log_Time"), QStringLiteral("日志日期"), 150),
        {QStringLiteral("U_Name"), QStringLiteral("操作员"), 90, true, {}, {}, FooterKind::Count},
        {QStringLiteral("Content"), QStringLiteral("日志内容"), 600},
    };
}

// Both the main Return key and the keypad Enter count.
bool isEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFckrz::TFckrz(QWidget* parent)
    : QDialog(parent), DateEdit1(new QDateEdit(this)), DateEdit2(new QDateEdit(this)),
      Edit1(new QLineEdit(this)), btnQuery(new QPushButton(QStringLiteral("查询"), this)),
      btnClear(new QPushButton(QStringLiteral("清空"), this)), Grid(new DataGrid(this)) {
    setObjectName(QStringLiteral("Fckrz"));
    setWindowTitle(QStringLiteral("查看日志"));
    resize(960, 600);
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {DateEdit1, DateEdit2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->installEventFilter(this);
    }
    DateEdit1->setDate(today.addMonths(-1));
    DateEdit2->setDate(today);
    Edit1->installEventFilter(this);
    // With auto-default off, Enter in a field does not press a button; the event filter and
    // returnPressed decide what Enter does.
    for (QPushButton* b : {btnQuery, btnClear})
        b->setAutoDefault(false);

    Grid->setObjectName(QStringLiteral("dxDBGrid1"));
    Grid->setColumns(logColumns());
    auto* commands = new ListCommands(
        this, Grid, ListCommands::gridPrint(Grid, QStringLiteral("操作日志"), DateEdit1, DateEdit2));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日志日期："), this));
    top->addWidget(DateEdit1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(DateEdit2);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("日志内容："), this));
    top->addWidget(Edit1, 1);
    top->addWidget(btnQuery);
    top->addWidget(btnClear);
    commands->addButtons(top);
    commands->fillGridMenu();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TFckrz::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFckrz::query);
    connect(btnClear, &QPushButton::clicked, this, &TFckrz::clearLog);

    commands->keepGridLayouts();
    // Nothing is queried on opening, so the grid stays empty until query runs.
    Grid->setDataSet(&data_);
}

bool TFckrz::eventFilter(QObject* watched, QEvent* event) {
    // Enter walks from-date, to-date, content; Enter in the content field queries.
    if (isEnterKey(event) && (watched == DateEdit1 || watched == DateEdit2)) {
        (watched == DateEdit1 ? static_cast<QWidget*>(DateEdit2) : Edit1)->setFocus(Qt::TabFocusReason);
        // Returning true swallows the key, so the date edit never handles this Enter itself.
        return true;
    }
    // Entering the content field selects its text; later, so a click does not undo it.
    if (watched == Edit1 && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Edit1, [this] { Edit1->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void TFckrz::query() {
    // The grid is reloaded only when the query succeeded. Focus and selection go back to the
    // content field either way, ready for the next filter.
    if (Select_SQL(operationLogQuery(DateEdit1->date(), DateEdit2->date(), Edit1->text()), data_))
        Grid->reload();
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

void TFckrz::clearLog() {
    if (data_.isEmpty()) return;
    if (!checkRight(RightArea::Sys_Setup, rights::kDeleteLog, this)) return;
    // The question defaults to No, so a stray Enter does not delete.
    if (ui::MessageBox::show(
            this, QStringLiteral("系统信息"), QStringLiteral("将删除所有日志，删除后不可恢复，确认删除吗？"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!Exec_SQL(QString::fromLatin1(kClearOperationLogSql))) return;
    // Replacing data_ with an empty set empties the grid, and a second clear then does nothing
    // until the next query.
    data_ = DataSet();
    Grid->reload();
    ui::MessageBox::notice(this, QStringLiteral("日志删除成功！"));
}

void openOperationLog(QWidget* parent) {
    TFckrz viewer(parent);
    ui::Modal::exec(viewer);
}

} // namespace vs::client

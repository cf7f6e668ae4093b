/*
 * Runs the 会员提醒 screen with two tabs. On the query tab, the kind combo picks one of six SQL
 * builders and the result fills result_. On the settings tab, a member search fills members_, the
 * current member's reminders fill reminders_, and add, edit and delete go through TF_M_RemindSet
 * or a delete statement. The grids hold pointers to these three DataSet members, so each load
 * refills a set and then calls the grid's reload. The file also prints the query result over as
 * many pages as needed, and it puts the screen's hooks into the shared member actions table.
 */
#include "members/reminders.h"

#include "members/cardmaintenance.h"
#include "members/maintenancelogic.h"
#include "members/memberquery.h"
#include "members/reminderparts.h"
#include "shell/datagrid/datagrid.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/printpreview.h"
#include "shell/rightcheck.h"
#include "shell/screenopeners.h"
#include "shell/systemparams.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>

namespace vs::client {

using namespace remindform;
using ui::plainButton;

namespace {

// The reminders of a member with the type as its text beside the number.
DataSet withTypeText(const DataSet& reminders) {
    // Every column is copied, and one string column lx is added with remindTypeText of
    // Remind_Type; a null type or a missing Remind_Type column gives an empty text.
    QList<FieldDef> fields = reminders.fields();
    fields << FieldDef{QStringLiteral("lx"), FieldType::String, 20};
    DataSet out(fields);
    const int typeColumn = reminders.fieldIndex(u"Remind_Type");
    for (int r = 0; r < reminders.rowCount(); ++r) {
        std::vector<QVariant> values;
        for (int c = 0; c < reminders.fieldCount(); ++c)
            values.push_back(reminders.value(r, c));
        const QVariant type = typeColumn >= 0 ? reminders.value(r, typeColumn) : QVariant();
        values.push_back(type.isNull() ? QString() : remindTypeText(type.toInt()));
        out.appendRowValues(std::move(values));
    }
    // Moving to the first row puts the cursor there, so field() reads and the grid start at that
    // row.
    out.first();
    return out;
}

// The item order matches the Kind values that querySql switches on and the order of the KindPages
// pages.
const char* const kKinds[] = {"所有提醒", "生日提醒", "一次性", "每天", "每月", "每年"};

} // namespace

TF_M_Remind::TF_M_Remind(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_M_Remind"));
    setWindowTitle(QStringLiteral("会员提醒"));
    resize(980, 620);
    Tabs = new QTabWidget(this);
    Tabs->addTab(buildQueryTab(), QStringLiteral("提醒查询"));
    Tabs->addTab(buildSettingsTab(), QStringLiteral("提醒设置"));
    // commands_ is created in buildQueryTab, so that tab must be built before this line.
    btnExit = commands_->button(ListCommands::Close);
    auto* layout = new QVBoxLayout(this);
    // The toolbar buttons were created in buildSettingsTab with the dialog as parent; the default
    // stretch keeps them left-aligned.
    layout->addLayout(row({btnAdvanced, btnAdd, btnEdit, btnDelete, btnPrint, btnExport, btnExit}));
    layout->addWidget(Tabs, 1);

    commands_->keepGridLayouts();
    // The grids keep the addresses of the members, so assigning new contents to result_ or
    // reminders_ later is shown after a reload.
    Grid_Result->setDataSet(&result_);
    Grid_Members->setDataSet(&members_);
    Grid_Reminds->setDataSet(&reminders_);
}

QWidget* TF_M_Remind::buildQueryTab() {
    auto* tab = new QWidget(this);
    const QDate today = QDate::currentDate();
    Combo_Kind = new QComboBox(tab);
    for (const char* k : kKinds)
        Combo_Kind->addItem(QString::fromUtf8(k));
    Date_All = dateEdit(today, tab);
    // The "all" query always uses today, so this date is shown only and cannot be edited.
    Date_All->setEnabled(false);
    Spin_Days = new QSpinBox(tab);
    // The spin starts at the same Birthday value that the "all" query uses, within 0..366 days.
    Spin_Days->setRange(0, 366);
    Spin_Days->setValue(Birthday);
    Date_From = dateEdit(today, tab);
    Date_To = dateEdit(today, tab);
    // The daily range starts as the whole day, 00:00 to 23:59.
    Time_From = timeEdit(QTime(0, 0), tab);
    Time_To = timeEdit(QTime(23, 59), tab);
    Day_From = numberList(31, dayText(today), tab);
    Day_To = numberList(31, dayText(today), tab);
    Month_From = numberList(12, monthText(today), tab);
    MonthDay_From = numberList(31, dayText(today), tab);
    Month_To = numberList(12, monthText(today), tab);
    MonthDay_To = numberList(31, dayText(today), tab);

    KindPages = new QStackedWidget(tab);
    KindPages->addWidget(page({Date_All}, KindPages));
    KindPages->addWidget(page({label("近", tab), Spin_Days, label("天内过生日的会员", tab)}, KindPages));
    KindPages->addWidget(page({label("提醒时间：", tab), Date_From, label("至", tab), Date_To}, KindPages));
    KindPages->addWidget(page({label("提醒时间：", tab), Time_From, label("至", tab), Time_To}, KindPages));
    KindPages->addWidget(
        page({Day_From, label("号", tab), label("至", tab), Day_To, label("号", tab)}, KindPages));
    KindPages->addWidget(page({Month_From, label("月", tab), MonthDay_From, label("日", tab),
                               label("至", tab), Month_To, label("月", tab), MonthDay_To, label("日", tab)},
                              KindPages));
    // A QStackedWidget's size hint covers its largest page; fixing the height keeps the top row
    // from changing height when the kind changes.
    KindPages->setFixedHeight(KindPages->sizeHint().height());
    connect(Combo_Kind, &QComboBox::currentIndexChanged, KindPages, &QStackedWidget::setCurrentIndex);

    btnQuery = plainButton(QStringLiteral("查询"), tab);
    connect(btnQuery, &QPushButton::clicked, this, &TF_M_Remind::runQuery);

    Grid_Result = new DataGrid(tab);
    Grid_Result->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_Result->setColumns({
        recordCountCaption(QStringLiteral("M_id"), QStringLiteral("会员卡号"), 100),
        {QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 100, true, {}, {}, FooterKind::Count},
        {QStringLiteral("lx"), QStringLiteral("提醒类型"), 100},
        {QStringLiteral("Remind_bz"), QStringLiteral("提醒时间"), 140},
        {QStringLiteral("Remind_Content"), QStringLiteral("提醒内容"), 360},
    });
    // Printing goes to printList; the Print and Export buttons come from the command object and
    // act on Grid_Result.
    commands_ = new ListCommands(this, Grid_Result, [this] { printList(); });
    btnPrint = commands_->button(ListCommands::Print);
    btnExport = commands_->button(ListCommands::Export);

    auto* top = new QHBoxLayout;
    top->addWidget(label("提醒类型：", tab));
    top->addWidget(Combo_Kind);
    top->addWidget(KindPages);
    top->addStretch();
    top->addWidget(btnQuery);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(Grid_Result, 1);
    return tab;
}

QWidget* TF_M_Remind::buildSettingsTab() {
    auto* tab = new QWidget(this);
    Edit_Member = new QLineEdit(tab);
    btnMemberSearch = plainButton(QStringLiteral("查询"), tab);
    // The toolbar's buttons (above the tabs).
    btnAdvanced = plainButton(QStringLiteral("查询"), this);
    btnAdd = plainButton(QStringLiteral("添加提醒"), this);
    btnEdit = plainButton(QStringLiteral("修改提醒"), this);
    btnDelete = plainButton(QStringLiteral("删除提醒"), this);
    connect(Edit_Member, &QLineEdit::returnPressed, this, &TF_M_Remind::searchMembers);
    connect(btnMemberSearch, &QPushButton::clicked, this, &TF_M_Remind::searchMembers);
    connect(btnAdvanced, &QPushButton::clicked, this, &TF_M_Remind::advancedQuery);
    connect(btnAdd, &QPushButton::clicked, this, &TF_M_Remind::addReminder);
    connect(btnEdit, &QPushButton::clicked, this, &TF_M_Remind::editReminder);
    connect(btnDelete, &QPushButton::clicked, this, &TF_M_Remind::deleteReminder);

    Grid_Members = new DataGrid(tab);
    Grid_Members->setObjectName(QStringLiteral("DBGridEh2"));
    Grid_Members->setColumns({
        {QStringLiteral("M_id"), QStringLiteral("会员卡号"), 100, true, {}, {}, FooterKind::Count},
        {QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 100},
        {QStringLiteral("M_Sex"), QStringLiteral("性别"), 50},
        {QStringLiteral("M_Birthday"), QStringLiteral("出生日期"), 80},
        {QStringLiteral("M_Tel"), QStringLiteral("联系电话"), 120},
        {QStringLiteral("C_R_Name"), QStringLiteral("折扣卡"), 90},
        {QStringLiteral("M_Integral"), QStringLiteral("会员积分"), 80},
        {QStringLiteral("M_Money"), QStringLiteral("卡内余额"), 90, true, {}, QStringLiteral("0.00")},
        {QStringLiteral("M_Address"), QStringLiteral("联系地址"), 200},
    });
    Grid_Reminds = new DataGrid(tab);
    Grid_Reminds->setObjectName(QStringLiteral("DBGridEh3"));
    Grid_Reminds->setColumns({
        {QStringLiteral("lx"), QStringLiteral("提醒类别"), 100},
        {QStringLiteral("Remind_bz"), QStringLiteral("提醒时间"), 140},
        {QStringLiteral("Remind_Content"), QStringLiteral("提醒内容"), 400},
    });
    // Moving to another member reloads that member's reminders; a double-click on a reminder opens
    // it for editing.
    connect(Grid_Members, &DataGrid::currentRecordChanged, this, &TF_M_Remind::loadReminders);
    connect(Grid_Reminds, &QAbstractItemView::doubleClicked, this, &TF_M_Remind::editReminder);

    auto* top = new QHBoxLayout;
    top->addWidget(label("输入会员卡号或姓名：", tab));
    top->addWidget(Edit_Member, 1);
    top->addWidget(btnMemberSearch);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(Grid_Members, 3);
    layout->addWidget(Grid_Reminds, 2);
    return tab;
}

QString TF_M_Remind::querySql() const {
    const QDate today = QDate::currentDate();
    switch (Kind(Combo_Kind->currentIndex())) {
    case All:
        // The "all" query ignores the page's fields and uses today and the fixed Birthday days.
        return allRemindSql(today, Birthday);
    case Birthdays:
        return birthdayRemindSql(today, Spin_Days->value());
    case Once:
        return onceRemindSql(Date_From->date(), Date_To->date());
    case Daily:
        return dailyRemindSql(Time_From->time(), Time_To->time());
    case Monthly:
        return monthlyRemindSql(padDayMonth(Day_From->currentText()), padDayMonth(Day_To->currentText()));
    case Yearly:
        // Yearly bounds are month and day, each padded, joined with '-'.
        return yearlyRemindSql(
            padDayMonth(Month_From->currentText()) + u'-' + padDayMonth(MonthDay_From->currentText()),
            padDayMonth(Month_To->currentText()) + u'-' + padDayMonth(MonthDay_To->currentText()));
    }
    // Reached only for a combo index outside the six kinds.
    throw std::logic_error("不能识别的提醒查询");
}

void TF_M_Remind::runQuery() {
    Select_SQL(querySql(), result_);
    Grid_Result->reload();
}

void TF_M_Remind::printList() {
    // An empty result opens no preview.
    if (result_.isEmpty()) return;
    const QString kind = Combo_Kind->currentText();
    ui::showPrintPreview(this, [&](QPrinter& p) { printRemindList(result_, kind, p); });
}

void TF_M_Remind::searchMembers() {
    // The typed text filters the base member query; the reminders are then loaded for whichever
    // member is now current.
    Select_SQL(remindMemberSql(remindMemberBaseSql(), Edit_Member->text()), members_);
    Grid_Members->reload();
    loadReminders();
}

// The member list is on the second tab, so that tab is shown first; a cancelled query leaves both
// lists as they were.
void TF_M_Remind::advancedQuery() {
    Tabs->setCurrentIndex(1);
    if (!execMemberQuery(this, members_, remindMemberBaseSql())) return;
    Grid_Members->reload();
    loadReminders();
}

void TF_M_Remind::loadReminders() {
    DataSet rows;
    // With no member, rows stays empty, so reminders_ ends up with no rows.
    if (!members_.isEmpty()) Select_SQL(remindListSql(members_.field(u"M_id").asString()), rows);
    reminders_ = withTypeText(rows);
    Grid_Reminds->reload();
}

void TF_M_Remind::reloadReminders(int row) {
    loadReminders();
    if (reminders_.isEmpty()) return;
    // The row is clamped to 0..count-1, so a very large row selects the last reminder and a row
    // past a shortened list selects the new last one.
    reminders_.moveTo(std::clamp(row, 0, reminders_.rowCount() - 1));
    Grid_Reminds->selectCurrentRecord();
}

RemindMember TF_M_Remind::currentMember() {
    return {members_.field(u"M_id").asString(), members_.field(u"M_Name").asString(),
            members_.field(u"M_Integral").asInteger(), members_.field(u"M_Money").asCurrency()};
}

void TF_M_Remind::addReminder() {
    // Right 11 guards adding, editing and deleting; right 10 only opens the screen.
    if (!checkRight(RightArea::Member, 11, this) || members_.isEmpty()) return;
    TF_M_RemindSet dialog(currentMember(), -1, this);
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return;
    reloadReminders(std::numeric_limits<int>::max()); // the new one is the last
}

void TF_M_Remind::editReminder() {
    if (!checkRight(RightArea::Member, 11, this) || reminders_.isEmpty() || members_.isEmpty()) return;
    // The position is taken before the dialog runs, because the reload afterwards rebuilds
    // reminders_.
    const int row = reminders_.recNo();
    TF_M_RemindSet dialog(currentMember(), reminders_.field(u"id").asInteger(), this);
    dialog.setReminder(RemindType(reminders_.field(u"Remind_Type").asInteger()),
                       reminders_.field(u"Remind_DateTime").asString(),
                       reminders_.field(u"Remind_Content").asString());
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return;
    reloadReminders(row);
}

void TF_M_Remind::deleteReminder() {
    if (!checkRight(RightArea::Member, 11, this) || reminders_.isEmpty()) return;
    if (!ui::MessageBox::question(this, QStringLiteral("是否要删除当前记录?"))) return;
    if (!Exec_SQL(remindDeleteSql(reminders_.field(u"id").asInteger()))) return;
    // Once the delete succeeds, only the local row is removed and nothing is queried again.
    reminders_.deleteCurrent();
    Grid_Reminds->reload();
}

// ---- The printed list ----

int printRemindList(const DataSet& rows, const QString& kind, QPagedPaintDevice& device,
                    const QDateTime& printedAt) {
    // Three parallel arrays of five columns; the shares add up to 1.0, so the columns span the
    // whole printable width.
    static const char* const fields[] = {"M_id", "M_Name", "lx", "Remind_bz", "Remind_Content"};
    static const char* const titles[] = {"会员卡号", "会员姓名", "提醒类型", "提醒时间", "提醒内容"};
    static const double shares[] = {0.14, 0.14, 0.13, 0.17, 0.42};
    QPainter painter(&device);
    if (!painter.isActive()) throw std::runtime_error("打印设备不能绘制");
    // At 300 dpi, for example, the margin is 300 x 2 / 5 = 120 device pixels.
    const int margin = device.logicalDpiX() * 2 / 5; // about a centimetre round the list
    const QRect area =
        QRect(0, 0, device.width(), device.height()).adjusted(margin, margin, -margin, -margin);
    QFont body(QStringLiteral("宋体"));
    body.setPointSizeF(10);
    QFont title = body;
    title.setPointSizeF(16);
    title.setBold(true);
    // Each line is one and a half times the height of the body font.
    const int line = QFontMetrics(body, &device).height() * 3 / 2;
    const auto columnsLine = [&](int y, const std::function<QString(int)>& text) {
        double x = area.left();
        for (int c = 0; c < 5; ++c) {
            const double w = area.width() * shares[c];
            painter.drawText(QRectF(x, y, w, line), Qt::AlignLeft | Qt::AlignVCenter, text(c));
            x += w;
        }
    };
    int pages = 1, y = 0, row = 0;
    // Only the first page gets the title, the query kind and the print time; every page gets the
    // column titles between two rules.
    const auto header = [&] {
        y = area.top();
        if (pages == 1) {
            painter.setFont(title);
            const int h = QFontMetrics(title, &device).height() * 2;
            painter.drawText(QRect(area.left(), y, area.width(), h), Qt::AlignCenter,
                             QStringLiteral("提醒查询"));
            y += h;
            painter.setFont(body);
            painter.drawText(QRect(area.left(), y, area.width() / 2, line), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("查询类型:") + kind);
            painter.drawText(QRect(area.left() + area.width() / 2, y, area.width() / 2, line),
                             Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("打印时间:") +
                                 printedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            y += line;
        }
        painter.setFont(body);
        painter.drawLine(area.left(), y, area.right(), y);
        columnsLine(y, [](int c) { return QString::fromUtf8(titles[c]); });
        y += line;
        painter.drawLine(area.left(), y, area.right(), y);
    };
    header();
    for (; row < rows.rowCount(); ++row) {
        // A new page starts when the next line would end below the area; header then resets y to
        // the top.
        if (y + line > area.bottom()) {
            device.newPage();
            ++pages;
            header();
        }
        columnsLine(y, [&](int c) { return rows.value(row, QString::fromLatin1(fields[c])).toString(); });
        y += line;
    }
    // A closing rule goes under the last row; the return value is the number of pages printed.
    painter.drawLine(area.left(), y, area.right(), y);
    return pages;
}

// ---- Hooks ----

namespace {

void openReminders(QWidget* parent) {
    // Without member right 10 the screen does not open.
    if (!checkRight(RightArea::Member, 10, parent)) return;
    TF_M_Remind screen(parent);
    ui::Modal::exec(screen);
}

// The query on its own (no list of the caller): its result in a plain list window.
void openMemberQuery(QWidget* parent) {
    DataSet members;
    // A cancelled query opens no window.
    if (!execMemberQuery(parent, members, remindMemberBaseSql())) return;
    QDialog list(parent);
    list.setObjectName(QStringLiteral("F_M_QueryResult"));
    list.setWindowTitle(QStringLiteral("高级查询"));
    list.resize(900, 500);
    auto* grid = new DataGrid(&list);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    auto* layout = new QVBoxLayout(&list);
    layout->addWidget(grid);
    SetDBGrid(&list);
    grid->setDataSet(&members);
    ui::Modal::exec(list);
}

} // namespace

// These function pointers go into the shared member actions table, so the callers of
// memberActions() reach this file's screens through it.
void registerMaintenanceScreens() {
    MemberActions& a = memberActions();
    a.changeCard = changeMemberCard;
    a.transfer = transferMemberMoney;
    a.askMemberPassword = askMemberPassword;
    a.pickMember = pickMember;
    a.memberQuery = openMemberQuery;
    a.queryMembersInto = execMemberQuery;
    a.reminders = openReminders;
}

} // namespace vs::client

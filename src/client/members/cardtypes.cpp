/*
 * Builds the 会员卡设置 screen: one tab per card kind, each with four buttons and a grid bound to that
 * tab's DataSet. Each button's lambda captures its kind, so addType, editType and deleteType act
 * on that tab's data through tab(kind). Adding and editing run the kind's dialog modally. Only
 * when the dialog saves is the list reselected and the cursor moved to the new or edited row.
 * Deleting first counts the members that use the type, asks, runs the delete, then removes the row
 * from the local data without reselecting.
 */
#include "cardtypes.h"

#include "members/cardtypedialog.h"
#include "members/counttypedialog.h"
#include "members/leveldialog.h"
#include "members/storedvaluetypedialog.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/screenopeners.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace vs::client {

using namespace cardtypes;

namespace {

// Sets the tab order and the constructor's loops; it follows the enum order that texts() and
// tabTitle index by.
constexpr CardKind kKinds[] = {CardKind::Level, CardKind::StoredValue, CardKind::Count};

GridColumn column(const char* field, const char* title, int width, const char* format = "") {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.format = QString::fromLatin1(format);
    return c;
}

// The class is a number shown as its name, so it reads like text.
GridColumn leftAligned(GridColumn c) {
    c.align = Qt::AlignLeft | Qt::AlignVCenter;
    return c;
}

// "记录数：" under the first column and the row count under the second.
QList<GridColumn> withCountFooter(QList<GridColumn> columns) {
    columns[0].footer = FooterKind::Text;
    columns[0].footerText = QStringLiteral("记录数：");
    columns[1].footer = FooterKind::Count;
    return columns;
}

QList<GridColumn> gridColumns(CardKind kind) {
    switch (kind) {
    case CardKind::Level:
        return withCountFooter(
            {column("C_R_Name", "折扣卡等级", 160), column("C_Rebate", "折扣率", 90, "0.00"),
             column("C_Up", "等级区间(上)", 130, "0.00"), column("C_Down", "等级区间(下)", 130, "0.00")});
    case CardKind::StoredValue:
        return withCountFooter({column("C_B_Name", "储值卡等级", 160),
                                leftAligned(column("C_Class", "储值卡种类", 140)),
                                column("C_Bz", "储值说明", 340)});
    case CardKind::Count:
        return withCountFooter({column("C_D_Name", "计次卡名称", 180), column("C_Bz", "计次说明", 380)});
    }
    throw std::invalid_argument("unknown card kind");
}

// Indexes by the enum value with no bounds check, unlike texts(); here it is only called with the
// values of kKinds.
const char* tabTitle(CardKind kind) {
    static const char* titles[] = {"折扣卡设置", "储值卡设置", "计次卡设置"};
    return titles[int(kind)];
}

// The stored-value class shows as its name.
class ClassDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Values that do not parse as integers show unchanged; 1 shows 存款优惠 and 7 shows 7.
    QString displayText(const QVariant& value, const QLocale&) const override {
        bool ok = false;
        const int cls = value.toString().toInt(&ok);
        return ok ? storedValueClassText(cls) : value.toString();
    }
};

// The unique_ptr owns the dialog, so it is destroyed when runDialog returns, even though the
// screen is its parent.
std::unique_ptr<CardTypeDialog> makeDialog(CardKind kind, QWidget* parent) {
    switch (kind) {
    case CardKind::Level:
        return std::make_unique<TFhyksz_hydj>(parent);
    case CardKind::StoredValue:
        return std::make_unique<TFhyksz_yhfs>(parent);
    case CardKind::Count:
        return std::make_unique<TFhyksz_jck>(parent);
    }
    throw std::invalid_argument("unknown card kind");
}

QPushButton* tabButton(const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    // With auto-default off, the focused button does not become the default that Enter presses.
    b->setAutoDefault(false);
    b->setMinimumWidth(80);
    return b;
}

} // namespace

// The order matters. The tabs are built before SetDBGrid styles the grids, each tab's data is
// loaded before its grid is bound to it, and the saved layouts are restored last.
TFhyksz::TFhyksz(QWidget* parent) : QDialog(parent), PageControl1(new QTabWidget(this)) {
    setObjectName(QStringLiteral("Fhyksz"));
    setWindowTitle(QStringLiteral("会员卡设置"));
    resize(720, 460);
    for (CardKind kind : kKinds)
        PageControl1->addTab(buildTab(kind), QString::fromUtf8(tabTitle(kind)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    PageControl1->setCurrentIndex(0);
    SetDBGrid(this);
    for (CardKind kind : kKinds) {
        // No DataSet is bound yet, so reload skips the grid refresh here.
        reload(kind);
        tab(kind).grid->setDataSet(&tab(kind).data);
    }
    restoreGridLayouts(this, objectName());
}

QWidget* TFhyksz::buildTab(CardKind kind) {
    auto* page = new QWidget(PageControl1);
    Tab& t = tab(kind);
    t.add = tabButton("增加", page);
    t.edit = tabButton("修改", page);
    t.remove = tabButton("删除", page);
    t.close = tabButton("退出", page);
    t.grid = new DataGrid(page);
    // The names follow the kind order, DBGridEh1 to DBGridEh3.
    t.grid->setObjectName(QStringLiteral("DBGridEh%1").arg(int(kind) + 1));
    t.grid->setTag(0);
    t.grid->setColumns(gridColumns(kind));
    if (kind == CardKind::StoredValue)
        t.grid->setItemDelegateForColumn(t.grid->columnOfField(QStringLiteral("C_Class")),
                                         new ClassDelegate(t.grid));

    connect(t.add, &QPushButton::clicked, this, [this, kind] { addType(kind); });
    connect(t.edit, &QPushButton::clicked, this, [this, kind] { editType(kind); });
    connect(t.remove, &QPushButton::clicked, this, [this, kind] { deleteType(kind); });
    connect(t.close, &QPushButton::clicked, this, &QDialog::reject);
    connect(t.grid, &DataGrid::doubleClicked, this, [this, kind] { editType(kind); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {t.add, t.edit, t.remove, t.close})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(t.grid, 1);
    return page;
}

bool TFhyksz::reload(CardKind kind) {
    Tab& t = tab(kind);
    // Callers stop when the select fails; the grid is refreshed only once a DataSet is bound.
    const bool loaded = Select_SQL(selectSql(kind), t.data);
    if (t.grid->dataSet()) t.grid->reload();
    return loaded;
}

// start prepares the dialog before it is shown; the result is true only for Accepted.
bool TFhyksz::runDialog(CardKind kind, const std::function<void(CardTypeDialog&)>& start) {
    const auto dialog = makeDialog(kind, this);
    start(*dialog);
    return ui::Modal::exec(*dialog) == QDialog::Accepted;
}

void TFhyksz::addType(CardKind kind) {
    // GetId supplies the new id. After a save the list is reselected and the cursor goes to its
    // last row.
    if (!runDialog(kind, [](CardTypeDialog& d) { d.startAdding(GetId()); })) return;
    Tab& t = tab(kind);
    if (!reload(kind)) return;
    t.data.last();
    t.grid->selectCurrentRecord();
}

void TFhyksz::editType(CardKind kind) {
    Tab& t = tab(kind);
    if (t.data.isEmpty()) return;
    // The id is read before the dialog runs, because reload replaces the data and the edited row
    // must be found again by id.
    const QString id = t.data.field(u"id").asString();
    if (!runDialog(kind, [&t](CardTypeDialog& d) { d.startEditing(t.data); })) return;
    if (!reload(kind)) return;
    t.data.locate(u"id", id);
    t.grid->selectCurrentRecord();
}

void TFhyksz::deleteType(CardKind kind) {
    Tab& t = tab(kind);
    if (t.data.isEmpty()) return;
    const QString id = t.data.field(u"id").asString();
    DataSet users;
    // A failed count query ends the delete with nothing removed.
    if (!Select_SQL(memberCountSql(kind, t.data.field(memberColumn(kind)).asString()), users)) return;
    // Any positive count blocks the delete; an empty result lets it go on.
    if (!users.isEmpty() && users.value(0, 0).toInt() > 0) {
        ui::MessageBox::notice(this, inUseMessage(kind));
        return;
    }
    if (!ui::MessageBox::question(this, deleteQuestion(kind))) return;
    if (!Exec_SQL(deleteSql(kind, id))) return;
    // Only the local row is removed; the list is not reselected.
    t.data.deleteCurrent();
    t.grid->reload();
}

// Both 退出, which calls reject, and closing the window pass through done, so the layouts are saved
// on each of these paths.
void TFhyksz::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

// The screen lives on the stack and is destroyed when the modal run returns.
void openCardTypes(QWidget* parent) {
    TFhyksz screen(parent);
    ui::Modal::exec(screen);
}

// Stores openCardTypes as the cardTypes member action.
void registerCardTypeScreens() {
    memberActions().cardTypes = openCardTypes;
}

} // namespace vs::client

/*
 * A dialog that lists members and opens the member screens from that list. A search text, a filter
 * for disabled members, an advanced query or a node of the introducer tree each fill the
 * CDS_Member dataset through loadList or execMemberQuery, and the main grid shows it. When "show
 * other information" is on, each change of the current record reloads three detail tabs with that
 * member's consumption, payments and child cards. Each action checks a member right, opens the
 * target screen through a memberActions() hook, and on success reloads the list with searchAgain,
 * which puts the cursor back on the same card or row. The destructor detaches the grids from the
 * datasets this object owns.
 */
#include "members/memberbrowser.h"
#include "members/memberimport.h"
#include "shell/printpreview.h"

#include "members/memberquery.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridcommands.h"
#include "shell/datagrid/gridprint.h"
#include "shell/gateway.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/rightcheck.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace vs::client {

namespace {

const QString kFormName = QStringLiteral("Fhygl");
const QString kTitle = QStringLiteral("系统提示");
constexpr int kNodeRole = Qt::UserRole + 1; // the IntroducerNode an item stands for (root: none)

// Member rights positions of the browser's actions.
enum MemberRight {
    AddRight = 1,
    EditRight = 2,
    DeleteRight = 3,
    PrintRight = 4,
    DepositRight = 5,
    ExportRight = 6,
    ImportRight = 7,
    ChangeCardRight = 8,
    TransferRight = 9,
    PointsAddRight = 14,
    PointsSubtractRight = 15,
};

// Rights are checked in the member area; checkRight receives the parent for anything it shows.
bool granted(int position, QWidget* parent) {
    return checkRight(RightArea::Member, position, parent);
}

void tellSystem(QWidget* parent, const QString& text) {
    ui::MessageBox::show(parent, kTitle, text, QMessageBox::Information, QMessageBox::Ok);
}

// The state column shows a check box, ticked for a disabled member.
class StateCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A state other than empty or "0" is shown ticked. The cell's text is cleared so that the
    // standard item draws only its background and selection. A square check box, as wide as the
    // style's check-box height, is then drawn centred in the cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const bool ticked = !cell.text.isEmpty() && cell.text != QLatin1String("0");
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        const QSize size = style->sizeFromContents(QStyle::CT_CheckBox, &box, {}, cell.widget);
        box.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(size.height(), size.height()),
                                       option.rect);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, cell.widget);
    }
};

// Field names and formats are Latin-1, while titles and footer texts are UTF-8, because they hold
// Chinese captions.
GridColumn column(const char* field, const char* title, int width, const char* format = "",
                  FooterKind footer = FooterKind::None, const char* footerText = "") {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.format = QString::fromLatin1(format);
    c.footer = footer;
    c.footerText = QString::fromUtf8(footerText);
    return c;
}

QList<GridColumn> memberColumns() {
    using F = FooterKind;
    QList<GridColumn> columns = {
        recordCountCaption(QStringLiteral("M_id"), QStringLiteral("会员卡号"), 90),
        column("M_Name", "会员姓名", 80, "", F::Count),
        column("M_Sex", "性别", 40),
        column("Add_Data", "加入日期", 84),
        column("M_Birthday", "出生日期", 70),
        column("C_R_Name", "折扣卡类型", 84),
        column("C_B_Name", "储值卡类型", 84),
        column("C_D_Name", "计次卡类型", 96),
        column("M_Consume", "累计消费", 84, "0.00", F::Sum),
        column("M_Integral", "会员积分", 70, "0", F::Sum),
        column("M_Money", "卡内余额", 84, "0.00", F::Sum),
        column("M_Degree", "剩余次数", 70, "0", F::Sum),
        column("M_Tel", "联系电话", 100),
        column("M_Address", "联系地址", 150),
        column("M_Credentials", "证件号码", 150),
        column("M_State", "会员状态", 64),
        column("ygmc", "经办员工", 70),
        column("M_Bz", "备注信息", 150),
        column("C_Name", "所属分店", 80),
    };
    // The last column, the branch (C_Name), is loaded but hidden.
    columns.back().visible = false;
    return columns;
}

QList<GridColumn> consumptionColumns() {
    using F = FooterKind;
    QList<GridColumn> columns = {
        recordCountCaption(QStringLiteral("Date_Time"), QStringLiteral("消费时间"), 140),
        column("Consume_Money", "消费金额", 90, "0.00", F::Sum),
        column("Consume_Degree", "消费次数", 80, "0", F::Sum),
        column("R_Integral", "所得积分", 80, "0", F::Sum),
        column("U_Name", "操作员", 80),
        column("Consume_BZ", "备注", 200),
        column("Debt", "Debt", 80, "0.00", F::Sum),
    };
    // The Debt column is summed but starts hidden.
    columns.back().visible = false;
    return columns;
}

QList<GridColumn> paymentColumns() {
    using F = FooterKind;
    return {
        recordCountCaption(QStringLiteral("Money_DateTime"), QStringLiteral("交费时间"), 140),
        column("M_Money", "交费金额", 90, "0.00", F::Sum),
        column("Preferential_Money", "优惠金额", 90, "0.00", F::Sum),
        column("M_Degree", "可用次数", 80, "0", F::Sum),
        column("Money_State", "交费类别", 90),
        column("Money_Bz", "备注", 200),
    };
}

DataGrid* makeGrid(QWidget* parent, const QString& name, QList<GridColumn> columns) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setTag(0);
    grid->setColumns(std::move(columns));
    return grid;
}

// A closed folder icon is shown normally and an open one when the item is selected.
QIcon treeNodeIcon(const QStyle* style) {
    QIcon icon;
    icon.addPixmap(style->standardPixmap(QStyle::SP_DirIcon), QIcon::Normal);
    icon.addPixmap(style->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    return icon;
}

void previewSheet(QWidget* parent, const GridSheet& sheet, const QString& title) {
    // The time is taken once, so every page renders with the same printed-at time however often
    // the preview redraws.
    const QDateTime printedAt = QDateTime::currentDateTime();
    ui::showPrintPreview(
        parent, [&](QPrinter& target) { printGridPages(sheet, title, target, printedAt); },
        QPageLayout::Landscape);
}

} // namespace

// The order of construction matters. The grids must exist before ListCommands, which works on
// dxDBGrid1, and before the detail tabs, which take DBGridEh1 and DBGridEh2. commands_ must exist
// before the tool bar and menus, which take its actions. The tool bar creates btnOther, which
// buildMenus then gives its menu.
TFhygl::TFhygl(QWidget* parent) : QDialog(parent), T_SQL_Str(memberListBaseSql()) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("会员基本信息"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1280, 680);

    setUpGrids();
    commands_ = new ListCommands(
        this, dxDBGrid1, [this] { printMembers(); }, [this] { exportMembers(); });
    buildToolBar();
    buildMenus();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildTreePanel());
    auto* right = new QSplitter(Qt::Vertical, splitter);
    right->addWidget(dxDBGrid1);
    right->addWidget(buildDetailTabs());
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 1);
    right->setSizes({420, 200});
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 1040});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(ToolBar1);
    layout->addWidget(buildSearchBar());
    layout->addWidget(splitter, 1);

    // The tree and the detail tabs start hidden. CheckBox2 and actShowOther show them, and since
    // actShowOther starts unchecked, loadDetails does nothing until it is ticked.
    PageControl1->setCurrentIndex(0);
    commands_->keepGridLayouts();
    TreePanel->hide();
    PageControl1->hide();
    Edit1->setFocus();
}

TFhygl::~TFhygl() {
    // The grids must not outlive the datasets they show.
    dxDBGrid1->setDataSet(nullptr);
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

void TFhygl::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    // add makes a new action tied to one of this dialog's slots, while place puts a shared
    // ListCommands action on the bar with an icon of its own.
    auto add = [this](const char* caption, QStyle::StandardPixmap icon, void (TFhygl::*slot)()) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto place = [this](ListCommands::Command command, QStyle::StandardPixmap icon) {
        QAction* a = commands_->action(command);
        a->setIcon(style()->standardIcon(icon));
        ToolBar1->addAction(a);
        return a;
    };
    actAdd = add("增加", QStyle::SP_FileDialogNewFolder, &TFhygl::addMember);
    actEdit = add("修改", QStyle::SP_FileDialogDetailedView, &TFhygl::editMember);
    actDelete = add("删除", QStyle::SP_TrashIcon, &TFhygl::deleteMember);
    actPrint = place(ListCommands::Print, QStyle::SP_FileDialogContentsView);
    actDeposit = add("交费", QStyle::SP_DialogApplyButton, &TFhygl::deposit);
    btnOther = new QToolButton(ToolBar1);
    btnOther->setText(QStringLiteral("其它"));
    btnOther->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    btnOther->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button opens its menu at once on a click. The menu itself is attached in buildMenus.
    btnOther->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(btnOther);
    actQuery = add("查询", QStyle::SP_FileDialogInfoView, &TFhygl::advancedQuery);
    actExit = place(ListCommands::Close, QStyle::SP_DialogCloseButton);
}

void TFhygl::buildMenus() {
    auto make = [this](const char* caption, void (TFhygl::*slot)()) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The export action belongs to ListCommands; only its caption changes here, so the Other menu
    // and the context menu share the same action.
    actExport = commands_->action(ListCommands::Export);
    actExport->setText(QStringLiteral("导出会员"));
    actImport = make("导入会员", &TFhygl::importMembers);
    actChangeCard = make("会员换卡", &TFhygl::changeCard);
    actTransfer = make("会员转帐", &TFhygl::transfer);
    actPointsAdd = make("积分增加", &TFhygl::addPoints);
    actPointsSubtract = make("积分减少", &TFhygl::subtractPoints);
    actShowOther = new QAction(QStringLiteral("显示其它信息"), this);
    actShowOther->setCheckable(true);
    connect(actShowOther, &QAction::toggled, this, &TFhygl::showDetails);

    OtherMenu = new QMenu(this);
    OtherMenu->addActions(
        {actExport, actImport, actChangeCard, actTransfer, actPointsAdd, actPointsSubtract});
    OtherMenu->addSeparator();
    OtherMenu->addAction(actShowOther);
    btnOther->setMenu(OtherMenu);

    PopupMenu = new QMenu(this);
    PopupMenu->addAction(commands_->action(ListCommands::Columns));
    PopupMenu->addSeparator();
    PopupMenu->addAction(make("会员交费", &TFhygl::deposit));
    PopupMenu->addAction(make("高级查询", &TFhygl::advancedQuery));
    PopupMenu->addSeparator();
    // This transfer entry is a separate action with its own caption, which also calls transfer.
    PopupMenu->addActions({actExport, actImport, actChangeCard, make("会员转账", &TFhygl::transfer),
                           actPointsAdd, actPointsSubtract});
    PopupMenu->addSeparator();
    PopupMenu->addAction(actShowOther);
}

QWidget* TFhygl::buildSearchBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(QStringLiteral("请输入会员编号或姓名："), bar);
    Edit1 = new QLineEdit(bar);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(220);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFhygl::search);
    auto* searchButton = new QToolButton(bar);
    actSearch =
        new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("查询"), this);
    connect(actSearch, &QAction::triggered, this, &TFhygl::search);
    searchButton->setDefaultAction(actSearch);
    searchButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用会员"), bar);
    // Ticking or clearing the disabled-members box reruns the current search at once.
    connect(CheckBox1, &QCheckBox::clicked, this, &TFhygl::search);
    CheckBox2 = new QCheckBox(QStringLiteral("显示会员多级列表"), bar);
    connect(CheckBox2, &QCheckBox::toggled, this, &TFhygl::showTree);
    row->addWidget(Label1);
    row->addWidget(Edit1);
    row->addWidget(searchButton);
    row->addSpacing(12);
    row->addWidget(CheckBox1);
    row->addWidget(CheckBox2);
    row->addStretch();
    return bar;
}

QWidget* TFhygl::buildTreePanel() {
    TreePanel = new QWidget(this);
    auto* column = new QVBoxLayout(TreePanel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    Edit2 = new QLineEdit(TreePanel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    connect(Edit2, &QLineEdit::returnPressed, this, &TFhygl::treeSearch);
    auto* find = new QToolButton(TreePanel);
    actTreeSearch =
        new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("查找"), this);
    connect(actTreeSearch, &QAction::triggered, this, &TFhygl::treeSearch);
    find->setDefaultAction(actTreeSearch);
    row->addWidget(new QLabel(QStringLiteral("查找会员："), TreePanel));
    row->addWidget(Edit2, 1);
    row->addWidget(find);
    TreeView1 = new QTreeWidget(TreePanel);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree's context menu is the same popup used by the grid.
    connect(TreeView1, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popUp(TreeView1->viewport(), pos); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { treeNodeSelected(item); });
    column->addLayout(row);
    column->addWidget(TreeView1, 1);
    return TreePanel;
}

QWidget* TFhygl::buildDetailTabs() {
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(DBGridEh1, QStringLiteral("会员消费记录"));
    PageControl1->addTab(DBGridEh2, QStringLiteral("会员交费记录"));
    Memo1 = new QPlainTextEdit(PageControl1);
    Memo1->setReadOnly(true);
    PageControl1->addTab(Memo1, QStringLiteral("该会员的子卡号"));
    return PageControl1;
}

void TFhygl::setUpGrids() {
    dxDBGrid1 = makeGrid(this, QStringLiteral("dxDBGrid1"), memberColumns());
    DBGridEh1 = makeGrid(this, QStringLiteral("DBGridEh1"), consumptionColumns());
    DBGridEh2 = makeGrid(this, QStringLiteral("DBGridEh2"), paymentColumns());
    dxDBGrid1->setItemDelegateForColumn(dxDBGrid1->columnOfField(QStringLiteral("M_State")),
                                        new StateCheckDelegate(dxDBGrid1));
    dxDBGrid1->setDataSet(&CDS_Member);
    DBGridEh1->setDataSet(&CDS_Consume);
    DBGridEh2->setDataSet(&CDS_Money);
    dxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popUp(dxDBGrid1->viewport(), pos); });
    connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &TFhygl::editMember);
    connect(dxDBGrid1, &DataGrid::currentRecordChanged, this, &TFhygl::loadDetails);
}

void TFhygl::popUp(QWidget* source, const QPoint& pos) {
    PopupMenu->popup(source->mapToGlobal(pos));
}

// ---- tree ------------------------------------------------------------------------------------

void TFhygl::buildTree() {
    // The root item carries no node data; treeNodeSelected reads that as "all members".
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1, {kTreeRootText});
    root->setIcon(0, treeNodeIcon(style()));
    DataSet rows;
    // If the query fails, the tree is rebuilt from the records and roots already held.
    if (Select_SQL(introducerTreeSql(), rows)) {
        treeRecords_ = treeRecords(rows);
        treeRoots_ = buildIntroducerTree(treeRecords_);
    }
    addTreeNodes(root, treeRoots_);
    root->setExpanded(true);
}

void TFhygl::addTreeNodes(QTreeWidgetItem* parent, const QList<IntroducerNode>& nodes) {
    const QIcon icon = treeNodeIcon(style());
    for (const IntroducerNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, {treeNodeText(treeRecords_.at(node.record))});
        item->setIcon(0, icon);
        // The item stores the address of a node inside treeRoots_ and treeNodeSelected reads it
        // back, so treeRoots_ must not be reassigned while these items exist. buildTree clears the
        // items before it reassigns.
        item->setData(0, kNodeRole, QVariant::fromValue(quintptr(&node)));
        addTreeNodes(item, node.children);
    }
}

void TFhygl::treeNodeSelected(QTreeWidgetItem* item) {
    // Selecting a node only filters the list while the tree box is ticked.
    if (!item || !CheckBox2->isChecked()) return;
    const bool disabled = CheckBox1->isChecked();
    const QVariant node = item->data(0, kNodeRole);
    if (!node.isValid()) {
        loadList(memberTreeRootSql(T_SQL_Str, disabled));
        return;
    }
    const auto* introducer = reinterpret_cast<const IntroducerNode*>(node.value<quintptr>());
    // The list shows the members below the chosen introducer, found through descendantCards. When
    // introducedMembersSql gives no statement, the list is left as it was.
    if (const auto sql =
            introducedMembersSql(T_SQL_Str, descendantCards(*introducer, treeRecords_), disabled))
        loadList(*sql);
}

void TFhygl::treeSearch() {
    DataSet found;
    // Only the first matching member is used, and nothing happens when the query fails or finds no
    // one.
    if (!Select_SQL(memberTreeSearchSql(Edit2->text()), found) || found.isEmpty()) return;
    found.first();
    const QString text =
        found.fieldValue(u"m_name").toString() + u'(' + found.fieldValue(u"m_id").toString() + u')';
    // An item is chosen only when its text is exactly "name(card)"; if none matches, the selection
    // stays.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->text(0) != text) continue;
        TreeView1->setCurrentItem(*it);
        TreeView1->scrollToItem(*it);
        return;
    }
}

void TFhygl::showTree(bool on) {
    // The tree holds a node for every member: it is built when it is first shown, not for every
    // opening of the list.
    if (on && TreeView1->topLevelItemCount() == 0) buildTree();
    TreePanel->setVisible(on);
}

// ---- list and details ------------------------------------------------------------------------

void TFhygl::loadList(const QString& sql) {
    DataSet rows;
    // A failed query leaves the current list and details as they were.
    if (!Select_SQL(sql, rows)) return;
    CDS_Member = std::move(rows);
    dxDBGrid1->reload();
    loadDetails();
}

void TFhygl::search() {
    loadList(memberSearchSql(T_SQL_Str, Edit1->text(), CheckBox1->isChecked()));
    Edit1->selectAll();
}

// Reloads with the current search, then puts the cursor on the card if one is given, or else on
// the row clamped into range. For example, row 7 in a reloaded list of 5 rows goes to row 4.
void TFhygl::searchAgain(const QString& card, int row) {
    loadList(memberSearchSql(T_SQL_Str, Edit1->text(), CheckBox1->isChecked()));
    if (CDS_Member.isEmpty()) return;
    if (!card.isEmpty())
        CDS_Member.locate(u"M_id", card);
    else
        CDS_Member.moveTo(std::clamp(row, 0, CDS_Member.rowCount() - 1));
    dxDBGrid1->selectCurrentRecord();
    loadDetails();
}

void TFhygl::showDetails(bool on) {
    PageControl1->setVisible(on);
    loadDetails();
}

void TFhygl::loadDetails() {
    // Nothing loads while the details are hidden or no member is current, so moving through the
    // list stays a single query.
    if (!actShowOther->isChecked() || !hasCurrentRow()) return;
    const QString card = currentCard();
    DataSet consumption, payments, children;
    // Each detail query keeps the previous data when it fails.
    if (Select_SQL(memberConsumptionSql(card), consumption)) CDS_Consume = std::move(consumption);
    if (Select_SQL(memberPaymentsSql(card), payments)) CDS_Money = std::move(payments);
    DBGridEh1->reload();
    DBGridEh2->reload();
    QStringList lines;
    if (Select_SQL(childCardsSql(card), children))
        for (int row = 0; row < children.rowCount(); ++row)
            lines << children.value(row, u"C_M_ID").toString();
    Memo1->setPlainText(lines.join(u'\n'));
}

bool TFhygl::hasCurrentRow() const {
    // recNo is negative when the dataset has no current record, for example after an empty search.
    return CDS_Member.recNo() >= 0;
}

QString TFhygl::currentText(const char* field) const {
    return CDS_Member.fieldValue(QString::fromLatin1(field)).toString();
}

QString TFhygl::currentCard() const {
    return currentText("M_id");
}

// ---- actions ---------------------------------------------------------------------------------

void TFhygl::addMember() {
    if (!granted(AddRight, this)) return;
    QString saved;
    openScreen(memberActions().editMember, this, QStringLiteral("增加会员"), 0, QString(), &saved);
}

void TFhygl::editMember() {
    if (!hasCurrentRow() || !granted(EditRight, this)) return;
    const QString card = currentCard();
    // The default member cannot be edited; this check comes after the right check.
    if (isDefaultMember(card)) {
        tellSystem(this, QStringLiteral("该会员是系统默认的会员，不能修改！"));
        return;
    }
    QString saved;
    if (!openScreen(memberActions().editMember, this, QStringLiteral("修改会员"), 1, card, &saved)) return;
    // A save may change the card number, so the list is searched again for the saved number when
    // there is one, and otherwise for the old card.
    searchAgain(saved.isEmpty() ? card : saved, 0);
}

void TFhygl::deleteMember() {
    if (!hasCurrentRow() || !granted(DeleteRight, this)) return;
    const QString card = currentCard();
    if (isDefaultMember(card)) {
        tellSystem(this, QStringLiteral("该会员是系统默认的会员，不能删除！"));
        return;
    }
    if (!ui::MessageBox::question(this, QStringLiteral("是否要删除该会员信息?删除后数据将不能恢复"))) return;
    const QString name = currentText("M_Name");
    Result_Str.clear(); // the method has no text of its own: a refusal shows no stale one
    if (!guardedCall([&](TServerMethods1Client& s) { return s.DeleteMemberByID(card, name, Czy); })) return;
    // A negative iRet means the server refused; the row is then kept and the refusal is shown.
    if (iRet < 0) {
        showServerRefusal();
        return;
    }
    // On success, only the local row is removed; the list is not queried again.
    CDS_Member.deleteCurrent();
    dxDBGrid1->reload();
    loadDetails();
}

void TFhygl::printMembers() {
    if (!hasCurrentRow() || !granted(PrintRight, this)) return;
    previewSheet(this, memberListSheet(CDS_Member), kMemberListTitle);
}

void TFhygl::deposit() {
    if (!hasCurrentRow() || !granted(DepositRight, this)) return;
    // Payment needs a stored-value type or a count-card type.
    if (currentText("C_B_Name").isEmpty() && currentText("C_D_Name").isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("该会员没有使用储值卡或计次卡，不能交费"));
        return;
    }
    // The row is remembered before the screen opens, so the cursor returns to the same position
    // after the list reloads.
    const int row = CDS_Member.recNo();
    if (openScreen(memberActions().recharge, this, QStringLiteral("会员交费"), currentCard()))
        searchAgain(QString(), row);
}

void TFhygl::advancedQuery() {
    // execMemberQuery fills CDS_Member itself; the dialog only redraws when it reports success.
    if (!execMemberQuery(this, CDS_Member, T_SQL_Str)) return;
    dxDBGrid1->reload();
    loadDetails();
}

void TFhygl::exportMembers() {
    if (!hasCurrentRow() || !granted(ExportRight, this)) return;
    SaveExcel(dxDBGrid1);
}

// Importing needs no chosen member: an empty shop imports its members first.
void TFhygl::importMembers() {
    if (!granted(ImportRight, this)) return;
    importMembersFromSheet(this);
    // With no current row the card is empty, so searchAgain falls back to row 0.
    searchAgain(currentCard(), 0);
}

void TFhygl::changeCard() {
    if (!hasCurrentRow()) return;
    // Unlike the other actions, the default-member check runs before the right check.
    if (isDefaultMember(currentCard())) {
        tellSystem(this, QStringLiteral("该会员是系统默认的会员，不能换卡！"));
        return;
    }
    if (!granted(ChangeCardRight, this)) return;
    const int row = CDS_Member.recNo();
    if (openScreen(memberActions().changeCard, this, QStringLiteral("会员换卡"), currentCard()))
        searchAgain(QString(), row);
}

void TFhygl::transfer() {
    if (!hasCurrentRow() || !granted(TransferRight, this)) return;
    // Transfer needs a stored-value type; when it is missing, focus returns to the search box.
    if (currentText("C_B_Name").isEmpty()) {
        ui::MessageBox::notice(this, QStringLiteral("该会员没有使用储值卡，不能转帐！"));
        Edit1->setFocus();
        return;
    }
    const int row = CDS_Member.recNo();
    if (openScreen(memberActions().transfer, this, QStringLiteral("会员转帐"), currentCard()))
        searchAgain(QString(), row);
}

void TFhygl::memberPointsDialog(bool add) {
    if (!hasCurrentRow() || !granted(add ? PointsAddRight : PointsSubtractRight, this)) return;
    MemberPoints member;
    member.card = currentCard();
    member.name = currentText("M_Name");
    // The member's card, name, total consumption and current points are passed to the points
    // screen, which returns the change, or nothing when cancelled.
    member.consumed = CDS_Member.field(u"M_Consume").asCurrency();
    member.points = CDS_Member.field(u"M_Integral").asInteger();
    const auto change =
        openScreen(pointsActions().adjustPoints, this,
                   add ? QStringLiteral("会员积分增加") : QStringLiteral("会员积分减少"), add, member);
    if (!change) return;
    // The row takes the new points at once; the list is not searched again.
    CDS_Member.field(u"M_Integral").setValue(member.points + *change);
    dxDBGrid1->reload();
}

void TFhygl::addPoints() {
    memberPointsDialog(true);
}

void TFhygl::subtractPoints() {
    memberPointsDialog(false);
}

void TFhygl::keyPressEvent(QKeyEvent* event) {
    // F12 reads a card through Read_IC into the search box and searches when the read succeeds.
    // The key is not passed on to QDialog.
    if (event->key() == Qt::Key_F12) {
        if (Read_IC(this, Edit1)) search();
        return;
    }
    QDialog::keyPressEvent(event);
}

void openMemberBrowser(QWidget* parent) {
    // The browser lives on the stack for the length of the modal run and opens maximized.
    TFhygl browser(parent);
    browser.setWindowState(browser.windowState() | Qt::WindowMaximized);
    ui::Modal::exec(browser);
}

void registerMemberBrowserScreens() {
    // This is the hook other screens use to open the member browser.
    memberActions().memberBrowser = openMemberBrowser;
}

} // namespace vs::client

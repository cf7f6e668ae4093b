#pragma once
// TFhygl "会员基本信息": the member list with its search bar, the tree of who introduced whom,
// the detail tabs of the current member, and every action on one member (each behind one
// position of the operator's Member rights).

#include "common/dataset.h"
#include "members/memberbrowserlogic.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vs::client {

class ListCommands;

class DataGrid;

class TFhygl : public QDialog {
    Q_OBJECT
public:
    explicit TFhygl(QWidget* parent = nullptr);
    ~TFhygl() override;

    // Toolbar.
    QToolBar* ToolBar1;
    QAction* actAdd;       // 增加
    QAction* actEdit;      // 修改
    QAction* actDelete;    // 删除
    QAction* actPrint;     // 打印
    QAction* actDeposit;   // 交费
    QToolButton* btnOther; // 其它 (drops down OtherMenu)
    QAction* actQuery;     // 查询 (the advanced query)
    QAction* actExit;      // 退出

    // "其它".
    QMenu* OtherMenu;
    QAction* actExport;         // 导出会员
    QAction* actImport;         // 导入会员
    QAction* actChangeCard;     // 会员换卡
    QAction* actTransfer;       // 会员转帐
    QAction* actPointsAdd;      // 积分增加
    QAction* actPointsSubtract; // 积分减少
    QAction* actShowOther;      // 显示其它信息 (checked while the tabs show)

    // The context menu of the grid and the tree.
    QMenu* PopupMenu;

    // Search bar.
    QLabel* Label1;       // 请输入会员编号或姓名：
    QLineEdit* Edit1;     // the search text
    QAction* actSearch;   // 查询
    QCheckBox* CheckBox1; // 显示禁用会员
    QCheckBox* CheckBox2; // 显示会员多级列表

    // Introducer tree (hidden until CheckBox2).
    QWidget* TreePanel;
    QLineEdit* Edit2; // 查找会员：
    QAction* actTreeSearch;
    QTreeWidget* TreeView1;

    DataGrid* dxDBGrid1; // the members
    QTabWidget* PageControl1;
    DataGrid* DBGridEh1;   // 会员消费记录
    DataGrid* DBGridEh2;   // 会员交费记录
    QPlainTextEdit* Memo1; // 该会员的子卡号

    DataSet CDS_Member;
    DataSet CDS_Consume;
    DataSet CDS_Money;
    QString T_SQL_Str; // the list's base statement

    // Actions (also what the buttons and menus call).
    void search();         // the search bar
    void treeSearch();     // the tree's search field
    void addMember();      // 增加
    void editMember();     // 修改 / double-click
    void deleteMember();   // 删除
    void printMembers();   // 打印
    void deposit();        // 交费 / 会员交费
    void advancedQuery();  // 查询 / 高级查询
    void exportMembers();  // 导出会员
    void importMembers();  // 导入会员
    void changeCard();     // 会员换卡
    void transfer();       // 会员转帐
    void addPoints();      // 积分增加
    void subtractPoints(); // 积分减少

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ListCommands* commands_ = nullptr;
    void buildToolBar();
    void buildMenus();
    QWidget* buildSearchBar();
    QWidget* buildTreePanel();
    QWidget* buildDetailTabs();
    void setUpGrids();
    void buildTree();
    void addTreeNodes(QTreeWidgetItem* parent, const QList<IntroducerNode>& nodes);
    void treeNodeSelected(QTreeWidgetItem* item);
    void showTree(bool on);
    void showDetails(bool on);
    void loadDetails();
    void loadList(const QString& sql);
    // Re-runs the search; then locates the card, or returns to the row number when card is empty.
    void searchAgain(const QString& card, int row);
    void popUp(QWidget* source, const QPoint& pos);
    // 积分增加 (add) or 积分减少 for the current row; on OK the row's M_Integral changes in place.
    void memberPointsDialog(bool add);

    bool hasCurrentRow() const;
    QString currentCard() const;
    QString currentText(const char* field) const;

    // The tree's records and nodes; each tree item points at its node.
    QList<TTree_NodeDate> treeRecords_;
    QList<IntroducerNode> treeRoots_;
};

// Opens the browser (modal; its layouts are kept in Grid.ini when it closes).
void openMemberBrowser(QWidget* parent);

// Sets memberActions().memberBrowser.
void registerMemberBrowserScreens();

} // namespace vs::client

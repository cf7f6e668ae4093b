#pragma once
// F_Consume1: the checkout screen of the main window. The cashier finds a member by card number,
// name or a card swipe, sees his cards, balance, points, uses, photo and history, and opens from
// here the sale, the return, a held order, a count-card consumption, a recharge, a gift
// exchange, the reminders and the receipt reprints.

#include "common/dataset.h"
#include "shell/checkoutmember.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace vs::client {

class DataGrid;

class TF_Consume : public QWidget {
    Q_OBJECT
public:
    explicit TF_Consume(QWidget* parent = nullptr);
    ~TF_Consume() override;

    // Lookup bar.
    QLabel* Label1;       // the prompt; a click opens the front-desk settings
    QLineEdit* Edit1;     // card number (or name)
    QPushButton* Button1; // 查询
    QPushButton* Button2; // 添加会员(F8)
    QPushButton* Button3; // 修改会员(F9)
    QPushButton* Button4; // 清除信息(F10)
    // Member actions.
    QPushButton* Button5;  // 添加消费(F4)
    QPushButton* Button6;  // 删除消费(F3), hidden (the grid menu deletes)
    QPushButton* Button7;  // 取单(F6)
    QPushButton* Button8;  // 计次消费(F5)
    QPushButton* Button9;  // 会员交费
    QPushButton* Button10; // 添加提醒
    QPushButton* Button11; // 修改提醒
    QPushButton* Button12; // 删除提醒
    QPushButton* Button13; // 兑换商品
    QPushButton* Button14; // 删除商品
    QPushButton* Button15; // 会员退货(F3)
    QPushButton* Button16; // 无卡消费(F2)
    QPushButton* Button17; // 切换到POS销售模式, hidden
    QCheckBox* CheckBox1;  // 显示今日提醒

    // Member panel: the value beside each caption.
    QLabel *Label_Card, *Label_Name, *Label_Sex, *Label_Birthday, *Label_Points;
    QLabel *Label_Level, *Label_StoredCard, *Label_CountCard, *Label_Consumed, *Label_Rebate;
    QLabel *Label_Money, *Label_Degree, *Label_Credentials, *Label_Address, *Label_Tel, *Label_State;
    QLabel* Label_ChildCaption; // "该卡为子卡,卡号："
    QLabel* Label_Child;        // the child card the member was found through
    QPlainTextEdit* Memo_Bz;    // 备注信息
    QLabel* Image_Photo;        // 照片

    // History.
    QTabWidget* PageControl1;
    DataGrid* dxDBGrid1; // 会员消费情况
    DataGrid* dxDBGrid2; // goods lines of the selected consumption
    DataGrid* dxDBGrid3; // 会员交费情况
    DataGrid* dxDBGrid4; // 会员提醒
    DataGrid* dxDBGrid5; // 兑换商品
    QMenu* PopupMenu1;   // consumption grid
    QMenu* PopupMenu2;   // recharge grid
    QAction *N_AddConsume, *N_TakeOrder, *N_CountConsume, *N_DeleteConsume, *N_Reprint, *N_SetColumns;
    QAction *N_Recharge, *N_ReprintRecharge;

    QTimer* Timer1;    // swipe-only entry: empties the card field every 500 ms
    QMenu* Menu_Brush; // the card field's menu while only swipes are taken

    // The member shown (what the dialogs read); empty M_id when none.
    const CheckoutMember& member() const { return member_; }
    DataSet& CDS_Member() { return members_; }
    DataSet& CDS_Hyxf() { return bills_; }
    DataSet& CDS_Hyxf_Mx() { return lines_; }
    DataSet& CDS_Hycz() { return recharges_; }
    DataSet& CDS_Tx() { return reminders_; }
    DataSet& CDS_Dhsp() { return exchanges_; }

    // The prompt and the card field's entry mode follow the shop's lookup parameters.
    void refreshPrompt();
    void lookup(); // 查询
    void OpenMember();
    void ClearMember();
    void openCashDrawer(); // Home

    void addMember();     // 添加会员(F8)
    void editMember();    // 修改会员(F9)
    void noCardSale();    // 无卡消费(F2)
    void addConsume();    // 添加消费(F4)
    void memberReturn();  // 会员退货(F3)
    void takeHeldOrder(); // 取单(F6)
    void countConsume();  // 计次消费(F5)
    void deleteConsume(); // 删除消费
    void reprintConsumption();
    void chooseColumns(); // 设置显示列
    void recharge();      // 会员交费
    void reprintRecharge();
    void addReminder();
    void editReminder();
    void deleteReminder();
    void showTodayReminders(bool today); // 显示今日提醒
    void exchangeGoods();                // 兑换商品
    void deleteExchange();               // 删除商品

    void brushTick(); // one tick of Timer1

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLookupBar();
    QWidget* buildMemberCard();
    QWidget* buildActionBar();
    QWidget* buildHistory();
    void buildGridColumns();
    void buildMenus();
    void connectActions();
    void applyEntryMode();
    bool brushKey(QKeyEvent* key);
    void showPanel();
    void showPhoto(bool loaded, DataSet& photo);
    void refreshPointsLabel();
    void focusCard();
    void reloadMember();
    void afterSettlement(bool saved);
    bool memberPasswordGiven();
    void openPicker(const QString& childCard);
    void Open_Hyxf();
    void showBills(bool loaded);
    void Open_Hycz();
    void Open_Tx();
    QString remindersQuery(const QString& card) const;
    void Open_Dhsp();
    void loadGoodsLines();
    void closeHistory();
    void runSale(SaleMode mode, const HeldOrder* held);

    DataSet members_, bills_, lines_, recharges_, reminders_, exchanges_;
    CheckoutMember member_;
    QString levelName_; // the member's own C_R_Name (empty when none)
};

} // namespace vs::client

#pragma once
// TFhyxx: the member record form, adding ("增加会员信息") or editing ("修改会员信息") one member,
// with its panels: the ID-card number, the introducer lookup, the sub-cards, the WeChat binding,
// and the photo. Saving sends the member packet to Update_Member_PC and the photo to Update_Image.

#include "common/dataset.h"
#include "members/floatingpanel.h"
#include "members/memberformlogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace vs::client {

class DataGrid;

// The add dialogs of the card types (TFhyksz_hydj, TFhyksz_yhfs, TFhyksz_jck) as the card-type
// screens provide them: the new type's name, empty when cancelled.
enum class CardTypeKind { Level, Bank, Degree };
using AddCardTypeDialog = std::function<QString(QWidget* parent, CardTypeKind kind)>;
void setAddCardTypeDialog(AddCardTypeDialog dialog);

// The stored-value receipt (PrintXP_Member_Money) as the receipt printing provides it.
using MemberMoneyReceiptPrinter = std::function<void(const memberform::MemberMoneyReceipt&)>;
void setMemberMoneyReceiptPrinter(MemberMoneyReceiptPrinter printer);

class TFhyxx : public QDialog {
    Q_OBJECT
public:
    explicit TFhyxx(QWidget* parent = nullptr);
    ~TFhyxx() override;

    // Fills the form from the stored member (editing); false when there is no such member.
    bool loadMember(const QString& memberId);
    // One member only: "保存后继续添加" is unticked and hidden (the checkout adds the member it
    // then shows).
    void addOneOnly();
    bool editing() const;
    // The card number of the last member saved; empty when none was.
    QString savedId() const { return savedId_; }
    const QByteArray& photo() const { return photo_; }
    void setPhoto(const QByteArray& jpeg);
    QString introducerId() const { return introducerId_; }
    QString useId() const { return useId_; }

    // Saving, as "保存(F5)" does.
    void save();
    // Clears the entries for the next member ("保存后继续添加").
    void clearForNext();

    // The fields, in Enter order.
    QLineEdit* Edit_Hykh;      // 会员卡号
    QToolButton* Btn_ID;       // ID
    QLineEdit* Edit_Hyxm;      // 会员姓名
    QDateEdit* Date_Add;       // 加入日期
    QComboBox* Combo_Level;    // 折扣卡
    QComboBox* Combo_Bank;     // 储值卡
    QComboBox* Combo_Degree;   // 计次卡
    QToolButton* Btn_AddLevel; // 添加折扣卡
    QToolButton* Btn_AddBank;
    QToolButton* Btn_AddDegree;
    WholeNumberEdit* Edit_Points; // 会员积分
    MoneyEdit* Edit_Money;        // 卡内金额
    WholeNumberEdit* Edit_Uses;   // 可用次数
    QLineEdit* Edit_Pass;         // 会员密码
    QLineEdit* Edit_Pass2;        // 确认密码
    QLabel* Label_PassSet;        // shown when the member has a password
    QComboBox* Combo_BirKind;     // 公历 / 农历
    QSpinBox* Spin_Month;
    QSpinBox* Spin_Day;
    QLineEdit* Edit_Tel;
    QLineEdit* Edit_Credentials;
    QLineEdit* Edit_Address;
    QLineEdit* Edit_Remark;
    // Other controls.
    QComboBox* Combo_State; // 可用 / 禁用
    QCheckBox* Check_End;   // 到期日期
    QDateEdit* Date_End;
    QCheckBox* Check_AutoUp;
    QRadioButton* Radio_Male;
    QRadioButton* Radio_Female;
    QLineEdit* Edit_Introducer;
    QPushButton* Btn_FindIntroducer;
    QPushButton* Btn_ClearIntroducer;
    QLineEdit* Edit_Employee;
    QCheckBox* Check_SubCards;
    QPushButton* Link_SubCards; // 编辑子卡号
    QCheckBox* Check_Wx;
    QLineEdit* Edit_NickName;
    QLineEdit* Edit_OpenID;
    QPushButton* Btn_WxSelect;
    QLabel* Image_Photo;
    QPushButton* Btn_Capture;
    QPushButton* Btn_ClearPhoto;
    QPushButton* Btn_Save;
    QPushButton* Btn_Close;
    QCheckBox* Check_Next;

    // ID panel.
    FloatingPanel* Panel_ID;
    QLineEdit* Edit_ID;
    QPushButton* Btn_IDSave;
    QPushButton* Btn_IDCancel;
    // Introducer lookup.
    FloatingPanel* Panel_Introducer;
    QLineEdit* Edit_Search;
    DataGrid* Grid_Introducer;
    QPushButton* Btn_IntroducerOk;
    QPushButton* Btn_IntroducerCancel;
    DataSet introducers;
    // Sub-cards.
    FloatingPanel* Panel_SubCards;
    QPlainTextEdit* Memo_SubCards;
    QPushButton* Btn_SubClear;
    QPushButton* Btn_SubSave;
    QPushButton* Btn_SubCancel;
    // WeChat followers.
    FloatingPanel* Panel_Wx;
    QLineEdit* Edit_WxQuery;
    QPushButton* Btn_WxSearch;
    QPushButton* Btn_WxClose;
    DataGrid* Grid_Wx;
    DataSet wxUsers;
    int wxPage = 0;

    // Panel actions (also what their keys and buttons do).
    void openIdPanel();
    void openIntroducerPanel();
    void searchIntroducers();
    void takeIntroducer();
    void clearIntroducer();
    void openSubCardsPanel();
    void openWxPanel();
    void searchWx();
    void takeWxUser();
    void capturePicture();
    void choosePicture();
    void clearPicture();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildFields();
    void buildLayout();
    void buildIdPanel();
    void buildIntroducerPanel();
    void buildSubCardsPanel();
    void buildWxPanel();
    void connectSignals();
    void fillTypeLists();
    void loadRememberedSettings();
    void addCardType(CardTypeKind kind, QComboBox* combo);
    void updateAmountFields();
    QWidget* enterTarget(QWidget* from) const;
    void focusField(memberform::Focus focus);
    memberform::CheckInput checkInput() const;
    memberform::MemberRecord record() const;
    bool confirmDeposit(bool& printReceipt);
    bool sendMember(const memberform::MemberRecord& r);
    void sendPhoto(const QString& cardNo);
    void showPhoto();
    void loadSubCards(const QString& memberId);
    void loadPhoto(const QString& memberId);
    QString lookUpName(const QString& memberId) const;

    QString introducerId_;
    QString useId_;
    QByteArray photo_;
    QString subCardsBefore_;
    QString savedId_;
};

// Opens the form: zt 0 adds a member, 1 edits memberId. True when a member was saved; savedId
// then receives the card number saved last.
bool editMember(QWidget* parent, int zt, const QString& memberId, QString* savedId);

// Sets memberActions().editMember.
void registerMemberFormScreens();

} // namespace vs::client

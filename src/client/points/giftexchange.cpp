// TF_ExchangeGoods and TF_E_Goods: gift exchange.

#include "points/giftexchange.h"
#include "points/giftquantity.h"

#include "shell/datagrid/datagrid.h"
#include "shell/fields/numberedits.h"
#include "shell/formparts.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/receipts.h"
#include "shell/rights.h"
#include "sms/notices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace giftexchange;

using ui::noAutoDefault;
using ui::valueLabel;

// ---- TF_ExchangeGoods ----

TF_ExchangeGoods::TF_ExchangeGoods(QWidget* parent)
    : QDialog(parent), Label_hykh(valueLabel(this)), Label_hyxm(valueLabel(this)),
      Label_hyjf(valueLabel(this)), Label_ljxf(valueLabel(this)), Edit_Search(new QLineEdit(this)),
      Button_Add(new QPushButton(QStringLiteral("添加"), this)), Grid_Goods(new DataGrid(this)),
      Grid_Lines(new DataGrid(this)), Label_Total(new QLabel(this)),
      Button_Delete(new QPushButton(QStringLiteral("删除"), this)),
      Button_Save(new QPushButton(QStringLiteral("保存"), this)),
      Button_Exit(new QPushButton(QStringLiteral("退出"), this)), lines_(emptyGiftLines()) {
    // The object name is the key under which restoreGridLayouts and saveGridLayouts keep the
    // column layouts, so it must be set before they run.
    setObjectName(QStringLiteral("F_ExchangeGoods"));
    setWindowTitle(QStringLiteral("兑换商品"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildMemberBox());
    // The stretch factors 3 and 2 give the goods box three fifths of the spare height and the
    // lines box two fifths.
    layout->addWidget(buildGoodsBox(), 3);
    layout->addWidget(buildLinesBox(), 2);

    noAutoDefault({Button_Add, Button_Delete, Button_Save, Button_Exit});
    // Every edit of the search text reruns the goods query, so the grid narrows while typing.
    // Enter adds the current goods instead of searching.
    connect(Edit_Search, &QLineEdit::textChanged, this, &TF_ExchangeGoods::search);
    connect(Edit_Search, &QLineEdit::returnPressed, this, &TF_ExchangeGoods::addGift);
    connect(Button_Add, &QPushButton::clicked, this, &TF_ExchangeGoods::addGift);
    connect(Grid_Goods, &QAbstractItemView::doubleClicked, this, &TF_ExchangeGoods::addGift);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_ExchangeGoods::removeGift);
    connect(Button_Save, &QPushButton::clicked, this, &TF_ExchangeGoods::save);
    connect(Button_Exit, &QPushButton::clicked, this, &TF_ExchangeGoods::reject);
    // The filter turns Enter on the goods grid into addGift (see eventFilter), so the grid does
    // not handle that key itself.
    Grid_Goods->installEventFilter(this);

    SetDBGrid(this);
    // The lines grid shows lines_ directly, but appends and deletes appear only after refreshLines
    // reloads it.
    Grid_Lines->setDataSet(&lines_);
    refreshLines();
    // The search text is still empty here, so the first query lists all exchangeable goods in use.
    search();
    restoreGridLayouts(this, objectName());
    resize(720, 600);
    Edit_Search->setFocus();
}

QWidget* TF_ExchangeGoods::buildMemberBox() {
    auto* box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* grid = new QGridLayout(box);
    ui::addCaptionedPairs(grid, box,
                          {{QStringLiteral("会员卡号："), Label_hykh},
                           {QStringLiteral("会员姓名："), Label_hyxm},
                           {QStringLiteral("会员积分："), Label_hyjf},
                           {QStringLiteral("累计消费："), Label_ljxf}});
    Label_hyjf->setStyleSheet(QStringLiteral("color:#c0392b"));
    return box;
}

QWidget* TF_ExchangeGoods::buildGoodsBox() {
    auto* box = new QGroupBox(QStringLiteral("商品信息"), this);
    Edit_Search->setPlaceholderText(QStringLiteral("可以输入商品编号或名称模糊查询。"));
    Edit_Search->setToolTip(Edit_Search->placeholderText());
    Grid_Goods->setObjectName(QStringLiteral("DBGridEh1"));
    Grid_Goods->setColumns({
        recordCountCaption(QStringLiteral("G_id"), QStringLiteral("商品编号"), 100),
        {QStringLiteral("G_Name"), QStringLiteral("商品名称"), 200, true, {}, {}, FooterKind::Count},
        {QStringLiteral("E_Integral"), QStringLiteral("兑换积分"), 80, true, {}, QStringLiteral("0")},
        {QStringLiteral("S_Amount"), QStringLiteral("库存数量"), 80},
        {QStringLiteral("G_Bz"), QStringLiteral("备注"), 160},
    });
    Grid_Goods->setDataSet(&goods_);
    auto* search = new QHBoxLayout;
    search->addWidget(Edit_Search, 1);
    search->addWidget(Button_Add);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(search);
    layout->addWidget(Grid_Goods, 1);
    return box;
}

QWidget* TF_ExchangeGoods::buildLinesBox() {
    auto* box = new QGroupBox(QStringLiteral("兑换的商品"), this);
    Grid_Lines->setObjectName(QStringLiteral("DBGridEh2"));
    Grid_Lines->setColumns({
        {QStringLiteral("G_Name"),
         QStringLiteral("商品名称"),
         200,
         true,
         {},
         {},
         FooterKind::Text,
         QStringLiteral("合计")},
        {QStringLiteral("Exchange_Amount"),
         QStringLiteral("数量"),
         80,
         true,
         {},
         {},
         FooterKind::Sum,
         {},
         QStringLiteral("0.###")},
        {QStringLiteral("Exchange_Integral"),
         QStringLiteral("所需积分"),
         90,
         true,
         {},
         QStringLiteral("0"),
         FooterKind::Sum},
        {QStringLiteral("Exchange_Bz"), QStringLiteral("备注"), 200},
    });
    QFont big = Label_Total->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label_Total->setFont(big);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label_Total);
    buttons->addStretch();
    buttons->addWidget(Button_Delete);
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(Grid_Lines, 1);
    layout->addLayout(buttons);
    return box;
}

void TF_ExchangeGoods::setMember(const CheckoutMember& member) {
    member_ = member;
    Label_hykh->setText(member.M_id);
    Label_hyxm->setText(member.M_Name);
    // hyjf is also the limit that save checks against, so the label shows how many points the
    // exchange may use.
    Label_hyjf->setText(QString::number(member.hyjf) + QStringLiteral("分"));
    Label_ljxf->setText(member.consumed.toString(2) + QStringLiteral("元"));
}

void TF_ExchangeGoods::search() {
    // When the query fails, the grid keeps its previous rows.
    if (!Select_SQL(exchangeGoodsQuery(Edit_Search->text()), goods_)) return;
    Grid_Goods->reload();
}

void TF_ExchangeGoods::addGift() {
    // A recNo below 0 means there is no current goods row, for example when the search found
    // nothing, so no dialog opens.
    if (goods_.recNo() < 0) return;
    TF_E_Goods quantityDialog(goodsFromRow(goods_), this);
    if (ui::Modal::exec(quantityDialog) == QDialog::Accepted) {
        // The line's points come from linePoints, the same figure the quantity dialog showed; for
        // example, 2.5 pieces at 3 points each give 7.
        appendGiftLine(lines_, goodsFromRow(goods_), quantityDialog.quantity(), quantityDialog.note());
        refreshLines();
    }
    // Focus goes back to the search whether the dialog was accepted or cancelled, ready for the
    // next gift.
    Edit_Search->setFocus();
}

void TF_ExchangeGoods::removeGift() {
    if (lines_.recNo() < 0) return;
    // Answering No leaves the line in place.
    if (!ui::MessageBox::question(this, kAskRemoveLine)) return;
    lines_.deleteCurrent();
    refreshLines();
}

void TF_ExchangeGoods::refreshLines() {
    Grid_Lines->reload();
    // The total is the integer sum of Exchange_Integral; for example, lines of 7 and 10 points
    // show 所需积分：17分.
    Label_Total->setText(QStringLiteral("所需积分：") + QString::number(pointsOfLines(lines_)) +
                         QStringLiteral("分"));
}

void TF_ExchangeGoods::save() {
    // An empty packet is not sent, and the dialog stays open.
    if (lines_.isEmpty()) return;
    const int needed = pointsOfLines(lines_);
    // Only needing more points than the member holds is refused: 17 needed with 17 held passes,
    // while 18 needed with 17 held is refused.
    if (const QString refusal = pointsRefusal(needed, member_.hyjf); !refusal.isEmpty()) {
        ui::MessageBox::notice(this, refusal);
        Edit_Search->setFocus();
        return;
    }
    // When the server call fails, the dialog stays open with the lines kept, so the user can retry
    // or exit.
    if (!saveOnServer()) return;
    // afterSave runs before accept, so pointsExchanged_ is already set when runGiftExchangeDialog
    // reads it.
    afterSave(needed);
    accept();
}

bool TF_ExchangeGoods::saveOnServer() {
    const bool called = guardedCall(
        [&](TServerMethods1Client& s) { return s.SaveExchange(member_.M_id, Czy, RemoteVariant(lines_)); });
    if (!called) return false;
    // guardedCall only reports that the call went through. A negative iRet after it is treated as
    // the server refusing the exchange.
    if (iRet < 0) {
        showServerRefusal(QString());
        return false;
    }
    return true;
}

void TF_ExchangeGoods::afterSave(int points) {
    // The points are remembered for pointsExchanged(), and the dialog's own copy of the member is
    // lowered to match the server.
    pointsExchanged_ = points;
    member_.hyjf -= points;
    // Saved: a receipt or notice that fails is shown and does not undo the exchange.
    try {
        PrintXP_58_Dhsp(member_.M_id, receiptLines(lines_));
        if (dhjf_SMS) {
            DataSet after;
            // The member is read back from the database, so the notice shows the balances after
            // the exchange. No notice is sent when the row is not found.
            if (Select_SQL(memberAfterQuery(member_.M_id), after) && !after.isEmpty())
                SMS_Send_ts(exchangeNotice(after, points, dhjf_nr));
        }
    } catch (const std::exception& ex) {
        // The error is only reported here; the exchange saved on the server stays saved.
        ui::MessageBox::appMessage(QStringLiteral("本地提示：") + u'\r' + QString::fromUtf8(ex.what()));
    }
}

bool TF_ExchangeGoods::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid_Goods && ui::isEnterPress(event)) {
        addGift();
        // Returning true keeps the Enter key from reaching the grid.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_ExchangeGoods::done(int result) {
    // Accept, reject and Exit all end in done, so the grid layouts are saved however the dialog
    // closes.
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

bool runGiftExchangeDialog(QWidget* parent, CheckoutMember& member) {
    TF_ExchangeGoods dialog(parent);
    dialog.setMember(member);
    // On cancel or close, the caller's member is left unchanged.
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return false;
    // The caller's points are lowered by the same amount the server charged, keeping the
    // checkout's hyjf in step.
    member.hyjf -= dialog.pointsExchanged();
    return true;
}

} // namespace vs::client

/*
 * Adjusts one goods' prices and its per-level prices. The dialog copies the caller's goods row
 * into its fields once; loadLevels turns Grade_Rebate rows into lines_, and showLines mirrors
 * lines_ as text into shown_, which the grid displays. Double-click or the context menu edits one
 * line through TFsptj_dj. Save packs the fields with pricePacket and the lines with levelPacket,
 * sends both with Update_Sptj and closes only when the server accepts; done saves the grid layout
 * on every close.
 */
#include "goods/priceadjustment.h"

#include "goods/goodsformparts.h"
#include "goods/levelpriceedit.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vs::client {

using namespace goods;
using namespace goodsform;

TFsptj::TFsptj(DataSet& g, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fsptj"));
    setWindowTitle(QStringLiteral("商品调价"));
    auto readOnly = [this](const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setReadOnly(true);
        return e;
    };
    codeEdit = readOnly(g.field(u"G_id").asString());
    nameEdit = readOnly(g.field(u"G_Name").asString());
    unitEdit = readOnly(g.field(u"G_Unit").asString());
    purchaseEdit = numberEdit(this, moneyText(g.field(u"P_Price").asCurrency()));
    saleEdit = numberEdit(this, moneyText(g.field(u"S_Price").asCurrency()));
    discountEdit = numberEdit(this, moneyText(g.field(u"S_Rebate").asCurrency()));
    const bool special = g.field(u"Price_State").asBoolean();
    specialBox = new QCheckBox(QStringLiteral("启用特价销售"), this);
    specialBox->setChecked(special);
    // The stored special price shows only when the offer is on; otherwise 0.
    specialEdit = numberEdit(this, moneyText(special ? g.field(u"Special_offer").asCurrency() : Currency()));
    firstDay = dayEdit(this);
    lastDay = dayEdit(this);
    // Without a special offer the stored day texts are not read and both day edits keep dayEdit's
    // initial date.
    if (special) {
        firstDay->setDate(QDate::fromString(g.field(u"Date_Time1").asString(), QStringLiteral("yyyy-MM-dd")));
        lastDay->setDate(QDate::fromString(g.field(u"Date_Time2").asString(), QStringLiteral("yyyy-MM-dd")));
    }
    levelBox = new QGroupBox(QStringLiteral("启用会员单项打折方式   双击下面列面或右击菜单进行修改"), this);
    levelBox->setCheckable(true);
    // Starts checked; loadLevels unchecks it when the goods has no stored level lines.
    levelBox->setChecked(true);
    grid = new DataGrid(levelBox);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    GridColumn columns[5];
    const char* titles[] = {"会员等级", "原始售价", "单项折扣", "单项售价", "最终售价"};
    const char* fields[] = {"C_R_Name", "Price", "Rebate", "DJ_Price", "Final"};
    QList<FieldDef> defs;
    // Every shown column is a string field named like its grid column; the level column is 140
    // wide, the four price columns are 90 wide and right-aligned.
    for (int i = 0; i < 5; ++i) {
        columns[i].field = QString::fromLatin1(fields[i]);
        columns[i].title = QString::fromUtf8(titles[i]);
        columns[i].width = i == 0 ? 140 : 90;
        if (i > 0) columns[i].align = Qt::AlignRight | Qt::AlignVCenter;
        defs << FieldDef{columns[i].field, FieldType::String, 50};
    }
    shown_.setFields(defs);
    grid->setColumns({columns[0], columns[1], columns[2], columns[3], columns[4]});
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    saveButton = new QPushButton(QStringLiteral("保存"), this);
    closeButton = new QPushButton(QStringLiteral("退出"), this);

    auto* top = new QGridLayout;
    top->addWidget(label(QStringLiteral("商品编号："), this), 0, 0);
    top->addWidget(codeEdit, 0, 1);
    top->addWidget(label(QStringLiteral("商品名称："), this), 0, 2);
    top->addWidget(nameEdit, 0, 3);
    top->addWidget(label(QStringLiteral("单位："), this), 0, 4);
    top->addWidget(unitEdit, 0, 5);
    top->addWidget(label(QStringLiteral("进货价格："), this), 1, 0);
    top->addWidget(purchaseEdit, 1, 1);
    top->addWidget(label(QStringLiteral("销售价格："), this), 1, 2);
    top->addWidget(saleEdit, 1, 3);
    top->addWidget(label(QStringLiteral("销售折扣："), this), 1, 4);
    top->addWidget(discountEdit, 1, 5);
    top->addWidget(specialBox, 2, 0, 1, 2);
    top->addWidget(label(QStringLiteral("特价："), this), 2, 2);
    top->addWidget(specialEdit, 2, 3);
    auto* dates = new QHBoxLayout;
    dates->addWidget(label(QStringLiteral("执行时间："), this));
    dates->addWidget(firstDay);
    dates->addWidget(label(QStringLiteral("至"), this));
    dates->addWidget(lastDay);
    dates->addStretch();
    top->addLayout(dates, 3, 0, 1, 6);
    auto* boxLayout = new QVBoxLayout(levelBox);
    boxLayout->addWidget(grid);
    boxLayout->addWidget(label(
        QStringLiteral("说明：按会员单项打折方式是指该等级的会员消费该商品时按设定的“单项折扣”或“单项售\n"
                       "价”来消费，不同等级的会员消费该商品可以有不同的折扣或售价。启用会员单项打折方式后\n"
                       "商品折扣和会员折扣将不起作用。"),
        levelBox));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(levelBox, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    SetDBGrid(this);
    loadLevels();
    grid->setDataSet(&shown_);
    // Keyed by the object name "Fsptj"; done() saves under the same key.
    restoreGridLayouts(this, objectName());

    connect(grid, &DataGrid::doubleClicked, this, &TFsptj::editCurrentLine);
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("修改折扣或售价"), this, &TFsptj::editCurrentLine);
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
    connect(saveButton, &QPushButton::clicked, this, &TFsptj::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFsptj::loadLevels() {
    // The list price is the sale price as loaded; changing the sale field later does not recompute
    // the lines.
    const Currency listPrice = fieldMoney(saleEdit->text());
    DataSet rows;
    Select_SQL(levelPricesSql(codeEdit->text()), rows);
    lines_.clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.moveTo(r);
        // Example with list 200.00: dj_zt 0 and DJ_Rebate 0.90 gives final 180.00; dj_zt 1 and
        // DJ_Price 150.00 gives "无", "150.00", final 150.00.
        lines_ << levelLine(rows.field(u"C_R_Name").asString(), listPrice, rows.field(u"dj_zt").asInteger(),
                            rows.field(u"DJ_Rebate").asCurrency(), rows.field(u"DJ_Price").asCurrency());
    }
    // With no stored lines, every Rebate_Card level is listed with "无" twice and the list price as
    // final, and the level prices start switched off.
    if (lines_.isEmpty()) {
        levelBox->setChecked(false);
        DataSet levels;
        Select_SQL(QString::fromLatin1(kLevelsSql), levels);
        for (int r = 0; r < levels.rowCount(); ++r)
            lines_ << levelLine(levels.value(r, u"C_R_Name").toString(), listPrice, 2, {}, {});
    }
    showLines();
}

void TFsptj::showLines() {
    // recNo can be negative on an empty set, so it is clamped to 0, then to the last row once the
    // rows are rebuilt.
    const int current = std::max(0, shown_.recNo());
    shown_.clearRows();
    for (const LevelLine& l : lines_)
        shown_.appendRowValues(
            {l.level, numberText(l.listPrice), l.discount, l.price, numberText(l.finalPrice)});
    if (!shown_.isEmpty()) shown_.moveTo(std::min(current, shown_.rowCount() - 1));
    grid->reload();
}

void TFsptj::editCurrentLine() {
    // shown_ rows follow lines_ in order, so the current row number indexes lines_ directly;
    // nothing can be edited while the level group is off.
    if (!levelBox->isChecked() || shown_.isEmpty()) return;
    const int row = shown_.recNo();
    TFsptj_dj dialog(lines_.at(row), this);
    if (ui::Modal::exec(dialog) != QDialog::Accepted) return;
    lines_[row] = dialog.line();
    showLines();
}

// Unreadable text in any number field shows a message and sends nothing; with the level group off,
// the level packet goes out without rows.
bool TFsptj::save() {
    PriceForm f;
    try {
        f = {codeEdit->text(),
             fieldMoney(purchaseEdit->text()),
             fieldMoney(saleEdit->text()),
             fieldMoney(discountEdit->text()),
             specialBox->isChecked(),
             fieldMoney(specialEdit->text()),
             firstDay->date(),
             lastDay->date()};
    } catch (const std::invalid_argument& e) {
        showLocalError(e);
        return false;
    }
    const RemoteVariant good(pricePacket(f));
    const RemoteVariant levels(levelPacket(lines_, levelBox->isChecked()));
    if (!guardedCall([&](TServerMethods1Client& s) { return s.Update_Sptj(Result_Str, good, levels); }))
        return false;
    if (iRet != 0) {
        showServerRefusal();
        return false;
    }
    accept();
    return true;
}

// Every close, whether by accept, reject or the window button, passes through done, so the grid
// layout is saved each time.
void TFsptj::done(int result) {
    saveGridLayouts(this, objectName());
    QDialog::done(result);
}

// True only when the server accepted the save.
bool openPriceAdjustment(QWidget* parent, DataSet& g) {
    TFsptj dialog(g, parent);
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

} // namespace vs::client

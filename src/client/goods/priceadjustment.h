#pragma once
// TFsptj "商品调价": the prices of one goods with its prices per member level (Grade_Rebate).

#include "common/dataset.h"
#include "goods/goodslogic.h"
#include "shell/datagrid/datagrid.h"
#include "shell/fields/numberedits.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vs::client {

// TFsptj: price adjustment of one goods with its level prices (Grade_Rebate).
class TFsptj : public QDialog {
    Q_OBJECT
public:
    TFsptj(DataSet& goods, QWidget* parent = nullptr);

    const QList<goods::LevelLine>& lines() const { return lines_; }
    // Double-click or "修改折扣或售价" on the current line.
    void editCurrentLine();
    // "保存": Update_Sptj. True when the server took it.
    bool save();

    QLineEdit *codeEdit, *nameEdit, *unitEdit;
    MoneyEdit *purchaseEdit, *saleEdit, *discountEdit, *specialEdit;
    QCheckBox* specialBox;
    QDateEdit *firstDay, *lastDay;
    QGroupBox* levelBox;
    DataGrid* grid;
    QPushButton *saveButton, *closeButton;

protected:
    void done(int result) override;

private:
    void loadLevels();
    void showLines();

    QList<goods::LevelLine> lines_;
    DataSet shown_;
};

// Opens the price adjustment for the current row. True when saved.
bool openPriceAdjustment(QWidget* parent, DataSet& goods);

} // namespace vs::client

#pragma once
// The goods editor TFsp "添加商品".

#include "common/dataset.h"
#include "goods/goodslogic.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vs::client {

class SortListPanel;

class TFsp : public QDialog {
    Q_OBJECT
public:
    explicit TFsp(QWidget* parent = nullptr);

    // Add mode: pickers on their first entries, today's dates, the two boxes from Sys_Setup.ini.
    void startAdding();
    // Edit mode for the current row of a Goods dataset.
    void startEditing(DataSet& goods);

    bool adding() const;
    // What the fields hold (throws std::invalid_argument for a number field that is no number).
    goods::GoodsForm form() const;
    // "保存(F5)": the checks, AddGood_Unit, Update_Good. True when the server took the goods.
    bool save();
    QString savedCode() const { return savedCode_; }

    QComboBox* sortPicker;
    QPushButton* sortButton;
    QLineEdit* codeEdit;
    QCheckBox* autoCode;
    QRadioButton* kindButtons[3];
    QLineEdit *nameEdit, *barcodeEdit, *remarkEdit;
    QComboBox* unitPicker;
    QGroupBox *priceBox, *timingBox, *otherBox, *openingBox;
    MoneyEdit *purchaseEdit, *saleEdit, *discountEdit, *specialEdit;
    QCheckBox* specialBox;
    QDateEdit *firstDay, *lastDay;
    QCheckBox *pointsBox, *exchangeBox;
    WholeNumberEdit *pointsEdit, *exchangeEdit;
    QComboBox* periodPicker;
    WholeNumberEdit* limitEdit;
    QRadioButton* ruleButtons[4];
    QLabel* rateLabel;
    MoneyEdit* rateEdit;
    QuantityEdit* quantityEdit;
    MoneyEdit* costEdit;
    QPushButton *saveButton, *closeButton;
    QCheckBox* continueBox;
    SortListPanel* sortPanel;

Q_SIGNALS:
    // The sort list was saved (an open goods list refills its picker).
    void sortsChanged(const QStringList& sorts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildTop();
    QGroupBox* buildPriceBox();
    QGroupBox* buildTimingBox();
    QGroupBox* buildOtherBox();
    QGroupBox* buildOpeningBox();
    void connectOptions();
    void applyKind();
    goods::Kind kind() const;
    int roundingRule() const;
    void fetchAutoCode();
    void autoCodeClicked(bool ticked);
    void focusField(goods::Field field);
    void clearForNext();
    bool sendGoods(const goods::GoodsForm& f);
    QWidget* nextAfter(QWidget* field) const;

    QString savedCode_;
};

// Opens the editor: add mode when goods is null, else edit mode for its current row. True when
// saved; savedCode receives the code. sortsChanged is called when the sort list was saved.
bool openGoodsEditor(QWidget* parent, DataSet* goods, QString* savedCode = nullptr,
                     const std::function<void(const QStringList&)>& sortsChanged = {});

} // namespace vs::client

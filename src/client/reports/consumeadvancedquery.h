#pragma once
// "高级查询" of the consumption report: a panel over the bills tab with its own period and the
// pickers of level, stored-value type, count type, operator, kind of bill and branch. Enter moves
// through the dates and the first three pickers and runs from the last three; "确定" runs too.
// The panel closes on "取消", after running, and when the focus leaves it.

#include "common/reports/consumereport.h"

#include <QFrame>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace vs::client {

class ConsumeAdvancedQuery : public QFrame {
    Q_OBJECT
public:
    explicit ConsumeAdvancedQuery(QWidget* parent);
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QComboBox* ComboBox1; // 折扣卡 (levels)
    QComboBox* ComboBox2; // 储值卡 (stored-value types)
    QComboBox* ComboBox3; // 计次卡 (count types)
    QComboBox* ComboBox4; // 操作员
    QComboBox* ComboBox5; // 其它条件
    QComboBox* ComboBox6; // 分店名称
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The bills the panel asks for (no member text: the panel has none).
    ConsumeBillsFilter filter() const;
    // Shows the panel over its parent's top left, with the focus on its first date.
    void open();

Q_SIGNALS:
    void runRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();
    void followFocus(QWidget* now);

    QList<QWidget*> enterChain_; // Enter moves to the next of these
    QStringList branchIds_;
};

} // namespace vs::client

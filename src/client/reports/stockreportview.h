#pragma once
// TF_R_Stock "库存统计": the goods with their stock and its cost and sales value. Without the
// right to see costs the purchase price, cost price and cost value are left out of the grid, so
// of its print and export too.

#include "common/dataset.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

class TF_R_Stock : public QDialog {
    Q_OBJECT
public:
    explicit TF_R_Stock(QWidget* parent = nullptr);
    QComboBox* ComboBox1; // 商品类别
    QLineEdit* Edit1;     // goods number, name or initials
    QCheckBox* CheckBox1; // 显示禁用商品
    QPushButton* btnQuery;
    DataGrid* Grid;
    DataSet& data() { return data_; }
    void query();

private:
    void print();
    DataSet data_;
};

void openStockReport(QWidget* parent);

} // namespace vs::client

#pragma once
// TFdjjf "按会员等级设置积分": the spending per point of each member level.

#include "common/dataset.h"

#include <QDialog>

class QPushButton;
class QWidget;

namespace vs::client {

class DataGrid;

class TFdjjf : public QDialog {
    Q_OBJECT
public:
    explicit TFdjjf(QWidget* parent = nullptr);

    // "设置积分" or a double-click: TFdjjf_set for the current level.
    void setLevelRate();

    DataSet& levels() { return levels_; }
    DataGrid* Grid_Levels;
    QPushButton* Button_Set;  // 设置积分
    QPushButton* Button_Exit; // 退出

public Q_SLOTS:
    void done(int result) override;

private:
    DataSet levels_;
};

} // namespace vs::client

#pragma once
// TF_Everyday "每日提醒": today's birthdays (solar and lunar) and reminders, opened at start-up
// when the shop wants it and from the top button.

#include "common/dataset.h"
#include "everydaylogic.h"

#include <QDate>
#include <QDialog>

class QCheckBox;

namespace vs::client {

class DataGrid;

class TF_Everyday : public QDialog {
    Q_OBJECT
public:
    explicit TF_Everyday(QWidget* parent = nullptr);
    DataGrid* grid() const { return grid_; }
    QCheckBox* CheckBox1; // 系统运行时显示每日提醒
    DataSet& data() { return data_; }

private:
    void everydayToggled(bool on);
    DataSet data_;
    DataGrid* grid_;
};

} // namespace vs::client

#pragma once
// TFhyksz "会员卡设置": the member levels, stored-value types and count types, one tab each with
// "增加", "修改", "删除", "退出" and a read-only grid (double click edits). Opened from the
// settings page, which has already tested the operator's right.

#include "cardtypelogic.h"
#include "common/dataset.h"

#include <QDialog>
#include <array>
#include <functional>

class QPushButton;
class QTabWidget;

namespace vs::client {

class CardTypeDialog;
class DataGrid;

class TFhyksz : public QDialog {
    Q_OBJECT
public:
    // Builds the tabs, applies the grid style and layouts, loads the three lists.
    explicit TFhyksz(QWidget* parent = nullptr);

    struct Tab {
        DataGrid* grid = nullptr;
        QPushButton* add = nullptr;    // 增加
        QPushButton* edit = nullptr;   // 修改
        QPushButton* remove = nullptr; // 删除
        QPushButton* close = nullptr;  // 退出
        DataSet data;
    };
    Tab& tab(cardtypes::CardKind kind) { return tabs_[size_t(kind)]; }
    QTabWidget* PageControl1; // 折扣卡设置, 储值卡设置, 计次卡设置

    // The buttons' actions on a tab.
    void addType(cardtypes::CardKind kind);
    void editType(cardtypes::CardKind kind);
    void deleteType(cardtypes::CardKind kind);

    // Keeps the grid layouts in Grid.ini.
    void done(int result) override;

private:
    QWidget* buildTab(cardtypes::CardKind kind);
    bool reload(cardtypes::CardKind kind);
    // Runs the kind's edit dialog, prepared by start; true when it saved.
    bool runDialog(cardtypes::CardKind kind, const std::function<void(CardTypeDialog&)>& start);

    std::array<Tab, 3> tabs_;
};

// Shows the screen modally.
void openCardTypes(QWidget* parent);
// Sets memberActions().cardTypes.
void registerCardTypeScreens();

} // namespace vs::client

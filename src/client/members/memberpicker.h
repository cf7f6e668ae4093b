#pragma once
// TF_OpenMember "选择会员": the checkout's member picker, for a text that finds several members.

#include "common/dataset.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

// The checkout's member picker, working on the checkout's own member dataset.
class TF_OpenMember : public QDialog {
    Q_OBJECT
public:
    TF_OpenMember(DataSet& members, QWidget* parent = nullptr);
    void requery(); // every change of the text
    void choose();  // 选择

    QLineEdit* Edit1;
    DataGrid* Grid;
    QPushButton *btnChoose, *btnExit;

    void done(int result) override; // keeps the grid's layout
    QSize sizeHint() const override;
    static constexpr QSize kPickerSize{900, 480};

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterInText();
    DataSet& members_;
};

} // namespace vs::client

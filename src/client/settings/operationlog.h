#pragma once
// TFckrz "查看日志": the work log the server keeps, listed by period and text, and emptied.

#include "common/dataset.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vs::client {

class DataGrid;

class TFckrz : public QDialog {
    Q_OBJECT
public:
    explicit TFckrz(QWidget* parent = nullptr);
    QDateEdit* DateEdit1; // from, at 00:00:00
    QDateEdit* DateEdit2; // to, at 23:59:59
    QLineEdit* Edit1;     // content filter
    QPushButton* btnQuery;
    QPushButton* btnClear;
    DataGrid* Grid;
    DataSet& data() { return data_; }

    void query();
    // Empties the whole log (not only the listed entries) after asking; nothing when none is listed.
    void clearLog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataSet data_;
};

void openOperationLog(QWidget* parent);

} // namespace vs::client

#pragma once
// TFjbgl "交班管理": what the signed-in operator took in since he signed in, its print (the
// handover receipt or its template) and the change of operator.

#include "common/reports/shiftfigures.h"
#include "reports/figurewindow.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;

namespace vs::client {

class FigurePanel;

class TFjbgl : public QDialog {
    Q_OBJECT
public:
    explicit TFjbgl(QWidget* parent = nullptr);

    PeriodEdits Period; // from the sign-in to now
    QLabel* Label_Czy;  // "当前操作员：" and the name
    QPushButton* btnQuery;
    QPushButton* btnPrint;
    QPushButton* btnHandover;
    FigurePanel* Figures;

    // The figures of the last query (all 0 before one).
    const reports::ShiftFigures& figures() const { return figures_; }

    void query();
    void print();
    void handover();

private:
    QString operator_; // the operator signed in when the window opened
    reports::ShiftFigures figures_;
};

// Opens the handover window (the main window's 交班 button and F7).
void openShiftHandover(QWidget* parent);

} // namespace vs::client

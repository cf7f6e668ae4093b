#pragma once

#include "checkout/salelogic.h"
#include "common/currency.h"
#include "shell/fields/numberedits.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs::client {

// "联合结帐": the amount due split over eight means of payment.
class TF_C_Union : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        Currency amount;
        Currency balance;      // knje
        int memberPoints = 0;  // hyjf
        int pointsPerYuan = 0; // Integral
        bool storedValueEnabled = true;
        bool pointsEnabled = true;
    };
    explicit TF_C_Union(const Setup& setup, QWidget* parent = nullptr);

    sale::UnionParts parts() const;
    // "确定(=)": the checks in their order; OK when all pass.
    void confirm();

    MoneyEdit* field(sale::UnionField f) const { return fields_[size_t(f)]; }
    QLabel* Label_Amount;
    QLabel* Label_Note;
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveFrom(QLineEdit* edit, int step);
    void showNoteFor(QLineEdit* edit);
    void focusField(sale::UnionField f);
    Setup setup_;
    std::array<MoneyEdit*, 8> fields_{};
};

} // namespace vs::client

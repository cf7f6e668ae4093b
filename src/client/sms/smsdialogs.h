#pragma once
// The small dialogs of the SMS window: the account password, and the two importers of phone
// numbers (a text file, a spreadsheet).

#include "shell/spreadsheet/spreadsheet.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vs::client {

// TF_SMS_Pass "修改密码": the SMS account's password, changed at the gateway and then kept.
class TF_SMS_Pass : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS_Pass(QWidget* parent = nullptr);
    QLineEdit* Edit1; // 原始密码
    QLineEdit* Edit2; // 新密码
    QLineEdit* Edit3; // 确认密码
    QPushButton* btnOk;
    QPushButton* btnExit;

    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// TF_SMS_Txt "导入手机号" from a text file: the numbers split by the chosen separator.
class TF_SMS_Txt : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS_Txt(QWidget* parent = nullptr);
    QPushButton* btnOpen;
    QRadioButton* RadioButton[5]; // 回车, 逗号(,), 分号(;), 空格( ), 其它
    QLineEdit* Edit1;             // the other separator, applied when the box is left
    QPlainTextEdit* Memo1;
    QLabel* Label1; // 共有n个电话
    QPushButton* btnOk;
    QPushButton* btnExit;

    // Loads a text file (UTF-8, with or without a byte order mark); false when it cannot be read.
    bool loadFile(const QString& path);
    // The numbers chosen (the memo's trimmed text) after 确定.
    QString numbers() const { return numbers_; }

private:
    void applySeparator();
    QButtonGroup* separators_;
    QString loaded_;
    QString numbers_;
};

// TF_SMS_Excel "导入手机号" from a spreadsheet: one column from row 1 down to its first empty cell.
class TF_SMS_Excel : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS_Excel(QWidget* parent = nullptr);
    QPushButton* btnOpen;
    QSpinBox* SpinEdit1; // the column, from 1
    QPlainTextEdit* Memo1;
    QPushButton* btnOk;
    QPushButton* btnExit;

    // Reads the workbook; a file that cannot be read is shown ("打开EXCEL失败,错误信息:") and false.
    bool loadFile(const QString& path);
    QString numbers() const { return numbers_; }

private:
    void refill();
    std::optional<sheets::Sheet> sheet_;
    QString numbers_;
};

} // namespace vs::client

#pragma once
// TF_M_Input, the member import ("导入会员信息"): page 1 chooses the card types of the new
// members, page 2 reads the workbook, shows its rows with the server's check of each, page 3 the
// log of the import. The import is one call, so it is saved whole or not at all.

#include "members/memberimportlogic.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace vs::client {

// Opens the import wizard (modal).
void importMembersFromSheet(QWidget* parent);

namespace memberimport {
// The template shipped beside the program.
QString shippedTemplatePath();
// Writes the empty template (sheet "Member", the headings in row 1). Throws std::runtime_error.
void writeTemplate(const QString& path);
} // namespace memberimport

class TF_M_Input : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Input(QWidget* parent = nullptr,
                        memberimport::ImportCall call = memberimport::importThroughServer);

    // Reads the workbook, shows its rows and their check; "下一步" is enabled when it can be imported.
    void openWorkbook(const QString& path);

    QStackedWidget* pages = nullptr;
    QComboBox* cbLevel = nullptr;
    QComboBox* cbStoredValue = nullptr;
    QComboBox* cbCount = nullptr;
    QPushButton* btnNext1 = nullptr;
    QLineEdit* edFile = nullptr;
    QLabel* lblStatus = nullptr;
    QTableWidget* preview = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext2 = nullptr;
    QPlainTextEdit* memoLog = nullptr;

private:
    QWidget* makeTypesPage();
    QWidget* makeFilePage();
    QWidget* makeLogPage();
    void toFilePage();
    void chooseFile();
    void saveTemplate();
    void showStatus(const QString& text);
    bool readRows(const QString& path);
    bool checkRows();
    void showPreview();
    void startImport();
    memberimport::CardTypeChoice chosenTypes() const;

    memberimport::ImportCall call_;
    QList<QList<QVariant>> rows_;
    memberimport::PreparedImport prepared_;
};

} // namespace vs::client

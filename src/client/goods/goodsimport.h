#pragma once
// Goods import ("导入商品"): goods read from a sheet named "spxx" of the shop's Excel template
// (columns: code, name, unit, sort, purchase price, sale price, stock quantity, remark,
// barcode) and sent one row at a time with Update_Good. A row the server refuses is logged
// and counted; the others go on.

#include "common/dataset.h"
#include "shell/spreadsheet/spreadsheet.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace vs::client {

// Opens the import dialog (modal).
void importGoods(QWidget* parent);

namespace goodsimport {

inline constexpr const char* kSheetName = "spxx";
inline constexpr const char* kOpenFailed = "打开EXCEL失败,错误信息:";
inline constexpr const char* kNotOurFile = sheets::kNotTemplateFile;
inline constexpr const char* kOpened = "打开成功，请点“下一步”开始导入";

// The message that refuses a workbook, empty when its first sheet is the goods sheet.
QString workbookProblem(const QList<sheets::Sheet>& sheets);

// Rows to import: from row 2 while the trimmed first cell is not empty, at most up to row 65535.
QList<QList<QVariant>> importRows(const sheets::Sheet& sheet);

// The goods name of a row as logged (trimmed).
QString rowName(const QList<QVariant>& row);

// The Update_Good packet of a row (a new goods, enabled, no special price, points or exchange).
// Throws std::invalid_argument when a price or quantity cell holds text that is no number.
DataSet rowPacket(const QList<QVariant>& row, const QString& operatorName, const QString& branchName);

// Sends one packet; returns the refusal reason, empty when the goods was saved.
// May throw (a local error); its text is then the reason.
using SaveGoods = std::function<QString(const DataSet& packet)>;

struct ImportResult {
    int succeeded = 0;
    int failed = 0;
    QStringList log; // the lines of the log memo
};

ImportResult runImport(const QList<QList<QVariant>>& rows, const QString& operatorName,
                       const QString& branchName, const SaveGoods& save);

// Update_Good through the link of the client.
QString saveThroughServer(const DataSet& packet);

} // namespace goodsimport

// TF_M_Input_SP: page 1 chooses and checks the workbook and previews the rows, page 2 shows
// the log of the import.
class GoodsImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoodsImportDialog(QWidget* parent = nullptr,
                               goodsimport::SaveGoods save = goodsimport::saveThroughServer);

private:
    QWidget* makeChoosePage();
    QWidget* makeLogPage();
    void chooseFile();
    void openWorkbook(const QString& path);
    void showPreview();
    void startImport();

    goodsimport::SaveGoods save_;
    QList<QList<QVariant>> rows_;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* fileEdit_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QPushButton* next_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
};

} // namespace vs::client

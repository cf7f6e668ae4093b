/*
 * Reads the goods template workbook, previews its rows and sends each row as a one-row goods
 * packet through a save function that can be swapped. GoodsImportDialog keeps the rows in rows_:
 * openWorkbook fills them only after the workbook has been read and has passed workbookProblem,
 * and only then enables "下一步". startImport passes rows_, with Czy and Chain_Name as the operator
 * and branch names, to runImport, which goes through importOne for each row, so a row that throws
 * or is refused is counted as failed and the rest still go on. The save function defaults to
 * saveThroughServer, so runImport and rowPacket can also run with no server.
 */
#include "goods/goodsimport.h"

#include "goods/goodslogic.h"
#include "shell/filedialog.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/serverlink.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace vs::client {

namespace goodsimport {

namespace {

// Template columns, zero-based.
enum Column { Code, Name, Unit, Sort, PurchasePrice, SalePrice, Quantity, Remark, Barcode, ColumnCount };

// Indexed by Column, so the order must match the enum; the captions head the preview table and
// name the column in amountOf's error text.
const char* const kColumnCaptions[ColumnCount] = {"商品编号", "商品名称", "单位", "商品类别", "进货价",
                                                  "销售价",   "库存数量", "备注", "条形码"};

using sheets::cellIn;

QString textOf(const QList<QVariant>& row, int column) {
    return sheets::cellText(cellIn(row, column));
}

// A price or quantity cell: a number, 0 when empty.
Currency amountOf(const QList<QVariant>& row, int column) {
    // When amountIn gives no value, the row fails with the column caption and the trimmed cell
    // text, e.g. a purchase price of "abc" gives "“进货价”列的“abc”不是数字".
    if (auto value = sheets::amountIn(row, column)) return *value;
    const QString text = sheets::cellText(cellIn(row, column)).trimmed();
    throw std::invalid_argument(QStringLiteral("“%1”列的“%2”不是数字")
                                    .arg(QString::fromUtf8(kColumnCaptions[column]), text)
                                    .toStdString());
}

// The name is looked up as a Latin-1 field name of the packet built by goodsPacketFields(false).
void setField(DataSet& ds, const char* name, const QVariant& value) {
    ds.field(QString::fromLatin1(name)).setValue(value);
}

} // namespace

QString workbookProblem(const QList<sheets::Sheet>& sheets) {
    return sheets::templateProblem(sheets, QString::fromLatin1(kSheetName));
}

QList<QList<QVariant>> importRows(const sheets::Sheet& sheet) {
    // Code (column 0) is the column that ends the rows.
    return sheets::templateRows(sheet, Code);
}

QString rowName(const QList<QVariant>& row) {
    return textOf(row, Name).trimmed();
}

DataSet rowPacket(const QList<QVariant>& row, const QString& operatorName, const QString& branchName) {
    // The packet holds one appended record; every setField below writes to that record.
    DataSet ds(goods::goodsPacketFields(false));
    ds.append();
    // Code, sort and name are trimmed; unit, remark and barcode go in as the cell has them.
    setField(ds, "G_id", textOf(row, Code).trimmed());
    setField(ds, "G_Sort", textOf(row, Sort).trimmed());
    setField(ds, "G_Name", rowName(row));
    setField(ds, "G_Shorthand", QString());
    setField(ds, "G_Unit", textOf(row, Unit));
    setField(ds, "G_Bz", textOf(row, Remark));
    setField(ds, "Stock_State", 0);
    // amountOf can throw here, so a row with a bad price or quantity never reaches the save
    // function.
    setField(ds, "P_Price", QVariant::fromValue(amountOf(row, PurchasePrice)));
    setField(ds, "S_Price", QVariant::fromValue(amountOf(row, SalePrice)));
    setField(ds, "S_Rebate", QVariant::fromValue(Currency::fromYuan(1)));
    setField(ds, "Price_State", false);
    setField(ds, "Special_offer", QVariant::fromValue(Currency()));
    setField(ds, "Date_Time1", QString());
    setField(ds, "Date_Time2", QString());
    setField(ds, "Special_Goods", false);
    setField(ds, "G_Integral", 0);
    setField(ds, "Exchange_State", false);
    setField(ds, "E_Integral", 0);
    setField(ds, "S_Amount", QVariant::fromValue(amountOf(row, Quantity)));
    setField(ds, "Cost_Price", QVariant::fromValue(Currency()));
    setField(ds, "G_State", true);
    setField(ds, "G_TM", textOf(row, Barcode));
    setField(ds, "zt", 0);
    setField(ds, "U_Name", operatorName);
    setField(ds, "C_Name", branchName);
    return ds;
}

namespace {

// The refusal or local error of one row, empty when it was saved.
QString importOne(const QList<QVariant>& row, const QString& operatorName, const QString& branchName,
                  const SaveGoods& save) {
    // Any std::exception from building the packet or from the save function becomes this row's
    // reason, so runImport goes on to the next row.
    try {
        return save(rowPacket(row, operatorName, branchName));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()); // logged as the row's failure reason
    }
}

} // namespace

ImportResult runImport(const QList<QList<QVariant>>& rows, const QString& operatorName,
                       const QString& branchName, const SaveGoods& save) {
    ImportResult result;
    result.log << QStringLiteral("开始导入数据");
    // The log is the start line, one line per row in sheet order, then the totals; e.g. three rows
    // with one refusal give succeeded 2, failed 1 and "导入成功2个，导入失败1个".
    for (const auto& row : rows) {
        const QString reason = importOne(row, operatorName, branchName, save);
        if (reason.isEmpty()) {
            ++result.succeeded;
            // The row is logged by its trimmed name, not its code.
            result.log << QStringLiteral("导入商品：%1成功").arg(rowName(row));
        } else {
            ++result.failed;
            result.log << QStringLiteral("导入商品：%1失败，失败原因：%2").arg(rowName(row), reason);
        }
    }
    result.log << QStringLiteral("导入商品完成；导入成功%1个，导入失败%2个")
                      .arg(result.succeeded)
                      .arg(result.failed);
    return result;
}

QString saveThroughServer(const DataSet& packet) {
    // With no link, this throws, and importOne turns the text into each row's failure reason, so
    // every row fails with "连接服务器失败！".
    if (!Server) throw std::runtime_error(QStringLiteral("连接服务器失败！").toStdString());
    const RemoteVariant good(packet);
    QString reason;
    const int code = Server->Update_Good(reason, good);
    // A return code of 0 gives the empty string, which runImport counts as success; a nonzero code
    // with no reason is logged as, e.g., "服务器返回3".
    if (code == 0) return QString();
    return reason.isEmpty() ? QStringLiteral("服务器返回%1").arg(code) : reason;
}

} // namespace goodsimport

using namespace goodsimport;

GoodsImportDialog::GoodsImportDialog(QWidget* parent, SaveGoods save)
    : QDialog(parent), save_(std::move(save)) {
    setObjectName(QStringLiteral("TF_M_Input_SP"));
    setWindowTitle(QStringLiteral("导入商品"));
    // Page 0 is the choose page and page 1 the log page; startImport switches to index 1, so the
    // order of addWidget matters.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(makeChoosePage());
    pages_->addWidget(makeLogPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(760, 480);
}

QWidget* GoodsImportDialog::makeChoosePage() {
    auto* page = new QWidget;
    auto* title = new QLabel(QStringLiteral("第一步：选择要导入的Excel文件"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* note =
        new QLabel(QStringLiteral("导入商品信息必须使用本系统自带的Excel模板，不然会出现导入失败。"));
    fileEdit_ = new QLineEdit;
    fileEdit_->setReadOnly(true);
    auto* browse = new QPushButton(QStringLiteral("选择文件..."));
    browse->setObjectName(QStringLiteral("btnFile"));
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lblStatus"));
    preview_ = new QTableWidget(0, ColumnCount);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList captions;
    for (const char* caption : kColumnCaptions)
        captions << QString::fromUtf8(caption);
    preview_->setHorizontalHeaderLabels(captions);
    next_ = new QPushButton(QStringLiteral("下一步"));
    next_->setObjectName(QStringLiteral("btnNext"));
    // Stays off until openWorkbook accepts a workbook.
    next_->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(next_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addLayout(fileRow);
    layout->addWidget(status_);
    layout->addWidget(preview_, 1);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &GoodsImportDialog::chooseFile);
    connect(next_, &QPushButton::clicked, this, &GoodsImportDialog::startImport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* GoodsImportDialog::makeLogPage() {
    auto* page = new QWidget;
    auto* title = new QLabel(QStringLiteral("第二步：导入完成"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    log_ = new QPlainTextEdit;
    log_->setObjectName(QStringLiteral("memoLog"));
    log_->setReadOnly(true);
    auto* done = new QPushButton(QStringLiteral("完成"));
    done->setObjectName(QStringLiteral("btnDone"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(done);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    layout->addWidget(log_, 1);
    layout->addLayout(buttons);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    return page;
}

void GoodsImportDialog::chooseFile() {
    const QString path =
        ui::askOpenFileName(this, QStringLiteral("打开"), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (!path.isEmpty()) openWorkbook(path);
}

void GoodsImportDialog::openWorkbook(const QString& path) {
    fileEdit_->setText(QDir::toNativeSeparators(path));
    // Rows, status and "下一步" are reset before reading, so a failed open leaves nothing stale to
    // preview or import; the error paths call showPreview to empty the table.
    next_->setEnabled(false);
    rows_.clear();
    status_->clear();
    QList<sheets::Sheet> book;
    try {
        book = sheets::readWorkbook(path);
    } catch (const std::exception& e) {
        showPreview();
        ui::MessageBox::appMessage(QString::fromUtf8(kOpenFailed) + QString::fromUtf8(e.what()));
        return;
    }
    const QString problem = workbookProblem(book);
    if (!problem.isEmpty()) {
        showPreview();
        ui::MessageBox::appMessage(problem);
        return;
    }
    // workbookProblem has accepted the workbook, and the rows come from its first sheet only.
    rows_ = importRows(book.first());
    showPreview();
    status_->setText(QString::fromUtf8(kOpened));
    next_->setEnabled(true);
}

void GoodsImportDialog::showPreview() {
    // setRowCount drops any rows left from an earlier workbook; each cell is then given a new item
    // built from the cell's text.
    preview_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            preview_->setItem(r, c, new QTableWidgetItem(sheets::cellText(cellIn(rows_[r], c))));
    preview_->resizeColumnsToContents();
}

void GoodsImportDialog::startImport() {
    // Turned off so the rows are sent only once; after the run the dialog shows the log page,
    // which offers only "完成".
    next_->setEnabled(false);
    // The import runs on the calling thread, row after row, before the log is shown.
    const ImportResult result = runImport(rows_, Czy, Chain_Name, save_);
    log_->setPlainText(result.log.join(u'\n'));
    pages_->setCurrentIndex(1);
}

void importGoods(QWidget* parent) {
    // The dialog is built with the default save function, saveThroughServer.
    GoodsImportDialog dialog(parent);
    ui::Modal::exec(dialog);
}

} // namespace vs::client

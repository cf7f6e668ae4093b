/*
 * Runs a three-page import wizard for members from an Excel sheet. The first page requires at
 * least one card type. On the second, a file is read, prepared into a packet and checked by the
 * server in parts, and a preview shows each row's verdict. Next then makes one import call, whose
 * outcome goes to a log on the third page. The state rows_ and prepared_ carries data from reading
 * through checking to import, and opening a file resets both. The server is reached only through
 * call_, whose second argument is true for checking and false for saving.
 */
#include "members/memberimport.h"

#include "shell/datagrid/gridexcel.h"
#include "shell/filedialog.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"
#include "shell/rights.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>
#include <stdexcept>

namespace vs::client {

namespace memberimport {

// The shipped template is looked for beside the executable.
QString shippedTemplatePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(kTemplateFile));
}

// Builds a template from the column headings alone, each column 110 wide; writeXlsx may throw.
void writeTemplate(const QString& path) {
    GridSheet sheet;
    for (const QString& heading : columnHeadings())
        sheet.columns.append({heading, 110});
    writeXlsx(sheet, path, QString::fromLatin1(kSheetName));
}

} // namespace memberimport

using namespace memberimport;

namespace {

constexpr const char* kNotUsed = "不使用";
constexpr int kCheckPart = 500; // rows checked per call, so that a long file shows progress

// The preview shows what will be stored: the card trimmed, the birthday as "mm-dd".
const int kPreviewColumns[] = {CardNo, Name, Sex,     Birthday,    Points, Balance,
                               Uses,   Tel,  Address, Credentials, Remark};
// Counts the preview columns (11); the same number is the index of the result column added after
// them.
constexpr int kResultColumn = int(std::size(kPreviewColumns));

QLabel* pageTitle(const QString& text) {
    auto* title = new QLabel(text);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

QPushButton* button(const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Loads the type names, then puts "不使用" at index 0, so index 0 means none, as chosenName expects.
QComboBox* typeList(const char* name, void (*load)(QComboBox*)) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    load(combo);
    combo->insertItem(0, QString::fromUtf8(kNotUsed));
    combo->setCurrentIndex(0);
    return combo;
}

QString chosenName(const QComboBox* combo) {
    // Both -1 (empty list) and 0 ("不使用") give an empty name.
    return combo->currentIndex() <= 0 ? QString() : combo->currentText();
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

// Page indices are fixed: 0 for types, 1 for the file, 2 for the log. toFilePage, btnPrior and
// startImport switch pages by these numbers.
TF_M_Input::TF_M_Input(QWidget* parent, ImportCall call) : QDialog(parent), call_(std::move(call)) {
    setObjectName(QStringLiteral("TF_M_Input"));
    setWindowTitle(QStringLiteral("导入会员信息"));
    pages = new QStackedWidget(this);
    pages->addWidget(makeTypesPage());
    pages->addWidget(makeFilePage());
    pages->addWidget(makeLogPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(900, 560);
}

QWidget* TF_M_Input::makeTypesPage() {
    auto* page = new QWidget;
    cbLevel = typeList("cbLevel", Load_C_R_Name);
    cbStoredValue = typeList("cbStoredValue", Load_C_B_Name);
    cbCount = typeList("cbCount", Load_C_D_Name);
    btnNext1 = button("下一步", "btnNext1");
    auto* cancel = button("取消", "btnCancel");
    auto* lists = new QGridLayout;
    const std::pair<const char*, QComboBox*> rows[] = {
        {"折扣卡类型：", cbLevel}, {"储值卡类型：", cbStoredValue}, {"计次卡类型：", cbCount}};
    for (int i = 0; i < 3; ++i) {
        lists->addWidget(new QLabel(QString::fromUtf8(rows[i].first)), i, 0);
        lists->addWidget(rows[i].second, i, 1);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        pageTitle(QStringLiteral("第一步：选择导入的会员使用的折扣卡类型、储值卡类型、计次卡类型")));
    layout->addLayout(lists);
    layout->addStretch(1);
    layout->addLayout(buttonRow({btnNext1, cancel}));
    connect(btnNext1, &QPushButton::clicked, this, &TF_M_Input::toFilePage);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TF_M_Input::makeFilePage() {
    auto* page = new QWidget;
    edFile = new QLineEdit;
    edFile->setReadOnly(true);
    auto* browse = button("选择文件...", "btnFile");
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Eleven data columns plus the result column.
    preview = new QTableWidget(0, kResultColumn + 1);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList captions;
    const QStringList headings = columnHeadings();
    for (int column : kPreviewColumns)
        captions << headings[column];
    preview->setHorizontalHeaderLabels(captions << QStringLiteral("检查结果"));
    auto* saveTemplateButton = button("保存模板", "btnTemplate");
    saveTemplateButton->setToolTip(QStringLiteral("把本系统的会员导入模板保存到指定位置"));
    btnPrior = button("上一步", "btnPrior");
    btnNext2 = button("下一步", "btnNext2");
    // Enabled only after a file has been both read and checked successfully.
    btnNext2->setEnabled(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(browse);
    auto* buttons = buttonRow({btnPrior, btnNext2});
    buttons->insertWidget(0, saveTemplateButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("第二步：选择要导入的Excel文件")));
    layout->addWidget(
        new QLabel(QStringLiteral("导入会员信息必须使用本系统自带的Excel模板，不然会出现导入失败。")));
    layout->addLayout(fileRow);
    layout->addWidget(lblStatus);
    layout->addWidget(preview, 1);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &TF_M_Input::chooseFile);
    connect(saveTemplateButton, &QPushButton::clicked, this, &TF_M_Input::saveTemplate);
    connect(btnPrior, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(0); });
    connect(btnNext2, &QPushButton::clicked, this, &TF_M_Input::startImport);
    return page;
}

QWidget* TF_M_Input::makeLogPage() {
    auto* page = new QWidget;
    memoLog = new QPlainTextEdit;
    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    auto* done = button("完成", "btnDone");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("第三步：导入完成")));
    layout->addWidget(memoLog, 1);
    layout->addLayout(buttonRow({done}));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    return page;
}

CardTypeChoice TF_M_Input::chosenTypes() const {
    return {chosenName(cbLevel), chosenName(cbStoredValue), chosenName(cbCount)};
}

void TF_M_Input::toFilePage() {
    // At least one of the three types must be chosen before the file page opens.
    if (!chosenTypes().anyChosen()) {
        ui::MessageBox::notice(this, QString::fromUtf8(kNoCardType));
        cbLevel->setFocus();
        return;
    }
    pages->setCurrentIndex(1);
}

void TF_M_Input::chooseFile() {
    const QString path =
        ui::askOpenFileName(this, QStringLiteral("打开"), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty()) openWorkbook(path);
}

void TF_M_Input::saveTemplate() {
    const QString chosen =
        ui::askSaveFileName(this, QStringLiteral("保存模板"), QStringLiteral("Excel文件 (*.xlsx)"));
    if (chosen.isEmpty()) return;
    const QString path = xlsxFileName(chosen);
    try {
        const QString shipped = shippedTemplatePath();
        // The old file is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        // If the shipped template is missing or the copy fails, a template is generated from the
        // headings. A throw there is caught below.
        if (!QFileInfo::exists(shipped) || !QFile::copy(shipped, path)) writeTemplate(path);
        showStatus(QStringLiteral("模板已保存到：") + QDir::toNativeSeparators(path));
    } catch (const std::exception& e) {
        ui::MessageBox::appMessage(QStringLiteral("保存模板失败：") + QString::fromUtf8(e.what()));
    }
}

void TF_M_Input::showStatus(const QString& text) {
    lblStatus->setText(text);
    // The label is hidden when there is no text.
    lblStatus->setVisible(!text.isEmpty());
}

void TF_M_Input::openWorkbook(const QString& path) {
    edFile->setText(QDir::toNativeSeparators(path));
    // Everything is reset first, so a file that fails leaves Next disabled and no rows from a
    // previous file.
    btnNext2->setEnabled(false);
    rows_.clear();
    prepared_ = {};
    showStatus(QString());
    // checkRows runs only when reading succeeded. showPreview runs in every case, so rows that
    // were read but failed the check still show their reasons.
    const bool ready = readRows(path) && checkRows();
    showPreview();
    if (!ready) return;
    showStatus(QString::fromUtf8(kOpened));
    btnNext2->setEnabled(true);
}

bool TF_M_Input::readRows(const QString& path) {
    QList<sheets::Sheet> book;
    try {
        // The cursor is restored on both paths, because a throw skips the restore on the next
        // line.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        book = sheets::readWorkbook(path);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::MessageBox::appMessage(QString::fromUtf8(kOpenFailed) + QString::fromUtf8(e.what()));
        return false;
    }
    // A non-empty problem text stops the import before any rows are taken.
    const QString problem = workbookProblem(book);
    if (!problem.isEmpty()) {
        showStatus(problem);
        return false;
    }
    rows_ = importRows(book.first());
    // The packet is prepared with the currently chosen types and the values Czy and Chain_Name.
    prepared_ = prepareImport(rows_, chosenTypes(), {Czy, Chain_Name});
    return true;
}

// The server judges the rows part by part (nothing is written); the operator may stop it.
bool TF_M_Input::checkRows() {
    const int total = prepared_.packet.rowCount();
    QProgressDialog progress(QStringLiteral("正在检查会员资料..."), QStringLiteral("取消"), 0, total, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only if checking lasts longer than 500 ms.
    progress.setMinimumDuration(500);
    try {
        // Each call sends one part, and from lets applyServerResults map the answers back to
        // packet rows. For example, with 1200 rows the parts start at 0, 500 and 1000.
        for (int from = 0; from < total; from += kCheckPart) {
            progress.setValue(from);
            // Cancelling is noticed before each part and discards the rows, so the preview is then
            // empty.
            if (progress.wasCanceled()) {
                rows_.clear();
                prepared_ = {};
                showStatus(QStringLiteral("已取消检查，请重新选择文件"));
                return false;
            }
            applyServerResults(prepared_, call_(packetPart(prepared_.packet, from, kCheckPart), true), from);
        }
    } catch (const std::exception& e) {
        showStatus(QStringLiteral("检查会员资料失败：") + QString::fromUtf8(e.what()));
        // On failure the rows are kept but Next stays disabled.
        return false;
    }
    // Reaching the maximum closes the progress window.
    progress.setValue(total);
    return true;
}

void TF_M_Input::showPreview() {
    preview->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        for (int c = 0; c < kResultColumn; ++c) {
            const int column = kPreviewColumns[c];
            const QString text =
                column == Birthday ? birthdayOf(rows_[r].value(column)) : cellTextOf(rows_[r], column);
            preview->setItem(r, c, new QTableWidgetItem(text));
        }
        // A row with no outcome falls back to a default-constructed one.
        const RowOutcome outcome = r < prepared_.outcomes.size() ? prepared_.outcomes[r] : RowOutcome{};
        auto* result = new QTableWidgetItem(outcome.ok ? QStringLiteral("可以导入") : outcome.reason);
        if (!outcome.ok) result->setForeground(Qt::red);
        preview->setItem(r, kResultColumn, result);
    }
    preview->resizeColumnsToContents();
}

// One call: the good rows are saved together, or nothing when the call fails.
void TF_M_Input::startImport() {
    btnNext2->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The check-time outcomes are copied first, so a failed call still has rows to annotate.
    QList<RowOutcome> outcomes = prepared_.outcomes;
    try {
        // No call is made when the packet is empty; the log then shows only the check-time
        // outcomes.
        if (!prepared_.packet.isEmpty()) applyServerResults(prepared_, call_(prepared_.packet, false));
        outcomes = prepared_.outcomes;
    } catch (const std::exception& e) {
        // Because one call saves all or nothing, every row that was still ok gets the error text.
        for (RowOutcome& outcome : outcomes)
            if (outcome.ok) outcome = {false, QString::fromUtf8(e.what())};
    }
    QApplication::restoreOverrideCursor();
    // The log lines are joined with newlines and shown on page 2, where "完成" accepts the dialog.
    memoLog->setPlainText(importLog(rows_, outcomes).lines.join(u'\n'));
    pages->setCurrentIndex(2);
}

void importMembersFromSheet(QWidget* parent) {
    TF_M_Input dialog(parent);
    ui::Modal::exec(dialog);
}

} // namespace vs::client

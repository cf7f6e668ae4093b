// The data grid of the lists and reports: dataset view, title-click sorting, footers, current
// row, Grid.ini layouts, the column chooser, the Excel export and the printout.

#include "shell/datagrid/columnchooser.h"
#include "shell/datagrid/datagrid.h"
#include "shell/datagrid/gridcommands.h"
#include "shell/datagrid/gridprint.h"
#include "shell/filedialog.h"
#include "shell/listcommands.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/workstation.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace vs::client;
using vs::Currency;
using vs::DataSet;
using vs::FieldType;
using vs::IniFile;
using vs::ui::MessageBox;
using vs::ui::Modal;

namespace {

// Texts drawn on each page, read back from the painter instead of a real printer.
class TextRecorder : public QPaintDevice {
public:
    // The texts of each page in drawing order; it starts with one empty page so text drawn before
    // any newPage call lands on page one.
    QList<QStringList> pages{QStringList{}};
    // Called between pages through the callback handed to paintGridPages, so pages.size() ends
    // equal to the page count.
    void newPage() { pages.push_back({}); }
    // The engine is a mutable member because paintEngine() is const yet must hand out an engine
    // that records.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Reports a fixed A4 page so the paging computed here matches the PDF printed later with the
    // same page size and margins.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 718; // A4 less 10 mm margins at 96 dpi
        case PdmHeight:
            return 1047;
        case PdmWidthMM:
            return 190;
        case PdmHeightMM:
            return 277;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Accepts every drawing call and drops all but text items, which go to the device's current
    // page.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device) : device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            device_->pages.back() << item.text();
        }
        Type type() const override { return User; }

    private:
        TextRecorder* device_;
    };
    mutable Engine engine_{this};
};

// A printer that keeps the texts drawn on it, in their order, instead of printing them.
class TextPrinter : public QPrinter {
public:
    // Replaces both of QPrinter's engines, so painting on this printer only collects text and
    // nothing reaches a printer or a file.
    TextPrinter() { setEngines(&print_, &paint_); }
    // Every text item drawn, in drawing order across all pages.
    QStringList texts;

private:
    class Print : public QPrintEngine {
    public:
        // Properties are kept and handed back, so settings QPrinter writes before painting read
        // back as they were set.
        void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
            properties_[key] = value;
        }
        QVariant property(PrintEnginePropertyKey key) const override { return properties_.value(key); }
        bool newPage() override { return true; }
        bool abort() override { return false; }
        // The same page geometry as TextRecorder; the default branch answers every resolution
        // query with 96.
        int metric(QPaintDevice::PaintDeviceMetric m) const override {
            switch (m) {
            case QPaintDevice::PdmWidth:
                return 718;
            case QPaintDevice::PdmHeight:
                return 1047;
            case QPaintDevice::PdmWidthMM:
                return 190;
            case QPaintDevice::PdmHeightMM:
                return 277;
            case QPaintDevice::PdmDepth:
                return 32;
            case QPaintDevice::PdmNumColors:
                return INT_MAX;
            case QPaintDevice::PdmDevicePixelRatio:
                return 1;
            case QPaintDevice::PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 96; // the resolutions
            }
        }
        // Reporting Active lets painting go ahead on this printer.
        QPrinter::PrinterState printerState() const override { return QPrinter::Active; }

    private:
        QHash<int, QVariant> properties_;
    };
    class Paint : public QPaintEngine {
    public:
        explicit Paint(TextPrinter* printer) : printer_(printer) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { printer_->texts << item.text(); }
        Type type() const override { return User; }

    private:
        TextPrinter* printer_;
    };
    Print print_;
    Paint paint_{this};
};

// Counts "/Type /Page" entries in the PDF, the negative lookahead leaving out "/Type /Pages", the
// page tree; -1 if the file cannot be opened.
int pdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// Runs unzip -p, which writes one member's content to standard output, and returns that as UTF-8
// text.
QString unzipMember(const QString& archive, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-p"), archive, member});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The text shown when an action is refused, checked in the column chooser test.
const QString kNoRight = QStringLiteral("您没有权限操作该功能！");

} // namespace

class DataGridTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir station;
    DataSet members;
    // Rebuilt in each init, so every test starts with a fresh window holding one grid named
    // dxDBGrid1 over a freshly filled members dataset.
    std::unique_ptr<QWidget> window;
    DataGrid* grid = nullptr;

    // Card number, name, balance (money), visits, photo.
    void fillMembers() {
        members.setFields({{QStringLiteral("M_id"), FieldType::String, 20},
                           {QStringLiteral("M_Name"), FieldType::String, 20},
                           {QStringLiteral("M_Money"), FieldType::Currency, 0},
                           {QStringLiteral("Times"), FieldType::Integer, 0},
                           {QStringLiteral("Photo"), FieldType::Blob, 0}});
        // Three times 1.005: a float total would print 3.01, the exact one 3.02.
        const QList<std::tuple<const char*, const char*, const char*, int>> rows = {
            {"00002", "张三", "1.005", 2}, {"00001", "李四", "1.005", 1}, {"00003", "王五", "1.005", 3}};
        for (const auto& [id, name, money, times] : rows)
            members.appendRowValues({QString::fromUtf8(id), QString::fromUtf8(name),
                                     QVariant::fromValue(Currency::parseOrThrow(QString::fromUtf8(money))),
                                     times, QByteArray("\x89PNG")});
        members.first();
    }

    // Footers: a count under the card number, a fixed caption under the name, and sums under the
    // balance and the visits; the photo has none. Money is formatted 0.00.
    static QList<GridColumn> memberColumns() {
        return {
            {.field = QStringLiteral("M_id"),
             .title = QStringLiteral("会员卡号"),
             .width = 90,
             .footer = FooterKind::Count},
            {.field = QStringLiteral("M_Name"),
             .title = QStringLiteral("会员姓名"),
             .width = 110,
             .footer = FooterKind::Text,
             .footerText = QStringLiteral("合计")},
            {.field = QStringLiteral("M_Money"),
             .title = QStringLiteral("卡内余额"),
             .width = 100,
             .format = QStringLiteral("0.00"),
             .footer = FooterKind::Sum},
            {.field = QStringLiteral("Times"),
             .title = QStringLiteral("消费次数"),
             .width = 80,
             .footer = FooterKind::Sum},
            {.field = QStringLiteral("Photo"), .title = QStringLiteral("照片"), .width = 60},
        };
    }

    // The grid is named and tagged before its columns and data are set; the name is what its
    // layout is saved under in Grid.ini.
    DataGrid* makeGrid(QWidget* parent, const QString& name, int tag = 0) {
        auto* g = new DataGrid(parent);
        g->setObjectName(name);
        g->setTag(tag);
        parent->layout()->addWidget(g);
        g->setColumns(memberColumns());
        g->setDataSet(&members);
        return g;
    }

    std::unique_ptr<QWidget> makeWindow() {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("Form1"));
        new QVBoxLayout(w.get());
        w->resize(640, 300);
        return w;
    }

    // The displayed texts of one column from top to bottom, as the model presents them after any
    // sorting.
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }

    // Clicks the middle of a title section; sectionViewportPosition gives where the section is
    // drawn now, which still holds after sections have been moved.
    void clickTitle(DataGrid* g, int c) {
        QHeaderView* h = g->horizontalHeader();
        const QPoint at(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    // The card number of the dataset's current record, which the grid keeps in step with its
    // current row.
    QString currentId() { return members.field(u"M_id").asString(); }

private Q_SLOTS:
    void init() {
        // The workstation folder is temporary and Grid.ini is removed, so no layout saved by an
        // earlier test is restored; every entry of Qx is cleared and queued file names are
        // dropped.
        setWorkstationDir(station.path());
        QFile::remove(station.filePath(QStringLiteral("Grid.ini")));
        MessageBox::setTestMode(true);
        vs::ui::clearFileNames();
        for (QString& rights : Qx)
            rights.clear();
        fillMembers();
        window = makeWindow();
        grid = makeGrid(window.get(), QStringLiteral("dxDBGrid1"));
        // SetDBGrid runs after the grid exists, so it sets up that grid according to its tag.
        SetDBGrid(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        // Destroying the window removes its grids before the check that every queued dialog
        // handler was used.
        window.reset();
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void showsTheDataSetRowsAndTitles() {
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(column(0), (QStringList{"00002", "00001", "00003"}));
        // Each 1.005 is shown as 1.01 under the 0.00 format.
        QCOMPARE(column(2), (QStringList{"1.01", "1.01", "1.01"})); // money "0.00", halves away from zero
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("会员姓名"));
        // Row titles give the 1-based record number, so the third row shows 3.
        QCOMPARE(grid->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("3")); // record number
        QCOMPARE(Qt::Alignment(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt()) &
                     Qt::AlignRight,
                 Qt::AlignRight);
        QVERIFY(grid->horizontalHeader()->sectionsClickable());
        QVERIFY(grid->horizontalHeader()->sectionsMovable());
        QVERIFY(grid->verticalHeader()->isVisible());
        QVERIFY(grid->alternatingRowColors());
        // The exact row height may vary with the font, so only a range is checked.
        QVERIFY(grid->rowHeight() >= 22 && grid->rowHeight() <= 26);
    }

    void withoutColumnsEveryFieldIsAColumn() {
        DataSet shop({{QStringLiteral("ID"), FieldType::Integer, 0},
                      {QStringLiteral("Chain_Name"), FieldType::String, 30}});
        shop.appendRowValues({1, QStringLiteral("总店")});
        DataGrid bare;
        bare.setDataSet(&shop);
        // With no columns set, each field becomes a column titled with its field name.
        QCOMPARE(bare.model()->columnCount(), 2);
        QCOMPARE(bare.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Chain_Name"));
        // Another query with other fields: the columns follow at the next reload.
        shop.setFields({{QStringLiteral("G_Unit"), FieldType::String, 10}});
        shop.appendRowValues({QStringLiteral("瓶")});
        bare.reload();
        QCOMPARE(bare.model()->columnCount(), 1);
        QCOMPARE(bare.model()->index(0, 0).data().toString(), QStringLiteral("瓶"));
    }

    void aColumnOfAMissingFieldIsRefused() {
        DataGrid g;
        g.setDataSet(&members);
        // Naming a field the dataset lacks throws vs::DataSetError instead of giving an empty
        // column.
        QVERIFY_THROWS_EXCEPTION(vs::DataSetError, g.setColumns({{.field = QStringLiteral("Nope")}}));
    }

    void titleClickSortsAscendingThenDescendingKeepingTheRecord() {
        // The record is chosen first to show that the current record survives the re-sort.
        members.moveTo(0); // 00002 张三
        grid->selectCurrentRecord();
        clickTitle(grid, 0);
        // A title click sorts the dataset itself through its index, not only the view.
        QCOMPARE(members.indexFieldName(), QStringLiteral("M_id"));
        QVERIFY(!members.indexDescending());
        QCOMPARE(column(0), (QStringList{"00001", "00002", "00003"}));
        // Card 00002 is now on the second row, and the grid's current row follows it to the
        // dataset's recNo.
        QCOMPARE(currentId(), QStringLiteral("00002"));
        QCOMPARE(grid->currentIndex().row(), members.recNo());
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

        clickTitle(grid, 0);
        QVERIFY(members.indexDescending());
        QCOMPARE(column(0), (QStringList{"00003", "00002", "00001"}));
        QCOMPARE(currentId(), QStringLiteral("00002"));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        clickTitle(grid, 3); // another column starts ascending again
        QCOMPARE(members.indexFieldName(), QStringLiteral("Times"));
        QVERIFY(!members.indexDescending());
        QCOMPARE(column(3), (QStringList{"1", "2", "3"}));

        clickTitle(grid, 4); // the photo is binary: nothing changes
        QCOMPARE(members.indexFieldName(), QStringLiteral("Times"));
    }

    void onlyTagTwoShowsHintsAndItSortsToo() {
        const QModelIndex name = grid->model()->index(0, 1);
        QVERIFY(!name.data(Qt::ToolTipRole).isValid());
        // Hints appear only after the tag is set to 2 and SetDBGrid is run again; each hint is the
        // cell's own text.
        grid->setTag(2);
        SetDBGrid(window.get());
        QCOMPARE(name.data(Qt::ToolTipRole).toString(), QStringLiteral("张三"));
        clickTitle(grid, 1);
        QCOMPARE(members.indexFieldName(), QStringLiteral("M_Name"));
        // Tag 2 still leaves the cells read only.
        QVERIFY(!(grid->model()->flags(name) & Qt::ItemIsEditable));
    }

    void editableGridsDoNotSortButWriteIntoTheDataSet() {
        // Tag 1 makes the grid editable, and a title click then leaves the dataset unsorted.
        grid->setTag(1);
        SetDBGrid(window.get());
        clickTitle(grid, 1);
        QVERIFY(members.indexFieldName().isEmpty());

        // Edited text is parsed into the field's type and written to the dataset row, and the
        // footer sum follows at once.
        QVERIFY(grid->model()->setData(grid->model()->index(1, 2), QStringLiteral("10.5")));
        QCOMPARE(members.value(1, u"M_Money").value<Currency>(), Currency::parseOrThrow(u"10.5"));
        QCOMPARE(grid->footerValue(2), QStringLiteral("12.51")); // 1.005 + 10.5 + 1.005
        // Text that does not parse as an integer is refused and the stored value is kept.
        QVERIFY(!grid->model()->setData(grid->model()->index(1, 3), QStringLiteral("abc")));
        QCOMPARE(members.value(1, u"Times").toInt(), 1);
        // The binary photo column is never editable.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 4)) & Qt::ItemIsEditable));
    }

    void enterMovesOnLikeTabInEditableGrids() {
        grid->setTag(1);
        SetDBGrid(window.get());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        // In an editable grid Return moves the current cell one column to the right.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().column(), 2);
        // Typing opens the editor; Enter stores the cell and moves on.
        QTest::keyClicks(grid, QStringLiteral("7"));
        // Focus leaving the grid shows that the first typed key opened an editor.
        QVERIFY(QApplication::focusWidget() != grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor's Return writes 7 into row 0's balance and moves on to the visits column.
        QCOMPARE(members.value(0, u"M_Money").value<Currency>(), Currency::fromYuan(7));
        QCOMPARE(grid->currentIndex().column(), 3);
    }

    void footersCountSumAndText() {
        QVERIFY(grid->hasFooter());
        // Worked out: 3 rows counted; 1.005 × 3 = 3.015, shown as 3.02; visits 2 + 1 + 3 = 6; the
        // photo has no footer and gives an empty string.
        QCOMPARE(grid->footerValue(0), QStringLiteral("3"));
        QCOMPARE(grid->footerValue(1), QStringLiteral("合计"));
        QCOMPARE(grid->footerValue(2), QStringLiteral("3.02"));
        QCOMPARE(grid->footerValue(3), QStringLiteral("6"));
        QCOMPARE(grid->footerValue(4), QString());
        members.last();
        members.deleteCurrent();
        grid->reload();
        // With the last row, 00003 with 3 visits, deleted and the grid reloaded: count 2 and 1.005
        // + 1.005 = 2.01.
        QCOMPARE(grid->footerValue(0), QStringLiteral("2"));
        QCOMPARE(grid->footerValue(2), QStringLiteral("2.01"));
    }

    // 20,000 members' balances do not fit a column made for one: the column grows to its total.
    void aFooterTotalIsNeverCutOff() {
        // Added to the three 1.005 balances, this gives 2003130456792.015, shown as
        // 2003130456792.02.
        members.appendRowValues({QStringLiteral("09999"), QStringLiteral("钱七"),
                                 QVariant::fromValue(Currency::fromYuan(2003130456789LL)), 1, QVariant()});
        const int before = grid->horizontalHeader()->sectionSize(2);
        grid->reload();
        const QString total = grid->footerValue(2);
        QCOMPARE(total, QStringLiteral("2003130456792.02"));
        QFont bold = grid->font();
        bold.setBold(true);
        // The total is measured in a bold copy of the grid's font, and the column must be wider
        // than that measure.
        const int needed = QFontMetrics(bold).horizontalAdvance(total);
        QVERIFY(needed > before); // the figure did not fit
        QVERIFY(grid->horizontalHeader()->sectionSize(2) >= needed + 11);
        // Other columns keep their width; a smaller total later does not shrink the column.
        QCOMPARE(grid->horizontalHeader()->sectionSize(1), 110);
        members.last();
        // After the big row is deleted the sum is small again, yet the widened column keeps its
        // width.
        members.deleteCurrent();
        grid->reload();
        QVERIFY(grid->horizontalHeader()->sectionSize(2) >= needed + 11);
    }

    void theLastRowIsNotHiddenBehindTheFooter() {
        // Forty more rows make the grid scroll; their card numbers run from 10000 to 10039.
        for (int i = 0; i < 40; ++i)
            members.appendRowValues({QStringLiteral("1%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("赵六"),
                                     QVariant::fromValue(Currency::fromYuan(1)), 1, QVariant()});
        grid->reload();
        // Events are processed before and after scrolling so layout and scroll position are
        // settled before the last row's rectangle is read.
        QApplication::processEvents();
        grid->scrollToBottom();
        QApplication::processEvents();
        const QRect last = grid->visualRect(grid->model()->index(grid->model()->rowCount() - 1, 0));
        QVERIFY(last.isValid());
        QVERIFY2(last.bottom() < grid->viewport()->height(), "last row cut off");
    }

    void theCurrentRowFollowsBothWays() {
        QSignalSpy moved(grid, &DataGrid::currentRecordChanged);
        grid->setCurrentIndex(grid->model()->index(2, 1));
        // Picking a row in the grid moves the dataset to that record and signals the change once.
        QCOMPARE(members.recNo(), 2);
        QCOMPARE(moved.size(), 1);
        members.moveTo(1);
        grid->selectCurrentRecord();
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(moved.size(), 1); // the screen moved it itself
        // Exactly one row is selected after the dataset moved the current record.
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        members.clearRows();
        grid->reload();
        // An emptied dataset leaves no selection after the reload.
        QVERIFY(!grid->selectionModel()->hasSelection());
    }

    void layoutsRoundTripThroughGridIni() {
        QHeaderView* titles = grid->horizontalHeader();
        // moveSection takes visual positions; visualIndex(2) finds where the balance column is
        // shown, and it is moved to the front.
        titles->moveSection(titles->visualIndex(2), 0); // 卡内余额 first
        grid->setColumnWidth(1, 150);
        grid->setColumnVisible(QStringLiteral("Times"), false);
        grid->setRowHeight(30);
        // Layouts are saved under the section Form1, keyed by each grid's object name.
        saveGridLayouts(window.get(), QStringLiteral("Form1"));

        const IniFile ini = gridIni();
        QCOMPARE(ini.readString(QStringLiteral("Form1"), QStringLiteral("dxDBGrid1.columns")),
                 QStringLiteral("M_Money:100:1,M_id:90:1,M_Name:150:1,Times:80:0,Photo:60:1"));
        QCOMPARE(ini.readInteger(QStringLiteral("Form1"), QStringLiteral("dxDBGrid1.rowHeight"), 0), 30);

        auto other = makeWindow();
        DataGrid* restored = makeGrid(other.get(), QStringLiteral("dxDBGrid1"));
        // Layouts are restored before the dataset is set, and the reload after that does not undo
        // them.
        restoreGridLayouts(other.get(), QStringLiteral("Form1"));
        restored->setDataSet(&members); // reloading keeps the operator's arrangement
        restored->reload();
        const QList<GridColumn> cols = restored->columns();
        QStringList fields;
        for (const GridColumn& c : cols)
            fields << c.field;
        QCOMPARE(fields, (QStringList{"M_Money", "M_id", "M_Name", "Times", "Photo"}));
        // In the restored order index 2 is M_Name with its saved width 150, and index 3 is Times,
        // hidden with width 80.
        QCOMPARE(cols[2].width, 150);
        QVERIFY(!cols[3].visible);
        QCOMPARE(cols[3].width, 80);
        QCOMPARE(restored->rowHeight(), 30);
        // Shown again, the hidden column gets its width back.
        restored->setColumnVisible(QStringLiteral("Times"), true);
        // The remembered width comes back when the column is shown again.
        QCOMPARE(restored->columnWidth(restored->columnOfField(QStringLiteral("Times"))), 80);
    }

    // The tail every list screen shares: its buttons, the grid's menu, and the layout kept.
    void listCommandsMakeTheTailOfAListScreen() {
        // Builds a list dialog as list screens do: a grid named DBGridEh1 under a row of command
        // buttons, the grid's context menu filled from the same commands, and the layout kept on
        // closing; the print callback counts through the caller's counter.
        auto makeList = [this](QDialog& window, int& printed) {
            window.setObjectName(QStringLiteral("F_List"));
            auto* layout = new QVBoxLayout(&window);
            auto* g = new DataGrid(&window);
            g->setObjectName(QStringLiteral("DBGridEh1"));
            g->setColumns(memberColumns());
            g->setDataSet(&members);
            auto* commands = new ListCommands(&window, g, [&printed] { ++printed; });
            auto* row = new QHBoxLayout;
            commands->addButtons(row);
            layout->addLayout(row);
            layout->addWidget(g);
            commands->fillGridMenu();
            commands->keepGridLayouts();
            return std::pair{g, commands};
        };
        QDialog window;
        int printed = 0;
        auto [g, commands] = makeList(window, printed);
        QStringList captions, menu;
        for (ListCommands::Command c : ListCommands::kAll)
            captions << commands->button(c)->text();
        for (const QAction* a : g->actions())
            menu << a->text();
        // The captions follow ListCommands::kAll, and the grid's menu offers the same commands in
        // the same order.
        QCOMPARE(captions, (QStringList{"打印", "导出", "设置显示列", "退出"}));
        QCOMPARE(menu, captions);
        commands->button(ListCommands::Print)->click();
        QCOMPARE(printed, 1);
        g->setColumnWidth(1, 150);
        window.show();
        commands->button(ListCommands::Close)->click();
        // Close rejects and hides the dialog and saves its grid layout, which the second dialog
        // built the same way then restores.
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(window.isHidden());

        QDialog again;
        DataGrid* restored = makeList(again, printed).first;
        QCOMPARE(restored->columns().at(1).width, 150); // kept when the first one closed
        // printedPeriod turns a start and an end date into the period line printed with the list.
        QCOMPARE(printedPeriod(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-14")),
                 QStringLiteral("查询日期：2026-12-01至2026-12-14"));
    }

    void restoringIgnoresUnknownColumnsAndKeepsNewOnes() {
        IniFile ini = gridIni();
        // Gone names no field of this grid; M_Name, hidden with width 120, and M_id with width 95
        // come first, and the columns the ini does not mention keep their order after them.
        ini.writeString(QStringLiteral("Form1"), QStringLiteral("dxDBGrid1.columns"),
                        QStringLiteral("Gone:70:1,M_Name:120:0,M_id:95:1"));
        restoreGridLayouts(window.get(), QStringLiteral("Form1"));
        QStringList fields;
        for (const GridColumn& c : grid->columns())
            fields << c.field;
        QCOMPARE(fields, (QStringList{"M_Name", "M_id", "M_Money", "Times", "Photo"}));
        // The checks by index use the grid's original positions, M_id at 0 and M_Name at 1, while
        // columns() lists the restored order.
        QVERIFY(grid->isColumnHidden(1));
        QCOMPARE(grid->columnWidth(0), 95);
        QVERIFY(grid->rowHeight() >= 22); // no row height saved: unchanged
    }

    void anUnnamedGridHasNoLayoutOfItsOwn() {
        DataGrid unnamed;
        IniFile ini = gridIni();
        // Layouts are keyed by the grid's object name, so saving a grid without one throws
        // std::logic_error.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, unnamed.saveLayout(ini, QStringLiteral("Form1")));
    }

    void columnChooserNeedsTheRight() {
        Qx[5] = QStringLiteral("1111111110");
        // With Qx[5] ending in 0, SeTtitle shows the refusal message and no column gets hidden.
        SeTtitle(grid);
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, kNoRight);
        QVERIFY(grid->visibleColumns().size() == 5);
    }

    void columnChooserSavesTheCheckMarks() {
        grid->setColumnVisible(QStringLiteral("Photo"), false);
        QStringList seen; // caption, note, buttons, items with their check marks
        // The handler records what the chooser shows, unticks the name, ticks the photo and
        // presses Button1, returning the dialog's result as the modal result.
        Modal::setNextHandler([&](QDialog& d) {
            auto& chooser = dynamic_cast<TF_SetTitle&>(d);
            seen << chooser.windowTitle() << chooser.Label1->text() << chooser.Button1->text()
                 << chooser.Button2->text();
            for (int i = 0; i < chooser.CheckListBox1->count(); ++i) {
                const QListWidgetItem* item = chooser.CheckListBox1->item(i);
                // Each item is recorded as its title with + when ticked and - when not, so the
                // photo hidden above shows as 照片-.
                seen << item->text() + (item->checkState() == Qt::Checked ? u'+' : u'-');
            }
            chooser.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
            chooser.CheckListBox1->item(4)->setCheckState(Qt::Checked);
            chooser.Button1->click();
            return chooser.result();
        });
        // Offered from the titles' context menu too.
        grid->horizontalHeader()->actions().first()->trigger();
        // kSetTitleNote holds CRLF line breaks; the label shows them as LF, so the note is
        // converted before comparing.
        const QString note = QString(kSetTitleNote).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(note,
                 QStringLiteral("把要显示的列选\n中，系统每次进\n入的时候会自动\n隐藏掉未选中的\n列。"));
        QCOMPARE(seen, (QStringList{"设置显示列", note, "保存", "退出", "会员卡号+", "会员姓名+", "卡内余额+",
                                    "消费次数+", "照片-"}));
        // The saved ticks apply at once: column 1, the name, hidden and column 4, the photo,
        // shown, with no message.
        QVERIFY(grid->isColumnHidden(1));
        QVERIFY(!grid->isColumnHidden(4));
        QVERIFY(MessageBox::takeRecords().isEmpty());
    }

    void columnChooserExitAndEscapeChangeNothing() {
        // untick(escape) builds a handler that unticks the first column and then leaves by Escape
        // or by Button2.
        const auto untick = [](bool escape) {
            return [escape](QDialog& d) {
                auto& chooser = dynamic_cast<TF_SetTitle&>(d);
                chooser.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
                if (escape)
                    QTest::keyClick(&chooser, Qt::Key_Escape);
                else
                    chooser.Button2->click();
                return chooser.result();
            };
        };
        // Handlers are used in the order queued: the first SeTtitle leaves by Button2, the second
        // by Escape, and either way the card number column stays shown.
        Modal::setNextHandler(untick(false));
        Modal::setNextHandler(untick(true));
        SeTtitle(grid);
        SeTtitle(grid);
        QVERIFY(!grid->isColumnHidden(0));
    }

    void excelExportSkipsAnEmptyGrid() {
        members.clearRows();
        grid->reload();
        vs::ui::setNextFileName(station.filePath(QStringLiteral("空")));
        SaveExcel(grid);
        // The name queued for the file dialog is still pending, so with no rows the export never
        // asked for a file.
        QCOMPARE(vs::ui::pendingFileNames(), 1); // not even asked
        QVERIFY(!QFile::exists(station.filePath(QStringLiteral("空.xlsx"))));
        QVERIFY(MessageBox::takeRecords().isEmpty());
        // The unused name is dropped so it is not left queued.
        vs::ui::clearFileNames();
    }

    void excelExportCancelledWritesNothing() {
        // An empty name, as a cancelled file dialog returns, makes the export stop without a file
        // or a message.
        vs::ui::setNextFileName(QString());
        SaveExcel(grid);
        QVERIFY(MessageBox::takeRecords().isEmpty());
        QVERIFY(QDir(station.path()).entryList({QStringLiteral("*.xlsx")}).isEmpty());
    }

    void excelExportWritesAWorkbook() {
        grid->setColumnVisible(QStringLiteral("Photo"), false);
        // The name is given without an extension, and the export adds .xlsx.
        vs::ui::setNextFileName(station.filePath(QStringLiteral("会员列表")));
        SaveExcel(grid);
        QCOMPARE(MessageBox::takeRecords().value(0).text, QStringLiteral("导出完成！"));
        const QString path = station.filePath(QStringLiteral("会员列表.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // An xlsx workbook is a zip archive, which begins with PK and names its worksheet part.
        QVERIFY(bytes.startsWith("PK"));
        QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
        // The content checks need the unzip tool and are skipped where it is not installed.
        if (!QFile::exists(QStringLiteral("/usr/bin/unzip"))) return;
        const QString strings = unzipMember(path, QStringLiteral("xl/sharedStrings.xml"));
        for (const char* text : {"会员卡号", "会员姓名", "张三", "00003", "合计"})
            QVERIFY2(strings.contains(QString::fromUtf8(text)), text);
        QVERIFY(!strings.contains(QStringLiteral("照片"))); // hidden columns stay out
        const QString sheet = unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The balance is stored as the number 1.005, its 0.00 look coming from the format in
        // styles.xml, while the footer cell holds 3.02 as the grid shows it.
        QVERIFY(sheet.contains(QStringLiteral("<v>1.005</v>"))); // money as a number
        QVERIFY(sheet.contains(QStringLiteral("<v>3.02</v>")));  // the footer as the grid shows it
        // D4 is the visits column, fourth of those shown, in the fourth row: the title row, then
        // 00002, 00001 and 00003.
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"D4\"><v>3</v></c>"))); // 王五's visits
        QVERIFY(unzipMember(path, QStringLiteral("xl/styles.xml"))
                    .contains(QStringLiteral("formatCode=\"0.00\"")));
    }

    void excelExportReportsAFolderThatCannotBeWritten() {
        // A path in a folder that does not exist makes the write fail, which is reported as one
        // message.
        vs::ui::setNextFileName(station.filePath(QStringLiteral("no/such/folder/x.xlsx")));
        SaveExcel(grid);
        const auto shown = MessageBox::takeRecords();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("导出Excel文件失败")));
    }

    void printingPaginatesWithPageFooters() {
        members.clearRows();
        // 200 rows numbered R001 to R200 with balances 1 to 200, so the balance total is 200 × 201
        // / 2 = 20100, printed as 20100.00.
        for (int i = 1; i <= 200; ++i)
            members.appendRowValues({QStringLiteral("R%1").arg(i, 3, 10, QChar(u'0')),
                                     QStringLiteral("会员%1").arg(i),
                                     QVariant::fromValue(Currency::fromYuan(i)), i, QVariant()});
        members.first();
        grid->reload();
        // A fixed print time makes each page footer's text predictable.
        const QDateTime at(QDate(2026, 12, 14), QTime(9, 30, 0));
        const GridSheet sheet = gridSheet(*grid);

        TextRecorder recorder;
        // The callback runs between pages, so the recorder ends with exactly the returned page
        // count.
        const int pages = paintGridPages(
            sheet, QStringLiteral("会员信息"), recorder, [&] { recorder.newPage(); }, at);
        QVERIFY(pages > 1);
        QCOMPARE(recorder.pages.size(), pages);
        QCOMPARE(recorder.pages[0].first(), QStringLiteral("会员信息"));
        QStringList ids;
        for (int p = 0; p < pages; ++p) {
            // Each page ends with its page footer, page x of n and the print time.
            QCOMPARE(
                recorder.pages[p].last(),
                QStringLiteral("第%1页/共%2页     打印时间：2026-12-14 09:30:00 ").arg(p + 1).arg(pages));
            QCOMPARE(recorder.pages[p].count(QStringLiteral("会员姓名")), 1); // titles on every page
            // Only card numbers begin with R, so collecting them checks that every row is printed
            // once and in order.
            for (const QString& text : recorder.pages[p])
                if (text.startsWith(u'R')) ids << text;
        }
        QCOMPARE(ids.size(), 200); // every row once, in order
        QCOMPARE(ids.first(), QStringLiteral("R001"));
        QCOMPARE(ids.last(), QStringLiteral("R200"));
        QVERIFY(recorder.pages.last().contains(QStringLiteral("20100.00"))); // the footer line
        // The totals line is printed only after the last row, on the last page.
        QVERIFY(!recorder.pages.first().contains(QStringLiteral("20100.00")));

        // The same on a real PDF file.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(station.filePath(QStringLiteral("grid.pdf")));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // An A4 page less 10 mm margins is the recorder's 190 by 277 mm, so the PDF must come out
        // with the same number of pages.
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        const int pdfPages = printGridPages(sheet, QStringLiteral("会员信息"), pdf, at);
        QCOMPARE(pdfPages, pages);
        QCOMPARE(pdfPageCount(station.filePath(QStringLiteral("grid.pdf"))), pages);
    }

    void printPreviewShowsThePages() {
        QString caption;
        int previewPages = 0;
        // The handler refreshes the preview so its page count is computed, then rejects to close
        // it without printing.
        Modal::setNextHandler([&](QDialog& d) {
            caption = d.windowTitle();
            auto* preview = d.findChild<QPrintPreviewWidget*>();
            preview->updatePreview();
            previewPages = preview->pageCount();
            return int(QDialog::Rejected);
        });
        PrintGrid(grid, QStringLiteral("会员信息"));
        QCOMPARE(caption, QStringLiteral("打印预览"));
        // Three rows fit on one page.
        QCOMPARE(previewPages, 1);

        members.clearRows();
        grid->reload();
        PrintGrid(grid, QStringLiteral("会员信息")); // no rows: no preview (no handler used)
    }

    // A list screen with a period prints it under the title; one without prints no such line.
    void printedGridCarriesThePeriodOfTheScreen() {
        QDateEdit from(QDate(2026, 11, 14)), to(QDate(2026, 12, 14));
        const QString title = QStringLiteral("会员消费汇总");
        // Each case pairs a print function from ListCommands::gridPrint with the text expected
        // right after the title: the period from the two date edits, or else the first column
        // title.
        const struct {
            std::function<void()> print;
            QString underTitle;
        } cases[] = {
            {ListCommands::gridPrint(grid, title, &from, &to),
             QStringLiteral("统计日期：2026-11-14 至 2026-12-14")},
            {ListCommands::gridPrint(grid, title), QStringLiteral("会员卡号")}, // the column titles
        };
        for (const auto& c : cases) {
            TextPrinter printer;
            Modal::setNextHandler([&](QDialog& d) {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(&d);
                // The preview asks for its pages through paintRequested; emitting it with the
                // TextPrinter lets the drawn texts be read back.
                if (preview) emit preview->paintRequested(&printer);
                return int(QDialog::Rejected);
            });
            c.print();
            QVERIFY(printer.texts.size() > 2);
            QCOMPARE(printer.texts[0], title);
            QCOMPARE(printer.texts[1], c.underTitle);
        }
    }

    // A picture of the grid for the eye: /tmp/vs_datagrid.png.
    void screenshot() {
        // Twelve more rows with balances in steps of 12.5 give the picture enough rows to fill the
        // window.
        for (int i = 0; i < 12; ++i)
            members.appendRowValues({QStringLiteral("0%1").arg(1000 + i), QStringLiteral("会员%1").arg(i),
                                     QVariant::fromValue(Currency::fromDouble(i * 12.5)), i, QVariant()});
        window->resize(560, 330);
        grid->reload();
        // Sorted by name with the third record current, so the picture shows a sort indicator and
        // a selected row.
        clickTitle(grid, 1);
        members.moveTo(2);
        grid->selectCurrentRecord();
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(QDir(QDir::tempPath()).filePath(QStringLiteral("vs_datagrid.png"))));
        window->resize(360, 330); // narrower: the footer follows the horizontal scrolling
        QApplication::processEvents();
        // A scroll bar maximum above zero proves the columns overflow; moving it to its end sets
        // up the second picture.
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        QVERIFY(
            window->grab().save(QDir(QDir::tempPath()).filePath(QStringLiteral("vs_datagrid_scrolled.png"))));
    }
};

QTEST_MAIN(DataGridTest)
#include "tst_datagrid.moc"

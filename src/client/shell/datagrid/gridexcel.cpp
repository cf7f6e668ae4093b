/*
 * Writes a GridSheet to an .xlsx workbook with libxlsxwriter. XlsxWriter's constructor creates the
 * workbook, one worksheet and the formats, building for each column a number format for data cells
 * and a bold one for its footer. write() then fills the title row, the data rows from row 1 and
 * the footer after them, and closes the workbook, which is when the file is written. On any
 * failure the workbook is closed, the partial file is removed and the exception goes on.
 */
#include "shell/datagrid/gridexcel.h"

#include "shell/datagrid/gridtext.h"

#include <QFile>
#include <stdexcept>
#include <xlsxwriter.h>

namespace vs::client {

QString xlsxFileName(const QString& chosen) {
    // Case is ignored, so "Report.XLSX" stays as typed while "Report" becomes "Report.xlsx".
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) return chosen;
    return chosen + QStringLiteral(".xlsx");
}

namespace {

// Excel counts column widths in characters of its default font, about 7 pixels each.
double excelWidth(int pixels) {
    // Example: 90 pixels give about 12.9 characters; anything under 28 pixels gets the floor of 4.
    return std::max(4.0, pixels / 7.0);
}

QByteArray numberFormat(const SheetColumn& column) {
    // A negative count means the format names no decimals; money then falls back to two, and other
    // types keep Excel's general format. Example: 3 decimals give the pattern "0.000".
    int decimals = formatDecimals(column.format);
    if (decimals < 0 && column.type == FieldType::Currency) decimals = 2;
    if (decimals < 0) return {};
    return decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
}

double numberOf(const QVariant& value, FieldType type) {
    if (type == FieldType::Currency) return value.value<Currency>().toDouble();
    return value.toDouble();
}

class XlsxWriter {
public:
    XlsxWriter(const GridSheet& sheet, const QString& path, const QString& sheetName)
        : sheet_(sheet), path_(path) {
        // QFile::encodeName gives the path in the platform's file-name encoding; a null workbook
        // means the file could not be created.
        book_ = workbook_new(QFile::encodeName(path).constData());
        if (!book_) throw std::runtime_error("无法创建文件：" + path.toStdString());
        page_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        for (const SheetColumn& c : sheet.columns) {
            const QByteArray pattern = numberFormat(c);
            // cellFormats_ and footerFormats_ stay index-aligned with sheet.columns; a column
            // without a pattern writes its cells unformatted and its footer in plain bold.
            cellFormats_.push_back(pattern.isEmpty() ? nullptr : addNumberFormat(pattern, false));
            footerFormats_.push_back(pattern.isEmpty() ? bold_ : addNumberFormat(pattern, true));
        }
    }
    ~XlsxWriter() {
        if (book_) workbook_close(book_); // only after a failure: the file is removed then
    }

    void write() {
        try {
            writeTitles();
            for (int row = 0; row < sheet_.rows.size(); ++row)
                writeRow(row);
            // Data rows fill rows 1 to n under the title row 0, so with 3 rows the footer goes
            // into row 4.
            if (sheet_.hasFooter) writeFooter(int(sheet_.rows.size()) + 1);
        } catch (...) {
            // std::exchange clears book_ first so the destructor does not close it again; the file
            // is removed because closing may still have written part of it.
            workbook_close(std::exchange(book_, nullptr));
            QFile::remove(path_);
            throw;
        }
        // Closing writes the file, so its error is checked too; book_ is already cleared if check
        // throws.
        check(workbook_close(std::exchange(book_, nullptr)));
    }

private:
    lxw_format* addNumberFormat(const QByteArray& pattern, bool bold) {
        lxw_format* f = workbook_add_format(book_);
        format_set_num_format(f, pattern.constData());
        if (bold) format_set_bold(f);
        return f;
    }

    void check(lxw_error error) {
        if (error != LXW_NO_ERROR)
            throw std::runtime_error("导出Excel文件失败：" + path_.toStdString() + "：" +
                                     lxw_strerror(error));
    }

    void writeText(lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format) {
        // Empty text leaves the cell blank instead of writing an empty string.
        if (text.isEmpty()) return;
        check(worksheet_write_string(page_, row, column, text.toUtf8().constData(), format));
    }

    void writeTitles() {
        for (int c = 0; c < sheet_.columns.size(); ++c) {
            const SheetColumn& column = sheet_.columns[c];
            check(worksheet_set_column(page_, lxw_col_t(c), lxw_col_t(c), excelWidth(column.width), nullptr));
            writeText(0, lxw_col_t(c), column.title, bold_);
        }
    }

    void writeRow(int row) {
        const lxw_row_t at = lxw_row_t(row + 1);
        for (int c = 0; c < sheet_.columns.size(); ++c) {
            const QVariant& value = sheet_.rows[row][c];
            // Null and invalid values leave the cell blank rather than writing 0 or empty text.
            if (value.isNull() || !value.isValid()) continue;
            const FieldType type = sheet_.columns[c].type;
            // Number fields go in as numbers so Excel can calculate with them; other types use the
            // grid's display text.
            if (isNumberField(type))
                check(
                    worksheet_write_number(page_, at, lxw_col_t(c), numberOf(value, type), cellFormats_[c]));
            else
                writeText(at, lxw_col_t(c), sheet_.text(row, c), nullptr);
        }
    }

    void writeFooter(int row) {
        for (int c = 0; c < sheet_.columns.size(); ++c) {
            const QString& text = sheet_.columns[c].footer;
            bool isNumber = false;
            // Footer cells arrive as text; those that parse as a number, such as "1234.50", are
            // written as numbers in the column's bold format, the rest as bold text.
            const double number = text.toDouble(&isNumber);
            if (isNumber)
                check(worksheet_write_number(page_, lxw_row_t(row), lxw_col_t(c), number, footerFormats_[c]));
            else
                writeText(lxw_row_t(row), lxw_col_t(c), text, bold_);
        }
    }

    const GridSheet& sheet_;
    QString path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* page_ = nullptr;
    lxw_format* bold_ = nullptr;
    std::vector<lxw_format*> cellFormats_;
    std::vector<lxw_format*> footerFormats_;
};

} // namespace

void writeXlsx(const GridSheet& sheet, const QString& path, const QString& sheetName) {
    // The temporary writer lives until write() returns or throws, so its destructor runs either
    // way.
    XlsxWriter(sheet, path, sheetName).write();
}

} // namespace vs::client

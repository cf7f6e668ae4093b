// .xlsx: a zip of XML parts. The workbook part lists the sheets and points at their parts
// through its relationships; text cells mostly refer to the shared-string table.

#include "shell/spreadsheet/readers.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <memory>
#include <zip.h>

namespace vs::sheets::detail {

namespace {

using ZipPtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// The first placeholder is the file path and the second is the reason.
const QString kBrokenFile = QStringLiteral("Excel文件“%1”已损坏或格式不对：%2");

// The largest part of a workbook read (its sheet XML, its shared strings).
constexpr zip_uint64_t kMaxPartBytes = zip_uint64_t(256) << 20;

// Wraps a read-only zip archive. zip_discard closes it without writing anything back. Every lookup
// or read failure throws through broken, so callers never see a partial part.
class Package {
public:
    // openZip throws before zip_ is built, so a Package never holds a null archive.
    explicit Package(const QString& path) : path_(path), zip_(openZip(path), &zip_discard) {}

    // Used to test optional parts, such as a relationships file, without throwing.
    bool has(const QString& part) const {
        return zip_name_locate(zip_.get(), part.toUtf8().constData(), 0) >= 0;
    }

    QByteArray read(const QString& part) const {
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray name = part.toUtf8();
        // A part that is missing, or whose size the archive does not record, counts as a damaged
        // file.
        if (zip_stat(zip_.get(), name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            broken(QStringLiteral("缺少%1").arg(part));
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(zip_.get(), name.constData(), 0),
                                                                &zip_fclose);
        if (!file) broken(QStringLiteral("无法读取%1").arg(part));
        // The size is what the file says: a damaged or hostile one must not make the counter ask
        // for gigabytes. A sheet of 65,536 rows of import data is far below this.
        if (st.size > kMaxPartBytes) broken(QStringLiteral("%1过大").arg(part));
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        // A short read throws instead of returning a buffer padded with uninitialised bytes.
        if (zip_fread(file.get(), data.data(), st.size) != zip_int64_t(st.size))
            broken(QStringLiteral("无法读取%1").arg(part));
        return data;
    }

    [[noreturn]] void broken(const QString& why) const { fail(kBrokenFile.arg(path_, why)); }

private:
    // Turns libzip's numeric error code into its message text, so the thrown error can name the
    // reason.
    static zip_t* openZip(const QString& path) {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!z) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, error);
            const QString why = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            fail(kBrokenFile.arg(path, why));
        }
        return z;
    }

    QString path_;
    ZipPtr zip_;
};

// Throws when the XML of a part is not well formed.
void checkXml(const Package& pkg, const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError()) pkg.broken(QStringLiteral("%1：%2").arg(part, xml.errorString()));
}

// "xl/workbook.xml" gives "xl/". A name without a slash gives "", the package root.
QString folderOf(const QString& part) {
    const int slash = int(part.lastIndexOf(u'/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty part name gives "_rels/.rels",
// the root relationships that workbookPart reads.
QString relsOf(const QString& part) {
    const int slash = int(part.lastIndexOf(u'/'));
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Resolves a relationship target against the folder of the part that holds it.
QString resolve(const QString& folder, const QString& target) {
    // A target starting with "/" is taken from the package root; any other target is relative to
    // the folder. Example: folder "xl/" with "../docProps/app.xml" gives "docProps/app.xml". A
    // ".." at the root is dropped, and "." and empty segments are skipped.
    QStringList parts = (target.startsWith(u'/') ? target.mid(1) : folder + target).split(u'/');
    QStringList out;
    for (const QString& p : parts) {
        if (p == QStringLiteral("..")) {
            if (!out.isEmpty()) out.removeLast();
        } else if (!p.isEmpty() && p != QStringLiteral(".")) {
            out << p;
        }
    }
    return out.join(u'/');
}

struct Relation {
    // When the URI has no slash, the whole text is kept.
    QString type; // the last segment of the type URI, e.g. "worksheet"
    QString target;
};

// Id -> relation of one part's relationships.
QHash<QString, Relation> relationsOf(const Package& pkg, const QString& part) {
    QHash<QString, Relation> out;
    const QString rels = relsOf(part);
    // A part without a relationships file simply has no relations.
    if (!pkg.has(rels)) return out;
    QXmlStreamReader xml(pkg.read(rels));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("Relationship")) {
            const auto a = xml.attributes();
            const QString type = a.value(QStringLiteral("Type")).toString();
            // If an Id appears twice, QHash::insert keeps the later entry.
            out.insert(a.value(QStringLiteral("Id")).toString(),
                       {type.mid(type.lastIndexOf(u'/') + 1),
                        resolve(folderOf(part), a.value(QStringLiteral("Target")).toString())});
        }
    }
    checkXml(pkg, xml, rels);
    return out;
}

// Takes the first officeDocument relation of the root; a package without one throws.
QString workbookPart(const Package& pkg) {
    for (const Relation& r : relationsOf(pkg, QString()))
        if (r.type == QStringLiteral("officeDocument")) return r.target;
    pkg.broken(QStringLiteral("找不到工作簿"));
}

// The text of a string item (<si> or <is>): every <t> outside the phonetic runs (<rPh>).
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QStringLiteral("rPh"))
                ++phonetic;
            else if (xml.name() == QStringLiteral("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QStringLiteral("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(const Package& pkg, const QString& part) {
    QStringList out;
    // A workbook without a shared-string table gives an empty list. Any "s" cell then fails its
    // index check in cellValue.
    if (part.isEmpty()) return out;
    QXmlStreamReader xml(pkg.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("si")) out << readStringItem(xml);
    }
    checkXml(pkg, xml, part);
    return out;
}

// "BC12" -> column 54 (zero-based); -1 when the reference has no letters.
int columnOfReference(QStringView ref) {
    int column = 0;
    int letters = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter()) break;
        column = column * 26 + (ch.toUpper().unicode() - 'A' + 1);
        ++letters;
    }
    return letters ? column - 1 : -1;
}

struct CellXml {
    QString type; // the t attribute
    QString value;
    QString inlineText;
    // Tells a cell with no <v> or <is> at all apart from one whose value text is empty.
    bool hasValue = false;
};

// The t attribute is read before the reader moves on to the children. The loop ends at the cell's
// own end element, and children other than <v> and <is> are skipped whole.
CellXml readCellXml(QXmlStreamReader& xml) {
    CellXml c;
    c.type = xml.attributes().value(QStringLiteral("t")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QStringLiteral("v")) {
            c.value = xml.readElementText();
            c.hasValue = true;
        } else if (xml.name() == QStringLiteral("is")) {
            c.inlineText = readStringItem(xml);
            c.hasValue = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    return c;
}

QVariant cellValue(const CellXml& c, const QStringList& shared, const Package& pkg) {
    if (!c.hasValue) return {};
    // Shared-string cells hold a zero-based index into the table. A value that is not a number, or
    // is out of range, throws instead of producing an empty cell.
    if (c.type == QStringLiteral("s")) {
        bool ok = false;
        const int index = c.value.toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
            pkg.broken(QStringLiteral("共享文本编号%1无效").arg(c.value));
        return shared[index];
    }
    if (c.type == QStringLiteral("inlineStr")) return c.inlineText;
    // Only "1" (after trimming) is true; any other value is false.
    if (c.type == QStringLiteral("b")) return c.value.trimmed() == QStringLiteral("1");
    // Formula string results and error values are kept as their text.
    if (c.type == QStringLiteral("str") || c.type == QStringLiteral("e")) return c.value;
    // Any other type is taken as a number, so dates stay serial numbers. An empty value leaves the
    // cell empty, and text that does not parse throws.
    if (c.value.isEmpty()) return {};
    bool ok = false;
    const double number = c.value.toDouble(&ok);
    if (!ok) pkg.broken(QStringLiteral("“%1”不是数字").arg(c.value));
    return number;
}

// Starts on the <sheetData> start element and returns at its end element.
void readSheetData(QXmlStreamReader& xml, Sheet& sheet, const QStringList& shared, const Package& pkg) {
    int row = -1;
    while (xml.readNextStartElement()) {
        if (xml.name() != QStringLiteral("row")) {
            xml.skipCurrentElement();
            continue;
        }
        const int numbered = xml.attributes().value(QStringLiteral("r")).toInt();
        // The r attribute is 1-based. When it is missing or not positive, the row follows the
        // previous one, and the first such row becomes index 0.
        row = numbered > 0 ? numbered - 1 : row + 1;
        int column = -1;
        while (xml.readNextStartElement()) {
            if (xml.name() != QStringLiteral("c")) {
                xml.skipCurrentElement();
                continue;
            }
            const int ref = columnOfReference(xml.attributes().value(QStringLiteral("r")));
            // The column restarts at -1 for each row, so a cell without a usable reference follows
            // its left neighbour or becomes column 0.
            column = ref >= 0 ? ref : column + 1;
            const QVariant value = cellValue(readCellXml(xml), shared, pkg);
            // Empty values are not stored, so each row ends at its last filled cell.
            if (value.isValid()) putCell(sheet, row, column, value);
        }
    }
}

Sheet readSheet(const Package& pkg, const QString& name, const QString& part, const QStringList& shared) {
    Sheet sheet{name, {}};
    QXmlStreamReader xml(pkg.read(part));
    // The loop keeps reading after sheetData so that checkXml can see a malformed end of the part.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("sheetData"))
            readSheetData(xml, sheet, shared, pkg);
    }
    checkXml(pkg, xml, part);
    return sheet;
}

struct SheetEntry {
    QString name;
    QString relationId;
};

QList<SheetEntry> sheetEntries(const Package& pkg, const QString& part) {
    QList<SheetEntry> out;
    QXmlStreamReader xml(pkg.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("sheet")) {
            const auto a = xml.attributes();
            QString id;
            // The relationship id is matched on the attribute's local name, whatever namespace
            // prefix the file uses.
            for (const auto& attr : a)
                if (attr.name() == QStringLiteral("id")) id = attr.value().toString(); // r:id
            out.append({a.value(QStringLiteral("name")).toString(), id});
        }
    }
    checkXml(pkg, xml, part);
    return out;
}

} // namespace

// The order of calls matters. The workbook part is found from the root relations. Its own
// relations give both the shared-string table, which must be read before any sheet, and each
// sheet's part. Sheets come out in the workbook's listed order. A sheet whose relation is missing
// throws, and non-worksheet sheets are left out, so list positions can differ from tab positions.
QList<Sheet> readXlsx(const QString& path) {
    const Package pkg(path);
    const QString workbook = workbookPart(pkg);
    const auto relations = relationsOf(pkg, workbook);
    QString sharedPart;
    for (const Relation& r : relations)
        if (r.type == QStringLiteral("sharedStrings")) sharedPart = r.target;
    const QStringList shared = readSharedStrings(pkg, sharedPart);

    QList<Sheet> sheets;
    for (const SheetEntry& entry : sheetEntries(pkg, workbook)) {
        const auto rel = relations.constFind(entry.relationId);
        if (rel == relations.constEnd()) pkg.broken(QStringLiteral("找不到工作表“%1”").arg(entry.name));
        if (rel->type != QStringLiteral("worksheet")) continue; // chart sheets hold no cells
        sheets.append(readSheet(pkg, entry.name, rel->target, shared));
    }
    return sheets;
}

} // namespace vs::sheets::detail

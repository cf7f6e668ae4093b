/*
 * Keeps an INI file as a list of lines, each with its own line ending, and rewrites the whole file
 * after every change. Lines that are not edited keep their text, comments, byte order mark and
 * line endings. Every read or write first calls refresh, which reloads the file when its size,
 * modification time or metadata-change time differs from the stamp taken at load or save.
 * findSection gives a section's header index and the index where it ends, and findKey searches
 * only inside that range. Section and key names match case-insensitively.
 */
#include "common/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

namespace vs {
namespace {

// The UTF-8 byte order mark: load strips it and remembers it, so save can write it back.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Disk and decoding failures throw runtime_error; reject below throws invalid_argument for names
// and values that cannot be written.
[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

[[noreturn]] void reject(const QString& message) {
    throw std::invalid_argument(message.toStdString());
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QString& trimmed) {
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// "[name]" gives "name"; a header without its closing bracket runs to the end of the line.
std::optional<QString> sectionNameOf(const QString& line) {
    // For "[ Main ] x", close is 7, and mid(1, 6) gives " Main ", trimmed to "Main". Text after
    // the bracket is ignored.
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyLine {
    QString key;
    qsizetype valueStart; // index in the line of the value's first character
};

// Blank lines, comments and headers are not key lines. For "Port = 8080", the key is "Port" and
// valueStart points at "8", so trailing spaces stay in the value. The index is in the untrimmed
// line, so readers can use it directly.
std::optional<KeyLine> keyLineOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || trimmed.startsWith(u'[')) return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return std::nullopt;
    const QString key = line.left(equals).trimmed();
    if (key.isEmpty()) return std::nullopt;
    qsizetype valueStart = equals + 1;
    while (valueStart < line.size() && line.at(valueStart).isSpace())
        ++valueStart;
    return KeyLine{key, valueStart};
}

// Only decimal text counts, with surrounding spaces allowed; an empty text or "0x10" gives
// nullopt, so readers fall back to their default.
std::optional<int> integerOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool hasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

// Rejects section names that would not read back the same: sectionNameOf trims spaces, a ']' would
// end the header early, and a line break would split the line.
void checkSectionName(const QString& section) {
    if (section.trimmed().isEmpty() || section.trimmed() != section || section.contains(u']') ||
        hasLineBreak(section))
        reject(QStringLiteral("cannot write INI section name \"%1\"").arg(section));
}

// A '=' would split the key. A leading '[', ';' or '#' would make keyLineOf read the line as a
// header or comment.
void checkKeyName(const QString& key) {
    const bool startsLikeOtherLine = key.startsWith(u'[') || isComment(key);
    if (key.trimmed().isEmpty() || key.trimmed() != key || key.contains(u'=') || startsLikeOtherLine ||
        hasLineBreak(key))
        reject(QStringLiteral("cannot write INI key name \"%1\"").arg(key));
}

void checkValue(const QString& key, const QString& value) {
    if (hasLineBreak(value))
        reject(QStringLiteral("INI value of \"%1\" must not contain a line break").arg(key));
}

// A stateless decoder with the error check makes any invalid byte sequence abort the load instead
// of being replaced.
QString decodeUtf8(const QByteArray& bytes, const QString& path) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) fail(QStringLiteral("settings file %1 is not UTF-8 text").arg(path));
    return text;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

// A missing file gives the default stamp with exists false.
IniFile::DiskStamp IniFile::currentStamp() const {
    const QFileInfo info(path_);
    if (!info.exists()) return {};
    return {true, info.size(), info.lastModified(), info.fileTime(QFileDevice::FileMetadataChangeTime)};
}

// The line cache is reloaded when nothing has been loaded yet or another writer changed the file.
void IniFile::refresh() const {
    if (!loadedStamp_ || *loadedStamp_ != currentStamp()) load();
}

// The cache is cleared first, so a missing file loads as an empty list with "\n" endings.
void IniFile::load() const {
    const DiskStamp stamp = currentStamp();
    lines_.clear();
    hasBom_ = false;
    eol_ = QStringLiteral("\n");
    if (stamp.exists) {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read settings file %1: %2").arg(path_, file.errorString()));
        QByteArray bytes = file.readAll();
        hasBom_ = bytes.startsWith(kUtf8Bom);
        if (hasBom_) bytes.remove(0, kUtf8Bom.size());
        const QString text = decodeUtf8(bytes, path_);
        qsizetype start = 0;
        // "a\r\nb" gives {"a", "\r\n"} and {"b", ""}. A last line without a newline keeps an empty
        // ending, so save writes it back the same way.
        while (start < text.size()) {
            const qsizetype newline = text.indexOf(u'\n', start);
            const qsizetype end = newline < 0 ? text.size() : newline;
            // The newline > start test stops an empty line from reading the previous line's '\n'
            // as its own.
            const bool crlf = newline > start && text.at(newline - 1) == u'\r';
            const QString eol = newline < 0 ? QString()
                                : crlf      ? QStringLiteral("\r\n")
                                            : QStringLiteral("\n");
            lines_.append({text.mid(start, end - start - (crlf ? 1 : 0)), eol});
            start = end + 1;
        }
        // Lines added later use the ending of the first line.
        if (!lines_.isEmpty() && !lines_.first().eol.isEmpty()) eol_ = lines_.first().eol;
    }
    // The stamp was taken before reading, so a change made during the read triggers another reload
    // on the next refresh.
    loadedStamp_ = stamp;
}

// QSaveFile writes to a temporary file and replaces the original only on commit, so a failed write
// leaves the old file intact. The new stamp keeps this write from looking like an outside change.
void IniFile::save() {
    QByteArray bytes = hasBom_ ? kUtf8Bom : QByteArray();
    for (const Line& line : std::as_const(lines_))
        bytes += (line.text + line.eol).toUtf8();
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot save settings file %1: %2").arg(path_, file.errorString()));
    loadedStamp_ = currentStamp();
}

// A section runs from its header to the next header of any name, or to the end. Only the first
// section with a matching name is returned, and lines before the first header belong to no
// section.
std::optional<IniFile::SectionRange> IniFile::findSection(const QString& section) const {
    std::optional<SectionRange> found;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QString> name = sectionNameOf(lines_.at(i).text);
        if (!name) continue;
        if (found) {
            found->end = i;
            return found;
        }
        if (sameName(*name, section)) found = SectionRange{i, lines_.size()};
    }
    return found;
}

// Only the first matching key counts, so later duplicates are never read.
std::optional<qsizetype> IniFile::findKey(const SectionRange& range, const QString& key) const {
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const std::optional<KeyLine> keyLine = keyLineOf(lines_.at(i).text);
        if (keyLine && sameName(keyLine->key, key)) return i;
    }
    return std::nullopt;
}

// If the line before has no ending (the file's last line), it gets one, so the new line does not
// join it on save.
void IniFile::insertLine(qsizetype at, const QString& text) {
    if (at > 0 && lines_[at - 1].eol.isEmpty()) lines_[at - 1].eol = eol_;
    lines_.insert(at, {text, eol_});
}

// The returned range has an empty body: header at the last index, end at the line count.
IniFile::SectionRange IniFile::appendSection(const QString& section) {
    // A blank line keeps a hand-edited file readable.
    if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty()) insertLine(lines_.size(), QString());
    insertLine(lines_.size(), QLatin1Char('[') + section + QLatin1Char(']'));
    return {lines_.size() - 1, lines_.size()};
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    refresh();
    const std::optional<SectionRange> range = findSection(section);
    const std::optional<qsizetype> index = range ? findKey(*range, key) : std::nullopt;
    if (!index) return def;
    const QString& line = lines_.at(*index).text;
    // findKey matched this line as a key line, so keyLineOf cannot return nullopt here.
    return line.mid(keyLineOf(line)->valueStart);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    return integerOf(readString(section, key)).value_or(def);
}

// Any nonzero integer is true. A text such as "true" is not an integer, so def is returned.
bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    const std::optional<int> value = integerOf(readString(section, key));
    return value ? *value != 0 : def;
}

// Validation runs before refresh, so rejected input changes neither the cache nor the file.
void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    checkSectionName(section);
    checkKeyName(key);
    checkValue(key, value);
    refresh();
    std::optional<SectionRange> range = findSection(section);
    if (!range) range = appendSection(section);
    if (const std::optional<qsizetype> index = findKey(*range, key)) {
        QString& line = lines_[*index].text;
        const qsizetype valueStart = keyLineOf(line)->valueStart;
        // An unchanged value returns without saving, which leaves the file and its stamp
        // untouched.
        if (line.mid(valueStart) == value) return;
        // The key and the spacing around '=' stay as written.
        line = line.left(valueStart) + value;
    } else {
        // A new key goes after the section's last key line, or right after the header. Blank lines
        // and comments that end the section stay below it.
        qsizetype at = range->header + 1;
        for (qsizetype i = at; i < range->end; ++i)
            if (keyLineOf(lines_.at(i).text)) at = i + 1;
        insertLine(at, key + QLatin1Char('=') + value);
    }
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    refresh();
    return findSection(section).has_value();
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    refresh();
    const std::optional<SectionRange> range = findSection(section);
    return range && findKey(*range, key);
}

QStringList IniFile::sections() const {
    refresh();
    QStringList names;
    for (const Line& line : std::as_const(lines_)) {
        const std::optional<QString> name = sectionNameOf(line.text);
        // Duplicate sections are listed once, in the spelling of their first occurrence.
        if (name && !names.contains(*name, Qt::CaseInsensitive)) names.append(*name);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    refresh();
    QStringList names;
    const std::optional<SectionRange> range = findSection(section);
    if (!range) return names;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const std::optional<KeyLine> keyLine = keyLineOf(lines_.at(i).text);
        if (keyLine && !names.contains(keyLine->key, Qt::CaseInsensitive)) names.append(keyLine->key);
    }
    return names;
}

void IniFile::eraseSection(const QString& section) {
    refresh();
    bool erased = false;
    // findSection returns only the first match, so the loop repeats until every section of that
    // name is removed.
    while (const std::optional<SectionRange> range = findSection(section)) {
        lines_.remove(range->header, range->end - range->header);
        erased = true;
    }
    if (erased) save();
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    refresh();
    std::optional<SectionRange> range = findSection(section);
    if (!range) return;
    bool deleted = false;
    // Removes every copy of the key, but only in the first section of that name. Each removal
    // shrinks end, so the range stays valid.
    while (const std::optional<qsizetype> index = findKey(*range, key)) {
        lines_.remove(*index);
        --range->end;
        deleted = true;
    }
    if (deleted) save();
}

} // namespace vs

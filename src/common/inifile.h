#pragma once
// Workstation settings files beside the executable (SysSetup.ini, Sys_Setup.ini, Grid.ini):
// plain UTF-8 INI text that a person may also edit by hand, read and written the way the
// Windows INI functions do it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vs {

// One INI file on disk. Sections and keys are matched ignoring case and keep the case they were
// first written in. Every write is saved at once (atomically), leaving all other lines, comments,
// blank lines and their order as they were; a missing file is created by the first write (its
// folder must exist). Every call first re-reads the file when another program changed it.
// A key is the text before the first '=' without surrounding blanks; its value is the rest of
// the line after the blanks that follow '=' (blanks at the line's end are kept). Nothing is
// quoted or escaped, so a value may hold '=' and ';' but not a line break. Lines starting with ';' or '#' are
// comments. When a section or key appears twice, the first one counts.
// Throws std::runtime_error when the file cannot be read, is not UTF-8, or cannot be saved,
// and std::invalid_argument for a section, key or value that cannot be written as INI text.
// One object is not meant to be used by several threads at once.
class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }

    // The value of the key, empty when the key is there with nothing after '=', def when absent.
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // The value as a decimal integer; def when absent or not a number.
    int readInteger(const QString& section, const QString& key, int def) const;
    // "0" is false, any other integer true; def when absent or not a number.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Section names in file order, each once.
    QStringList sections() const;
    // Key names of the section in file order, each once; empty for a missing section.
    QStringList keys(const QString& section) const;

    // Removes every section of that name with all its lines.
    void eraseSection(const QString& section);
    // Removes the key's lines from the section.
    void deleteKey(const QString& section, const QString& key);

private:
    struct Line {
        QString text;
        QString eol; // "\n", "\r\n", or empty for a last line without a line break
    };
    struct DiskStamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime metadataChanged;
        bool operator==(const DiskStamp&) const = default;
    };
    struct SectionRange {
        qsizetype header; // index of the "[name]" line
        qsizetype end;    // index of the next section's header, or the line count
    };

    DiskStamp currentStamp() const;
    void refresh() const;
    void load() const;
    void save();

    std::optional<SectionRange> findSection(const QString& section) const;
    std::optional<qsizetype> findKey(const SectionRange& range, const QString& key) const;
    SectionRange appendSection(const QString& section);
    void insertLine(qsizetype at, const QString& text);

    QString path_;
    mutable QList<Line> lines_;
    mutable bool hasBom_ = false;
    mutable QString eol_ = QStringLiteral("\n");
    mutable std::optional<DiskStamp> loadedStamp_; // empty until the first read
};

} // namespace vs

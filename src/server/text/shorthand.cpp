#include "server/text/shorthand.h"

#include <QList>
#include <QStringView>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace vs {
namespace {

bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

char32_t asciiUpper(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}

bool isHan(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// The ASCII letters and digits of a transliteration, upper-cased.
QString asciiLettersAndDigits(const icu::UnicodeString& text) {
    QString result;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        if (isAsciiLetterOrDigit(unit)) result.append(QChar(asciiUpper(unit)));
    }
    return result;
}

// One ICU transliterator shared by all threads (ICU's are not thread-safe, hence the mutex)
// and a read-mostly cache of what each non-ASCII character contributes to a short code.
class ShortCodeTable {
public:
    static ShortCodeTable& instance() {
        static ShortCodeTable table;
        return table;
    }

    QString contributionOf(char32_t c) {
        {
            std::shared_lock lock(cacheMutex_);
            if (const auto found = cache_.find(c); found != cache_.end()) return found->second;
        }
        QString contribution = compute(c);
        std::unique_lock lock(cacheMutex_);
        return cache_.try_emplace(c, std::move(contribution)).first->second;
    }

private:
    ShortCodeTable() {
        UErrorCode status = U_ZERO_ERROR;
        toAscii_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !toAscii_)
            throw std::runtime_error(std::string("cannot create the ICU Han-Latin transliterator: ") +
                                     u_errorName(status));
    }

    icu::UnicodeString transliterate(char32_t c) {
        icu::UnicodeString text(static_cast<UChar32>(c));
        std::lock_guard lock(transliteratorMutex_);
        toAscii_->transliterate(text);
        return text;
    }

    // A Han character gives the initial of its reading; a non-ASCII letter or digit
    // (full-width "Ａ", "é") gives its ASCII folding; anything else gives nothing.
    QString compute(char32_t c) {
        if (isHan(c)) return asciiLettersAndDigits(transliterate(c)).left(1);
        if (u_isalnum(static_cast<UChar32>(c))) return asciiLettersAndDigits(transliterate(c));
        return {};
    }

    std::unique_ptr<icu::Transliterator> toAscii_;
    std::mutex transliteratorMutex_;
    std::shared_mutex cacheMutex_;
    std::unordered_map<char32_t, QString> cache_;
};

// ---- the pinyin table linked into the server (see src/server/pinyintable) ----

extern "C" {
extern const unsigned char vs_pinyin_table[];
extern const unsigned char vs_pinyin_table_end[];
}

uint32_t read32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Words of one length: fixed-size records (the word's UTF-16 code units, then its initials)
// sorted by their code units, searched by halving.
struct WordList {
    const unsigned char* records = nullptr;
    uint32_t count = 0;
    int length = 0;

    // The initials of the word of this list's length at the start of text, or nullptr.
    const char* find(const char16_t* text) const {
        const size_t size = size_t(length) * 3;
        uint32_t low = 0, high = count;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            const unsigned char* r = records + size_t(middle) * size;
            int order = 0;
            for (int i = 0; i < length && order == 0; ++i) {
                const char16_t unit = char16_t(r[2 * i] | r[2 * i + 1] << 8);
                order = unit < text[i] ? -1 : unit > text[i] ? 1 : 0;
            }
            if (order == 0) return reinterpret_cast<const char*>(r + 2 * length);
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return nullptr;
    }
};

class PinyinTable {
public:
    static const PinyinTable& instance() {
        static const PinyinTable table;
        return table;
    }

    // The initial of a character read alone, or 0 when the table does not know it.
    char initialOf(char16_t c) const {
        const char* found = lists_[1].find(&c);
        return found ? *found : 0;
    }

    // The longest word (two characters or more) at the start of text: its length, its initials
    // appended to code. 0 when none starts there.
    int appendLongestWord(const char16_t* text, qsizetype available, QString& code) const {
        for (int length = int(std::min<qsizetype>(maxLength_, available)); length >= 2; --length) {
            if (const char* initials = lists_[length].find(text)) {
                code.append(QLatin1StringView(initials, length));
                return length;
            }
        }
        return 0;
    }

private:
    PinyinTable() {
        const unsigned char* data = vs_pinyin_table;
        const size_t size = size_t(vs_pinyin_table_end - vs_pinyin_table);
        if (size < 12 || std::memcmp(data, "VSPYIN01", 8) != 0)
            throw std::runtime_error("the pinyin table linked into the server is damaged");
        maxLength_ = int(std::min<uint32_t>(read32(data + 8), kMaxWord));
        for (int length = 1; length <= maxLength_; ++length) {
            const unsigned char* entry = data + 12 + 8 * (length - 1);
            const uint32_t count = read32(entry), offset = read32(entry + 4);
            if (offset + uint64_t(count) * length * 3 > size)
                throw std::runtime_error("the pinyin table linked into the server is damaged");
            lists_[length] = {data + offset, count, length};
        }
    }

    static constexpr int kMaxWord = 8;
    int maxLength_ = 0;
    std::array<WordList, kMaxWord + 1> lists_{};
};

// ---- surnames ----

// Surnames of two characters, with their initials as surnames.
constexpr struct {
    char16_t name[3];
    const char* initials;
} kCompoundSurnames[] = {
    {u"尉迟", "YC"}, {u"万俟", "MQ"}, {u"长孙", "ZS"}, {u"欧阳", "OY"}, {u"司马", "SM"}, {u"诸葛", "ZG"},
    {u"上官", "SG"}, {u"令狐", "LH"}, {u"澹台", "TT"}, {u"公孙", "GS"}, {u"慕容", "MR"}, {u"皇甫", "HF"},
    {u"东方", "DF"}, {u"夏侯", "XH"}, {u"宇文", "YW"}, {u"轩辕", "XY"}, {u"司徒", "ST"}, {u"司空", "SK"},
    {u"端木", "DM"}, {u"百里", "BL"}, {u"呼延", "HY"}, {u"南宫", "NG"}, {u"西门", "XM"}, {u"独孤", "DG"},
    {u"拓跋", "TB"}, {u"闻人", "WR"}, {u"钟离", "ZL"}, {u"濮阳", "PY"}, {u"太史", "TS"}, {u"申屠", "ST"},
    {u"公冶", "GY"}, {u"赫连", "HL"}, {u"仲孙", "ZS"}, {u"鲜于", "XY"}, {u"闾丘", "LQ"}, {u"亓官", "QG"},
    {u"司寇", "SK"}, {u"子车", "ZJ"}, {u"乐正", "YZ"}, {u"左丘", "ZQ"}, {u"东郭", "DG"}, {u"第五", "DW"},
    {u"梁丘", "LQ"}, {u"公羊", "GY"}, {u"谷梁", "GL"}, {u"宗政", "ZZ"}, {u"漆雕", "QD"},
};

// Characters whose reading as a surname may differ from their most common reading, with the
// initial of the surname reading.
constexpr struct {
    char16_t name;
    char initial;
} kSurnames[] = {
    {u'单', 'S'}, {u'曾', 'Z'}, {u'解', 'X'}, {u'查', 'Z'}, {u'区', 'O'}, {u'仇', 'Q'}, {u'覃', 'Q'},
    {u'朴', 'P'}, {u'尉', 'W'}, {u'长', 'C'}, {u'乐', 'Y'}, {u'盖', 'G'}, {u'缪', 'M'}, {u'翟', 'Z'},
    {u'种', 'C'}, {u'秘', 'B'}, {u'员', 'Y'}, {u'繁', 'P'}, {u'祭', 'Z'}, {u'句', 'G'}, {u'召', 'S'},
    {u'隗', 'W'}, {u'宓', 'M'}, {u'蕃', 'P'}, {u'黑', 'H'}, {u'厍', 'S'}, {u'逄', 'P'}, {u'能', 'N'},
    {u'折', 'S'}, {u'阚', 'K'}, {u'冼', 'X'}, {u'谌', 'C'}, {u'褚', 'C'}, {u'郇', 'H'}, {u'眭', 'S'},
    {u'訾', 'Z'}, {u'车', 'C'}, {u'柏', 'B'}, {u'薄', 'B'}, {u'重', 'C'}, {u'朝', 'C'}, {u'都', 'D'},
    {u'藏', 'Z'}, {u'臧', 'Z'}, {u'沈', 'S'}, {u'任', 'R'}, {u'华', 'H'}, {u'纪', 'J'}, {u'燕', 'Y'},
    {u'行', 'X'}, {u'万', 'W'}, {u'莫', 'M'}, {u'曲', 'Q'}, {u'卜', 'B'}, {u'贲', 'B'}, {u'过', 'G'},
    {u'相', 'X'}, {u'强', 'Q'}, {u'石', 'S'}, {u'缴', 'J'}, {u'哈', 'H'}, {u'粘', 'N'},
};

// Appends the code of text[from..] to code.
void appendCode(const QString& text, qsizetype from, QString& code) {
    const PinyinTable& table = PinyinTable::instance();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype i = from;
    while (i < size) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            if (isAsciiLetterOrDigit(unit)) code.append(QChar(char16_t(asciiUpper(unit))));
            ++i;
            continue;
        }
        if (!QChar::isSurrogate(unit)) {
            if (const char initial = table.initialOf(unit)) {
                // Only a character the table knows can start one of its words.
                if (const int length = table.appendLongestWord(units + i, size - i, code)) {
                    i += length;
                    continue;
                }
                code.append(QLatin1Char(initial));
                ++i;
                continue;
            }
        }
        char32_t c = unit;
        qsizetype step = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            c = QChar::surrogateToUcs4(unit, units[i + 1]);
            step = 2;
        }
        code.append(ShortCodeTable::instance().contributionOf(c));
        i += step;
    }
}

} // namespace

QString shorthandOf(const QString& name) {
    QString code;
    appendCode(name, 0, code);
    return code;
}

QString memberShorthandOf(const QString& name) {
    QString code;
    qsizetype start = 0;
    while (start < name.size() && name.at(start).isSpace())
        ++start;
    const QStringView rest = QStringView(name).mid(start);
    for (const auto& surname : kCompoundSurnames) {
        if (rest.startsWith(QStringView(surname.name))) {
            code.append(QLatin1StringView(surname.initials));
            appendCode(name, start + 2, code);
            return code;
        }
    }
    for (const auto& surname : kSurnames) {
        if (!rest.isEmpty() && rest.front() == QChar(surname.name)) {
            code.append(QLatin1Char(surname.initial));
            appendCode(name, start + 1, code);
            return code;
        }
    }
    appendCode(name, 0, code);
    return code;
}

QString characterwiseShorthandOf(const QString& name) {
    QString code;
    for (const char32_t c : name.toUcs4()) {
        if (isAsciiLetterOrDigit(c))
            code.append(QChar(asciiUpper(c)));
        else if (c > 0x7F)
            code.append(ShortCodeTable::instance().contributionOf(c));
    }
    return code;
}

} // namespace vs

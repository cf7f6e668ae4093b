#include "server/text/shorthand.h"

#include <QList>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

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

} // namespace

QString shorthandOf(const QString& name) {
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

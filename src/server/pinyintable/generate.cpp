// Builds the table the short codes are read from, out of the phrase database of Debian's
// pinyin-database package (the one ibus-pinyin reads): for every Han character the initial of its
// most common reading, and for every word of two to six characters the initials of its most
// frequent reading.
//
//   vs_pinyin_table <main.db> <output>
//
// Output (native little-endian): "VSPYIN01", then for each length L = 1..kMaxLength a count and
// the offset of its records; the records of one length are sorted by their UTF-16 code units and
// hold L code units followed by L upper-case initials.

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMaxLength = 6;

using Key = std::u16string;

// The database numbers initials b, c, ch, d, f, g, h, j, k, l, m, n, p, q, r, s, sh, t, w, x, y,
// z, zh from 1; 0 is a syllable without one, whose final then gives the letter (a.., e.., o..).
char initialOf(int initial, int final) {
    static const char kInitials[] = "?BCCDFGHJKLMNPQRSSTWXYZZ";
    if (initial > 0 && initial < int(sizeof kInitials) - 1) return kInitials[initial];
    if (initial == 0) {
        if (final >= 24 && final <= 28) return 'A';
        if (final >= 29 && final <= 33) return 'E';
        if (final >= 44 && final <= 46) return 'O';
    }
    return 0;
}

bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           c == 0x3007;
}

// UTF-8 to UTF-16 when every character is a Han character of the basic plane; empty otherwise.
Key hanKey(const unsigned char* s) {
    Key out;
    while (*s) {
        char32_t c;
        int extra;
        if (*s < 0x80) return {};
        if ((*s & 0xE0) == 0xC0)
            c = *s & 0x1F, extra = 1;
        else if ((*s & 0xF0) == 0xE0)
            c = *s & 0x0F, extra = 2;
        else
            return {};
        ++s;
        for (int i = 0; i < extra; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) return {};
            c = (c << 6) | (*s & 0x3F);
        }
        if (!isHan(c)) return {};
        out.push_back(char16_t(c));
    }
    return out;
}

struct Reading {
    long long freq = -1;
    std::string initials;
};

struct Tally {
    std::unordered_map<Key, std::vector<Reading>> words;   // length >= 2
    std::map<char16_t, std::array<long long, 26>> alone;   // a character's own frequencies
    std::map<char16_t, std::array<long long, 26>> inWords; // its readings inside words
};

void read(sqlite3* db, int length, Tally& tally) {
    std::string columns = "phrase,freq";
    for (int i = 0; i < length; ++i)
        columns += ",s" + std::to_string(i) + ",y" + std::to_string(i);
    const std::string sql = "select " + columns + " from py_phrase_" + std::to_string(length - 1);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "vs_pinyin_table: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const Key key = hanKey(sqlite3_column_text(st, 0));
        if (int(key.size()) != length) continue;
        const long long freq = sqlite3_column_int64(st, 1);
        std::string initials;
        for (int i = 0; i < length; ++i) {
            const char c = initialOf(sqlite3_column_int(st, 2 + 2 * i), sqlite3_column_int(st, 3 + 2 * i));
            if (!c) break;
            initials.push_back(c);
        }
        if (int(initials.size()) != length) continue;
        if (length == 1) {
            auto& counts = tally.alone[key[0]];
            counts[initials[0] - 'A'] = std::max(counts[initials[0] - 'A'], freq + 1);
            continue;
        }
        for (int i = 0; i < length; ++i)
            tally.inWords[key[i]][initials[i] - 'A'] += freq + 1;
        tally.words[key].push_back({freq, initials});
    }
    sqlite3_finalize(st);
}

// The letter with the highest own frequency, then the highest frequency inside words.
int best(const std::array<long long, 26>* alone, const std::array<long long, 26>* inWords) {
    int chosen = -1;
    std::pair<long long, long long> top;
    for (int i = 0; i < 26; ++i) {
        const std::pair<long long, long long> counts{alone ? (*alone)[i] : 0, inWords ? (*inWords)[i] : 0};
        if (counts.first == 0 && counts.second == 0) continue;
        if (chosen < 0 || counts > top) chosen = i, top = counts;
    }
    return chosen;
}

template <typename T> const T* found(const std::map<char16_t, T>& m, char16_t c) {
    const auto it = m.find(c);
    return it == m.end() ? nullptr : &it->second;
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vs_pinyin_table <main.db> <output>\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "vs_pinyin_table: cannot open %s\n", argv[1]);
        return 1;
    }
    Tally tally;
    for (int length = 1; length <= kMaxLength; ++length)
        read(db, length, tally);
    sqlite3_close(db);

    // A character alone takes its most frequent reading; a tie (or no frequency of its own) is
    // settled by the readings it has inside words.
    std::map<char16_t, char> single;
    for (const auto* m : {&tally.alone, &tally.inWords})
        for (const auto& [c, counts] : *m) {
            if (single.count(c)) continue;
            const int i = best(found(tally.alone, c), found(tally.inWords, c));
            if (i >= 0) single[c] = char('A' + i);
        }

    std::array<std::vector<std::pair<Key, std::string>>, kMaxLength + 1> records;
    for (const auto& [c, initial] : single)
        records[1].push_back({Key(1, c), std::string(1, initial)});
    for (const auto& [key, readings] : tally.words) {
        // The most frequent reading; between equally frequent ones, the one closest to the
        // characters' own readings.
        const Reading* chosen = nullptr;
        int chosenAgreement = -1;
        for (const Reading& r : readings) {
            int agreement = 0;
            for (size_t i = 0; i < key.size(); ++i)
                agreement += single.count(key[i]) && single[key[i]] == r.initials[i];
            if (!chosen || r.freq > chosen->freq || (r.freq == chosen->freq && agreement > chosenAgreement)) {
                chosen = &r;
                chosenAgreement = agreement;
            }
        }
        records[key.size()].push_back({key, chosen->initials});
    }

    std::string out = "VSPYIN01";
    put32(out, kMaxLength);
    const size_t directory = out.size();
    out.resize(out.size() + 8 * kMaxLength);
    for (int length = 1; length <= kMaxLength; ++length) {
        auto& list = records[length];
        std::sort(list.begin(), list.end());
        std::string count, offset;
        put32(count, uint32_t(list.size()));
        put32(offset, uint32_t(out.size()));
        std::memcpy(&out[directory + 8 * (length - 1)], count.data(), 4);
        std::memcpy(&out[directory + 8 * (length - 1) + 4], offset.data(), 4);
        for (const auto& [key, initials] : list) {
            for (char16_t u : key) {
                out.push_back(char(u & 0xFF));
                out.push_back(char(u >> 8));
            }
            out += initials;
        }
    }
    FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "vs_pinyin_table: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

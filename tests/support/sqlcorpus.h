#pragma once
// Reads the SQL text corpus (tests/server/sqlcorpus): every SQL text the client's screens send.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vs::test {

namespace fs = std::filesystem;

struct CorpusStatement {
    std::string about; // the comment lines above it
    bool query = false;
    std::string text;
};

// "-- comment" lines, then the statement's lines, then a line holding only GO.
inline std::vector<CorpusStatement> readCorpusFile(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<CorpusStatement> out;
    CorpusStatement current;
    bool inText = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "GO") {
            out.push_back(std::move(current));
            current = {};
            inText = false;
        } else if (!inText && line.rfind("--", 0) == 0) {
            if (line.find("expect: query") != std::string::npos) current.query = true;
            current.about += (current.about.empty() ? "" : " / ") + line.substr(2);
        } else {
            // Line breaks inside a statement belong to its literals; the client sends CR LF.
            current.text += (inText ? "\r\n" : "") + line;
            inText = true;
        }
    }
    if (inText) throw std::runtime_error(file.string() + ": last statement has no GO");
    return out;
}

inline std::vector<std::string> corpusFiles(const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".sql") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vs::test

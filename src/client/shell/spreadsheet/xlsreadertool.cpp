// vs_xls_reader <file>: reads an .xls workbook with FreeXL and writes its sheets to standard
// output for the counter (shell/spreadsheet/xlsreader.cpp). Runs with limits on memory and
// processor time, so a damaged file can only end this process.

#include "shell/spreadsheet/readers.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace {

void limit(int resource, rlim_t value) {
    const rlimit l{value, value};
    setrlimit(resource, &l);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vs_xls_reader <file.xls>\n", stderr);
        return 64;
    }
#ifndef VS_NO_MEMORY_LIMIT
    limit(RLIMIT_AS, rlim_t(2) << 30);
#endif
    limit(RLIMIT_CPU, 60);
    limit(RLIMIT_CORE, 0);
    try {
        const auto sheets = vs::sheets::detail::readXlsHere(QFile::decodeName(argv[1]));
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
        vs::sheets::detail::writeSheets(out, sheets);
        return 0;
    } catch (const std::runtime_error& e) {
        std::fputs(e.what(), stderr);
        return vs::sheets::detail::kXlsReaderRefused;
    }
}

// Writes the member import's template: run by the build to put it beside the program.

#include "members/memberimport.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TEMPLATE.xlsx\n", argv[0]);
        return 2;
    }
    try {
        vs::client::memberimport::writeTemplate(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

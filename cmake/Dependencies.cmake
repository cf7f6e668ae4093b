# Third-party libraries, all from Debian packages (scripts/setup.sh installs them).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
find_package(Threads REQUIRED)
find_package(Boost 1.81 REQUIRED)
# The server's TLS front; the client checks the member server's certificate itself (a pinned
# fingerprint).
find_package(OpenSSL REQUIRED)
if(VS_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

#pragma once
// A small append-only JSON text writer for large answers (data packets of many rows),
// where building a QJsonDocument first would double the work.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace vs {

class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out) : out_(out) {}
    void raw(const char* text) { out_.append(text); }
    void raw(char c) { out_.append(c); }
    void string(QStringView text);
    void string(const char* utf8);
    void integer(std::int64_t v);
    void number(double v);
    void boolean(bool v) { out_.append(v ? "true" : "false"); }
    void null() { out_.append("null"); }

private:
    QByteArray& out_;
};

} // namespace vs

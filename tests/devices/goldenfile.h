#pragma once
// Golden byte files of the raw receipts (tests/devices/golden).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace vs::test {

inline QString dataPath(const QString& name) {
    return QStringLiteral(VS_DEVICES_DATA_DIR "/golden/") + name;
}

// Compares with the golden file; VS_UPDATE_GOLDEN=1 writes it instead (then read its hex by hand).
inline void expectGolden(const QString& name, const QByteArray& bytes) {
    QFile file(dataPath(name));
    if (qEnvironmentVariableIntValue("VS_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray golden = file.readAll();
    const auto mismatch = std::mismatch(golden.begin(), golden.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(golden, bytes) << name.toStdString() << " differs from byte "
                             << (mismatch.first - golden.begin()) << "; got "
                             << bytes.toHex(' ').toStdString();
}

} // namespace vs::test

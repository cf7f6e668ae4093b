// Every kept input of the fuzz targets (fuzz/corpus) and every input that once made one fail
// (fuzz/regressions), run through the same entry functions in the ordinary build: none may crash
// or throw anything but the errors the decoders document.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace vs::fuzz {
int fuzzWire(const uint8_t* data, size_t size);
int fuzzPacket(const uint8_t* data, size_t size);
int fuzzSql(const uint8_t* data, size_t size);
int fuzzSheets(const uint8_t* data, size_t size);
} // namespace vs::fuzz

namespace {

struct Target {
    const char* name;
    int (*entry)(const uint8_t*, size_t);
};

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, KeptAndRegressionInputsRunCleanly) {
    const Target t = GetParam();
    int inputs = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const QDir dir(QStringLiteral(VS_FUZZ_DIR "/%1/%2").arg(QLatin1String(kind), QLatin1String(t.name)));
        for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
            if (name.startsWith(u'.')) continue;
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = f.readAll();
            SCOPED_TRACE(dir.filePath(name).toStdString());
            EXPECT_EQ(t.entry(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "no kept inputs for " << t.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Target{"wire", vs::fuzz::fuzzWire}, Target{"packet", vs::fuzz::fuzzPacket},
                                           Target{"sql", vs::fuzz::fuzzSql},
                                           Target{"sheets", vs::fuzz::fuzzSheets}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

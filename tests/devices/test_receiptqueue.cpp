// The golden receipts (which the composer's tests hold it to) arrive at a raw queue unchanged: a
// private scheduler with a file-backed queue receives each one as one job named "POS_Print".

#include "devices/rawprinter.h"
#include "privatecups.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vs::devices;

TEST(ReceiptQueue, GoldenReceiptsArriveByteForByte) {
    vs::test::PrivateCups cups;
    const QString queue = QStringLiteral("POS58");
    cups.addRawQueue(queue);
    const QDir golden(QStringLiteral(VS_DEVICES_DATA_DIR "/golden"));
    const QStringList files = golden.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 5);
    QList<QByteArray> sent;
    for (const QString& name : files) {
        QFile file(golden.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        sent.push_back(file.readAll());
        const RawPrintResult result = rawPrinter().print(queue, QStringLiteral("POS_Print"), sent.back());
        ASSERT_TRUE(result.ok) << name.toStdString() << ": " << result.reason.toStdString();
    }
    const auto jobs = cups.jobs(queue);
    ASSERT_EQ(jobs.size(), sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(jobs[i].title, QStringLiteral("POS_Print"));
        EXPECT_EQ(jobs[i].bytes, sent[i]) << files[i].toStdString();
    }
}

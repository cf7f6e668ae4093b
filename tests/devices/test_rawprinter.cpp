// The CUPS raw path against a private scheduler whose raw queues write each job to a file.

#include "devices/cupsqueue.h"
#include "devices/rawprinter.h"
#include "privatecups.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using vs::devices::CupsQueues;
using vs::devices::RawPrintResult;
using vs::test::PrivateCups;

// Two raw queues are created for each test. posPrint is the default job name.
const QString receipts = QStringLiteral("receipts");
const QString kitchen = QStringLiteral("kitchen");
const QString posPrint = QStringLiteral("POS_Print");

// Each value from 0 to 255 once, in ascending order; one case doubles it to 512 bytes.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Reproducible noise: no run of the stream looks like another.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, '\0');
    // Must be non-zero: xorshift started from zero stays zero.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// Joins the names so that a mismatch prints as one readable line.
std::string listed(const QStringList& names) {
    return names.join(QStringLiteral(" | ")).toStdString();
}

// A unix socket that takes connections and never answers, as a hung scheduler would.
class SilentSocket {
public:
    explicit SilentSocket(const QString& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toUtf8();
        // Copies at most sun_path minus one byte; the zero-initialized address keeps the path
        // terminated.
        std::copy_n(name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1),
                    address.sun_path);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 8) != 0) {
            if (fd_ >= 0) close(fd_);
            throw std::runtime_error("cannot listen on " + path.toStdString());
        }
    }
    ~SilentSocket() {
        if (fd_ >= 0) close(fd_);
    }
    // Not copyable, so the descriptor is closed only once.
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

private:
    int fd_;
};

class CupsRawPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            cups_ = std::make_unique<PrivateCups>();
            cups_->addRawQueue(receipts);
            cups_->addRawQueue(kitchen);
        } catch (const std::exception& e) {
            // FAIL() is a fatal failure in SetUp, so gtest skips the test body.
            FAIL() << "the private CUPS scheduler could not be set up (cupsd comes with scripts/setup.sh): "
                   << e.what();
        }
    }

    RawPrintResult print(const QByteArray& bytes, const QString& name = posPrint) {
        // Always prints to the receipts queue.
        return printer_.print(receipts, name, bytes);
    }

    std::unique_ptr<PrivateCups> cups_;
    CupsQueues printer_;
};

TEST_F(CupsRawPrinter, BytesArriveUnchanged) {
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"every byte value", everyByteValue() + everyByteValue()},
        {"one byte", QByteArray(1, '\x1b')},
        {"a block and one byte", noise(8193)},
        {"100 KB", noise(100 * 1024)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RawPrintResult result = print(c.bytes);
        ASSERT_TRUE(result.ok) << result.reason.toStdString();
        // Earlier cases in this loop leave their jobs in the same queue, so the newest job is the
        // last one.
        const QList<PrivateCups::Job> jobs = cups_->jobs(receipts);
        ASSERT_FALSE(jobs.isEmpty());
        EXPECT_TRUE(jobs.last().completed);
        EXPECT_EQ(jobs.last().bytes.size(), c.bytes.size());
        EXPECT_TRUE(jobs.last().bytes == c.bytes);
    }
}

TEST_F(CupsRawPrinter, JobsInARowArriveAsSeparateCompleteStreams) {
    const QByteArray first = noise(3000);
    const QByteArray second = everyByteValue();
    ASSERT_TRUE(print(first).ok);
    ASSERT_TRUE(print(second).ok);
    const QList<PrivateCups::Job> jobs = cups_->jobs(receipts);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].completed && jobs[1].completed);
    EXPECT_TRUE(jobs[0].bytes == first);
    EXPECT_TRUE(jobs[1].bytes == second);
    // Both jobs must go to the named queue only.
    EXPECT_TRUE(cups_->jobs(kitchen).isEmpty());
}

TEST_F(CupsRawPrinter, JobIsNamedAfterTheDocument) {
    // A title with non-ASCII characters and spaces must reach the queue unchanged, in the same
    // order.
    const QStringList names{posPrint, QStringLiteral("会员小票 No.7")};
    for (const QString& name : names)
        ASSERT_TRUE(print("receipt\n", name).ok);
    QStringList titles;
    for (const PrivateCups::Job& job : cups_->jobs(receipts))
        titles << job.title;
    EXPECT_EQ(titles, names);
}

TEST_F(CupsRawPrinter, MissingQueueFailsWithoutCreatingAJob) {
    // An empty name and an unknown name.
    for (const QString& queue : {QString(), QStringLiteral("no_such_queue")}) {
        SCOPED_TRACE(queue.toStdString());
        const RawPrintResult result = printer_.print(queue, posPrint, "receipt\n");
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.reason.isEmpty());
    }
    // Called without a queue name, jobs() must be empty.
    EXPECT_TRUE(cups_->jobs().isEmpty());
}

TEST_F(CupsRawPrinter, RefusedDocumentLeavesNoJobWaiting) {
    // Twice the scheduler's request limit, so the document is refused.
    const RawPrintResult result = print(noise(2 * PrivateCups::requestLimit));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    // A job left open would wait for its document until the scheduler gives up on it, minutes later.
    const QList<PrivateCups::Job> jobs = cups_->jobs(receipts);
    ASSERT_EQ(jobs.size(), 1);
    // The job record remains, but it is uncompleted and holds no bytes.
    EXPECT_FALSE(jobs[0].completed);
    EXPECT_TRUE(jobs[0].bytes.isEmpty());
}

TEST_F(CupsRawPrinter, StoppedSchedulerFailsAtOnceAndListsNothing) {
    cups_->stop();
    QElapsedTimer waited;
    waited.start();
    const RawPrintResult result = print("receipt\n");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    // With the scheduler stopped, listing must give nothing rather than fail or hang.
    EXPECT_TRUE(printer_.printers().isEmpty());
    // A hang guard, not a speed goal: the counter must get its answer while the customer waits.
    EXPECT_LT(waited.elapsed(), 10000);
}

TEST_F(CupsRawPrinter, ListsTheSchedulersQueues) {
    const QStringList expected{kitchen, receipts};
    EXPECT_EQ(listed(printer_.printers()), listed(expected));
    // Without a replacement the receipt routines reach the same scheduler.
    vs::devices::setRawPrinter(nullptr);
    EXPECT_EQ(listed(vs::devices::rawPrinter().printers()), listed(expected));
}

// Uses no fixture, so no private scheduler runs; both the silent socket and server stay alive
// until the test ends.
TEST(CupsRawPrinterHungScheduler, FailsInsteadOfWaitingForever) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("silent.sock"));
    const SilentSocket silent(path);
    const vs::test::CupsServerVariable server(path);
    QElapsedTimer waited;
    waited.start();
    CupsQueues printer;
    const RawPrintResult result = printer.print(receipts, posPrint, "receipt\n");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_TRUE(printer.printers().isEmpty());
    // A hang guard: without the answer time limit these calls would wait for minutes.
    EXPECT_LT(waited.elapsed(), 30000);
}

} // namespace

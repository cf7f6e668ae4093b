/*
 * Checks the process lookup three ways: vs::findProcess against real running programs (this test
 * itself, a /bin/sleep child, and a copy of sleep deleted while it runs), vs::processExecutable
 * against a temporary folder holding the exe link, cmdline and comm files a process folder would
 * have, and vs::executableMatches on pairs of executable and asked-for name. Names match ignoring
 * case, with or without a trailing .exe, either as the bare file name or as the whole path.
 * ChildGuard kills any started child when a check fails, so no process outlives its test.
 */
#include "shell/processfinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// Canonical, so any links in the path are resolved to the real file.
QString ownPath() {
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

// Id128 gives the UUID as bare hex digits; twelve of them make a name that is new each run.
QString uniqueName(const QString& prefix) {
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    // A short write fails here rather than leaving a cut file behind.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Stops a started child even when a check fails half-way.
struct ChildGuard {
    // Declared after its process, the guard is destroyed first, so the kill happens while the
    // QProcess still exists.
    QProcess& process;
    ~ChildGuard() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            // Waiting reaps the killed child before the QProcess goes away.
            process.waitForFinished();
        }
    }
};

} // namespace

class TestProcessFinder : public QObject {
    Q_OBJECT

private slots:
    void findsItselfByFileNameInAnotherCase() {
        const QString name = QFileInfo(ownPath()).fileName();
        QVERIFY(vs::findProcess(name.toUpper()));
        QVERIFY(vs::findProcess(name.toLower() + QStringLiteral(".EXE")));
    }

    void findsItselfByFullPath() {
        QVERIFY(vs::findProcess(ownPath()));
        QVERIFY(vs::findProcess(ownPath().toUpper()));
    }

    void nameRunningNowhereIsNotFound() {
        QVERIFY(!vs::findProcess(uniqueName(QStringLiteral("vs_not_running_"))));
        // An empty name matches nothing.
        QVERIFY(!vs::findProcess(QString()));
    }

    void childStartedWithQProcessIsFound() {
        QProcess sleep;
        ChildGuard guard{sleep};
        // Five seconds keeps the child running through the checks; the guard ends it afterwards.
        sleep.start(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
        QVERIFY(sleep.waitForStarted());
        QVERIFY(vs::findProcess(QStringLiteral("SLEEP")));
        QVERIFY(vs::findProcess(QStringLiteral("sleep.exe")));
    }

    // A program of its own, with a name longer than "comm" holds, that is deleted while it runs:
    // found until it has ended, and only then.
    void deletedProgramIsFoundUntilItEnds() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // "vs_probe_" plus twelve hex digits is 21 characters, more than the 15 that comm keeps.
        const QString name = uniqueName(QStringLiteral("vs_probe_"));
        const QString program = dir.filePath(name);
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcess child;
        ChildGuard guard{child};
        child.start(program, {QStringLiteral("30")});
        QVERIFY(child.waitForStarted());
        // The program file is gone while the child still runs, so the match has to come from the
        // link's target, which then ends in " (deleted)".
        QVERIFY(QFile::remove(program));
        QVERIFY(vs::findProcess(name.toUpper()));
        QVERIFY(vs::findProcess(program));

        child.kill();
        QVERIFY(child.waitForFinished());
        QVERIFY(!vs::findProcess(name));
    }

    void processExecutable_data() {
        QTest::addColumn<QString>("exeTarget"); // empty: no "exe" link
        QTest::addColumn<QByteArray>("cmdline");
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<QString>("expected");

        // The exe link is taken over both cmdline and comm; the explicit length keeps the NUL
        // separators, which a plain char string would stop at.
        QTest::newRow("link wins") << "/opt/vs/VarnelSoft_Member_Server" << QByteArray("other\0-x\0", 9)
                                   << QByteArray("VarnelSoft_Memb\n") << "/opt/vs/VarnelSoft_Member_Server";
        QTest::newRow("deleted mark stripped")
            << "/opt/vs/server (deleted)" << QByteArray() << QByteArray() << "/opt/vs/server";
        // Without a link, the first NUL-terminated argument of cmdline is used.
        QTest::newRow("argv0 without link")
            << QString() << QByteArray("/usr/bin/foo\0-a\0", 16) << QByteArray("foo\n") << "/usr/bin/foo";
        // comm is used only as the last resort, with its trailing newline dropped.
        QTest::newRow("short comm as last resort")
            << QString() << QByteArray() << QByteArray("kworker/0:1\n") << "kworker/0:1";
        // A comm of exactly 15 characters may have been cut short, so it gives an empty result.
        QTest::newRow("truncated comm ignored")
            << QString() << QByteArray() << QByteArray("123456789012345\n") << QString();
        QTest::newRow("nothing readable") << QString() << QByteArray() << QByteArray() << QString();
    }

    void processExecutable() {
        QFETCH(QString, exeTarget);
        QFETCH(QByteArray, cmdline);
        QFETCH(QByteArray, comm);
        QFETCH(QString, expected);

        QTemporaryDir processDir;
        QVERIFY(processDir.isValid());
        // The link's target need not exist, since only the link text is read.
        if (!exeTarget.isEmpty()) QVERIFY(QFile::link(exeTarget, processDir.filePath(QStringLiteral("exe"))));
        if (!cmdline.isEmpty()) writeFile(processDir.filePath(QStringLiteral("cmdline")), cmdline);
        if (!comm.isEmpty()) writeFile(processDir.filePath(QStringLiteral("comm")), comm);
        QCOMPARE(vs::processExecutable(processDir.path()), expected);
    }

    void executableMatches_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("matches");

        QTest::newRow("file name, other case") << "/usr/bin/sleep"
                                               << "SLEEP" << true;
        QTest::newRow("file name with .exe") << "/usr/bin/sleep"
                                             << "Sleep.EXE" << true;
        QTest::newRow("whole path") << "/usr/bin/sleep"
                                    << "/USR/BIN/sleep" << true;
        QTest::newRow("whole path with .exe") << "/usr/bin/sleep"
                                              << "/usr/bin/sleep.exe" << true;
        QTest::newRow("executable really ends in .exe") << "/opt/Server.exe"
                                                        << "server.EXE" << true;
        // A tail of the path is not enough; it has to be the whole file name or the whole path.
        QTest::newRow("part of the path") << "/usr/bin/sleep"
                                          << "bin/sleep" << false;
        QTest::newRow("prefix") << "/usr/bin/sleep"
                                << "slee" << false;
        QTest::newRow("longer") << "/usr/bin/sleep"
                                << "sleeper" << false;
        QTest::newRow("other suffix") << "/usr/bin/sleep"
                                      << "sleep.ex" << false;
        // A bare ".exe" leaves an empty name, which matches nothing.
        QTest::newRow("suffix alone") << "/usr/bin/sleep"
                                      << ".exe" << false;
        QTest::newRow("argv0 without folder") << "sleep"
                                              << "SLEEP.exe" << true;
        // An empty executable never matches, not even an empty name.
        QTest::newRow("nothing known") << ""
                                       << "" << false;
    }

    void executableMatches() {
        QFETCH(QString, executable);
        QFETCH(QString, fileName);
        QFETCH(bool, matches);
        QCOMPARE(vs::executableMatches(executable, fileName), matches);
    }
};

QTEST_GUILESS_MAIN(TestProcessFinder)
#include "tst_processfinder.moc"

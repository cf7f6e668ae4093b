/*
 * Builds the names of timestamped backup files, lists and prunes them, and runs a single-shot
 * timer that takes one backup a day. When the timer fires, its handler takes the backup and only
 * then plans the next firing from the clock at that moment, so each day's delay is worked out
 * afresh. takeBackup writes through backupDatabase, then prunes, and turns any exception into a
 * log line, so a failed backup never breaks the chain of timers.
 */
#include "server/backup/schedule.h"

#include "server/backup/backup.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace vs::server {

namespace {

const QString kPrefix = QStringLiteral("member-backup-");

// Any backend other than SQLite gets ".dump", so the same moment gives two different names for the
// two backends.
QString suffixFor(db::Backend backend) {
    return backend == db::Backend::SQLite ? QStringLiteral(".db") : QStringLiteral(".dump");
}

void logLine(const QString& text) {
    std::fprintf(stderr, "VarnelSoft_Member_Server: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

// The moment is formatted to the second, so two backups in the same second and backend go to the
// same path.
QString backupFileName(const BackupSchedule& schedule, db::Backend backend, const QDateTime& moment) {
    return QDir(schedule.folder)
        .filePath(kPrefix + moment.toString(QStringLiteral("yyyyMMdd-hhmmss")) + suffixFor(backend));
}

QStringList scheduledBackups(const BackupSchedule& schedule) {
    const QDir folder(schedule.folder);
    QStringList files;
    // Both suffixes: a shop that moved to PostgreSQL still has its older SQLite backups counted.
    // The moment in the name has a fixed width, so the name order is the age order.
    for (const QString& name : folder.entryList(
             {kPrefix + QStringLiteral("*.db"), kPrefix + QStringLiteral("*.dump")}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

QStringList pruneBackups(const BackupSchedule& schedule) {
    QStringList files = scheduledBackups(schedule);
    QStringList deleted;
    // A keep below 1 counts as 1, so the newest file is never deleted; with keep 7 and nine files,
    // the two first in name order go.
    while (files.size() > std::max(schedule.keep, 1)) {
        const QString oldest = files.takeFirst();
        // A file that cannot be removed stops the loop with the older ones already gone, and the
        // exception reaches the caller.
        if (!QFile::remove(oldest)) throw BackupError("cannot delete the old backup " + oldest.toStdString());
        deleted << oldest;
    }
    return deleted;
}

qint64 msecsUntil(const QTime& at, const QDateTime& now) {
    QDateTime next(now.date(), at);
    // A time equal to now also moves to tomorrow: with at 02:00 and now 02:00:00 the wait is a
    // full day, and with now 01:59:00 it is 60000 ms.
    if (next <= now) next = QDateTime(now.date().addDays(1), at);
    return now.msecsTo(next);
}

BackupScheduler::BackupScheduler(db::DatabaseConfig database, BackupSchedule schedule)
    : database_(std::move(database)), schedule_(std::move(schedule)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    // A coarse timer may drift by a share of its interval, which over a day-long wait could be
    // many minutes.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] {
        takeBackup();
        // Planned after the backup ends, so a long backup cannot make the next delay point to a
        // moment already past.
        planNext();
    });
}

void BackupScheduler::start() {
    // A disabled schedule never arms the timer; takeBackup can still be called directly.
    if (schedule_.enabled) planNext();
}

void BackupScheduler::planNext() {
    timer_->start(std::chrono::milliseconds(msecsUntil(schedule_.at, QDateTime::currentDateTime())));
}

bool BackupScheduler::takeBackup() {
    const QString file = backupFileName(schedule_, database_.backend, QDateTime::currentDateTime());
    try {
        backupDatabase(database_, file);
        // Pruning runs only after backupDatabase returned, so a failed backup never shrinks the
        // set of kept files.
        pruneBackups(schedule_);
        logLine(QStringLiteral("daily backup written to %1").arg(file));
        return true;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("daily backup to %1 failed: %2").arg(file, QString::fromUtf8(e.what())));
        return false;
    }
}

} // namespace vs::server

#pragma once
// The daily backup a running server takes by itself: at a time of day, into a folder, keeping
// the newest few. File names carry the moment ("member-backup-20260314-023000.db"), so they sort
// by age.

#include "server/storage/database.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

class QTimer;

namespace vs::server {

struct BackupSchedule {
    bool enabled = false;
    QTime at = QTime(2, 0);
    QString folder; // absolute
    int keep = 7;   // backups kept; older ones are deleted
};

// The file a backup taken at `moment` goes to.
QString backupFileName(const BackupSchedule& schedule, db::Backend backend, const QDateTime& moment);
// The scheduled backups in the folder, oldest first.
QStringList scheduledBackups(const BackupSchedule& schedule);
// Deletes all but the newest `keep` scheduled backups; returns the files deleted.
QStringList pruneBackups(const BackupSchedule& schedule);
// Milliseconds from `now` to the next `at` (tomorrow's when today's has passed).
qint64 msecsUntil(const QTime& at, const QDateTime& now);

// Takes the backups at their time. Lives in a thread with an event loop; a failure is written
// to the log and the next day's backup is planned all the same.
class BackupScheduler : public QObject {
public:
    BackupScheduler(db::DatabaseConfig database, BackupSchedule schedule);
    // Plans the next backup; call in the thread the scheduler lives in.
    void start();
    // Takes one backup now and deletes the old ones; false (and a log line) when it failed.
    bool takeBackup();

private:
    void planNext();
    db::DatabaseConfig database_;
    BackupSchedule schedule_;
    QTimer* timer_ = nullptr;
};

} // namespace vs::server

#pragma once

// One upload at a time per record: a second upload of the same order, payee,
// material or supplier waits until the first one ended.
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace qv {

class OfflineUploadLockTable : public QObject {
    Q_OBJECT
public:
    QSet<QString> busy;

Q_SIGNALS:
    void released();
};

// Held while the record's upload runs; releases on destruction.
class OfflineUploadGuard {
public:
    OfflineUploadGuard() = default;
    OfflineUploadGuard(std::shared_ptr<OfflineUploadLockTable> table, QString key);
    OfflineUploadGuard(OfflineUploadGuard &&other) noexcept;
    OfflineUploadGuard &operator=(OfflineUploadGuard &&other) noexcept;
    OfflineUploadGuard(const OfflineUploadGuard &) = delete;
    OfflineUploadGuard &operator=(const OfflineUploadGuard &) = delete;
    ~OfflineUploadGuard();

private:
    void release();
    std::shared_ptr<OfflineUploadLockTable> m_table;
    QString m_key;
};

// Waits until no upload holds the key, then holds it.
QCoro::Task<OfflineUploadGuard> acquireOfflineUpload(QString key);
bool offlineUploadRunning(const QString &key);

}  // namespace qv

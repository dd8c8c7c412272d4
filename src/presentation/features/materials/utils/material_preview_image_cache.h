#pragma once

#include "core/state/scope_lifetime.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace qv {

// The address of a material picture with its refresh parameter: "rt=" and the
// current time in milliseconds divided by 2000, after "&" when the address
// already has a query, else after "?". The address changes every 2 s. An
// address that is blank stays empty.
QString withMaterialPreviewCacheBusting(const QString &address, qint64 nowMs);
QString withMaterialPreviewCacheBusting(const QString &address);
// The address without its "rt" parameter: what the picture is cached by.
QString withoutMaterialPreviewCacheBusting(const QString &address);

// The pictures of the selected materials, by address without the refresh
// parameter. An entry (a picture or a failed read) is used for a minute and
// read again after that, so the card's refreshes every 2 s do not fetch the
// picture each time and a picture changed on the service still shows.
class MaterialPreviewImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    static constexpr std::chrono::milliseconds kEntryLifetime{60'000};

    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QString address)>;

    struct Entry {
        QImage image;       // null when the picture could not be read
        qint64 storedAtMs = 0;
    };

    MaterialPreviewImageCache() = default;

    // The entry of the address while it is fresh.
    std::optional<Entry> cached(const QString &address) const;
    // Reads the picture through `fetch` (the address as given, refresh
    // parameter included) unless its entry is fresh or a read of it is already
    // running; loaded() tells when the read ended.
    void request(QString address, Fetch fetch);
    bool isLoading(const QString &address) const;

    int fetchCount() const { return m_fetchCount; }
    void clear();

Q_SIGNALS:
    // A read of this key (address without its refresh parameter) ended.
    void loaded(const QString &key);

private:
    QHash<QString, Entry> m_entries;
    QSet<QString> m_running;  // keys being read

    static QCoro::Task<> read(QPointer<MaterialPreviewImageCache> self, QString key, QString address, Fetch fetch);
    int m_fetchCount = 0;
};

}  // namespace qv

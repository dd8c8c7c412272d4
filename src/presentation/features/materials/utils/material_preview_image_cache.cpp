/*
 * Reads pictures by address and keeps each outcome under the address stripped of its "rt"
 * parameter, so addresses that differ only there share one entry. request() starts a read only
 * when the key has no fresh entry and no read under way; read() then stores the picture or a null
 * image, lifts the running mark and emits loaded(). cached() hands out the result until it
 * expires.
 */
#include "presentation/features/materials/utils/material_preview_image_cache.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>


namespace qv {

namespace {
constexpr auto kRefreshParameter = "rt";
}  // namespace

QString withMaterialPreviewCacheBusting(const QString &address, qint64 nowMs) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QString separator = trimmed.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    // Whole-number division gives one value per 2 s step: 10000 to 11999 ms all give "rt=5", and
    // 12000 gives "rt=6".
    return trimmed + separator + QLatin1String(kRefreshParameter) + QLatin1Char('=') + QString::number(nowMs / 2000);
}

QString withMaterialPreviewCacheBusting(const QString &address) {
    return withMaterialPreviewCacheBusting(address, Clock::current().nowMs());
}

QString withoutMaterialPreviewCacheBusting(const QString &address) {
    const QString trimmed = address.trimmed();
    const qsizetype question = trimmed.indexOf(QLatin1Char('?'));
    if (question < 0) {
        return trimmed;
    }
    const qsizetype hash = trimmed.indexOf(QLatin1Char('#'), question);
    // A length of -1 takes the rest of the text when there is no fragment. "a?x=1&rt=5#f" yields
    // the query "x=1&rt=5" and ends as "a?x=1#f".
    const QString query = trimmed.mid(question + 1, hash < 0 ? -1 : hash - question - 1);
    QStringList kept;
    const QString prefix = QLatin1String(kRefreshParameter) + QLatin1Char('=');
    for (const QString &part : query.split(QLatin1Char('&'))) {
        // Matched on the whole name, so a parameter such as "rtx=1" is kept.
        if (part == QLatin1String(kRefreshParameter) || part.startsWith(prefix)) {
            continue;
        }
        kept.append(part);
    }
    QString result = trimmed.left(question);
    if (!kept.isEmpty()) {
        result += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    }
    if (hash >= 0) {
        result += trimmed.mid(hash);
    }
    return result;
}

std::optional<MaterialPreviewImageCache::Entry> MaterialPreviewImageCache::cached(const QString &address) const {
    const auto found = m_entries.constFind(withoutMaterialPreviewCacheBusting(address));
    if (found == m_entries.constEnd()) {
        return std::nullopt;
    }
    // An expired entry is only passed over here; it stays in the hash until a new read overwrites
    // it or clear() drops it.
    if (Clock::current().nowMs() - found->storedAtMs >= kEntryLifetime.count()) {
        return std::nullopt;
    }
    return *found;
}

void MaterialPreviewImageCache::request(QString address, Fetch fetch) {
    const QString key = withoutMaterialPreviewCacheBusting(address);
    // A failed read counts as a fresh entry too, so a broken address is not fetched again until
    // its minute is over.
    if (key.isEmpty() || m_running.contains(key) || cached(key)) {
        return;
    }
    // Marked before the read starts: a read that ends without waiting removes the key itself, and
    // inserting it afterwards would leave it marked as running.
    m_running.insert(key);
    ++m_fetchCount;
    spawn(read(QPointer<MaterialPreviewImageCache>(this), key, std::move(address), std::move(fetch)));
}

bool MaterialPreviewImageCache::isLoading(const QString &address) const {
    return m_running.contains(withoutMaterialPreviewCacheBusting(address));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> MaterialPreviewImageCache::read(QPointer<MaterialPreviewImageCache> self, QString key, QString address,
                                              Fetch fetch) {
    std::optional<QByteArray> bytes;
    if (fetch) {
        try {
            auto reading = fetch(address);
            bytes = co_await std::move(reading);
        } catch (...) {
            bytes.reset();
        }
    }
    if (!self) {
        co_return;
    }
    Entry entry;
    if (bytes && !bytes->isEmpty()) {
        entry.image = QImage::fromData(*bytes);
    }
    entry.storedAtMs = Clock::current().nowMs();
    self->m_entries.insert(key, entry);
    // Entry stored and mark lifted before the signal, so a slot of loaded() finds the result in
    // cached() and isLoading() false.
    self->m_running.remove(key);
    Q_EMIT self->loaded(key);
}

void MaterialPreviewImageCache::clear() { m_entries.clear(); }

}  // namespace qv

/*
 * Takes pending notices from the offline database and shows them as message dialogs over a given
 * widget. Failures while taking one are logged and count as having nothing to tell, so they do not
 * reach the caller.
 */
#include "presentation/features/offline/widgets/offline_store_notices.h"

#include "core/async/guarded.h"
#include "core/logging/logger.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"

#include <QPointer>
#include <QWidget>

namespace qv {

QCoro::Task<> showOfflineStoreDamageNotice(QWidget *context, OfflineStoreNoticePlace place) {
    const QPointer<QWidget> screen(context);
    // Checked before the notice is taken, because taking it with no widget to show it on would use
    // it up unseen.
    if (!screen) {
        co_return;
    }
    std::optional<OfflineDamagedStoreNotice> notice;
    try {
        // The try also covers instance(), so a database that fails to open ends in the log and
        // leaves the notice empty.
        notice = OfflineDatabase::instance().takeDamagedStoreNotice(place);
    } catch (...) {
        Logger(QStringLiteral("OfflineStoreNotices"))
            .warning(QStringLiteral("aviso do banco offline ilegível"), describeException(std::current_exception()));
    }
    if (!notice) {
        co_return;
    }
    auto telling = guarded(screen.data(), showQuarvMessage(screen.data(), OfflineStoreNoticesTexts::kDamagedTitle,
                                                           QuarvDialogType::warning, notice->text()));
    co_await std::move(telling);
}

QCoro::Task<> showOfflineSharedMergeNotice(QWidget *context, QString sentence) {
    const QPointer<QWidget> screen(context);
    // An empty sentence means there is nothing to show, and the task completes at once.
    if (!screen || sentence.isEmpty()) {
        co_return;
    }
    auto telling = guarded(screen.data(), showQuarvMessage(screen.data(), OfflineStoreNoticesTexts::kMergedTitle,
                                                           QuarvDialogType::info, sentence));
    co_await std::move(telling);
}

std::optional<OfflineSharedStoreMerge> takeOfflineSharedStoreMerge() {
    try {
        return OfflineDatabase::instance().takeSharedStoreMerge();
    } catch (...) {
        Logger(QStringLiteral("OfflineStoreNotices"))
            .warning(QStringLiteral("junção offline ilegível"), describeException(std::current_exception()));
        return std::nullopt;
    }
}

}  // namespace qv

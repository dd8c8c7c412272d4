#pragma once

// What the offline store has to tell the user by itself: a damaged store file
// set aside (at the offline entry and at the online login, once each), and
// the orders of the shared file merged into the unit's (in the question after
// the online login).
#include "offline/storage/offline_database.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct OfflineStoreNoticesTexts {
    static inline const QString kDamagedTitle = QStringLiteral("Banco offline danificado");
    static inline const QString kMergedTitle = QStringLiteral("Pedidos offline juntados");
};

// Shows the damaged-store notice with the set-aside files' names when this
// place has not shown it yet; completes when it is closed, at once when there
// is none, and quietly when the store cannot be opened.
QCoro::Task<> showOfflineStoreDamageNotice(QWidget *context, OfflineStoreNoticePlace place);

// The merge sentence alone, when nothing waits for upload any more (the
// question after the login then has nothing to ask); nothing for an empty one.
QCoro::Task<> showOfflineSharedMergeNotice(QWidget *context, QString sentence);

// The merge of the shared file, taken once; none when there was none or the
// store cannot be read.
std::optional<OfflineSharedStoreMerge> takeOfflineSharedStoreMerge();

}  // namespace qv

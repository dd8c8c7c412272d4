#pragma once

// The modal dialog that shows one classified upload failure of the offline
// mode and asks what to do with the order or the payee.
#include "offline/models/offline_sync_error.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct OfflineSyncErrorDialogTexts {
    static inline const QString kWhatToDo = QStringLiteral("O que fazer");
    static inline const QString kSimilarTitle = QStringLiteral("Cadastros semelhantes no sistema online");
    static inline const QString kNoName = QStringLiteral("Sem nome");
    static inline const QString kCancel = QStringLiteral("Cancelar envio");
};

// The user's choice, or nothing for "Cancelar envio". In the payee variant
// (isPagamentoSync) sending without a payee is not offered and skipping reads
// as not importing the record. contextLabel is the order's label or the
// payee's name.
QCoro::Task<std::optional<OfflineSyncResolution>> showOfflineSyncErrorDialog(QWidget *context,
                                                                             OfflineSyncErrorInfo info,
                                                                             QString contextLabel,
                                                                             bool isPagamentoSync = false);

}  // namespace qv

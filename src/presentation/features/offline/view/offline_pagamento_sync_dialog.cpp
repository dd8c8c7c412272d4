#include "presentation/features/offline/view/offline_pagamento_sync_dialog.h"

#include "offline/services/offline_pagamento_service.h"

namespace qv {

QStringList offlineChallengeSimilarLines(const QList<QJsonObject> &) { return {}; }

QCoro::Task<std::optional<qint64>> revisarEEnviarPagamentoOffline(QWidget *, OfflinePagamentoRecord,
                                                                  OfflinePagamentoService *, QString) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> showOfflinePagamentoChallengeDialog(QWidget *, QString, QList<QJsonObject>,
                                                                        QString) {
    co_return std::nullopt;
}

}  // namespace qv

#pragma once

// The test emission of a sale's NF-e from its details: the service's
// readiness check (its pending points when not ready), the confirmation with
// the summary, the emission under a progress dialog, and the outcome with the
// way to the fiscal document the service created.
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct OrderNfeTexts {
    static inline const QString kPendingTitle = QStringLiteral("NF-e — pendencias");
    static inline const QString kNotReady = QStringLiteral("Pedido nao esta pronto para NF-e.");
    static inline const QString kConfirmTitle = QStringLiteral("Emitir NF-e (DEV homolog)");
    static inline const QString kConfirm = QStringLiteral("Emitir");
    static inline const QString kHomolog =
        QStringLiteral("Envio real para SEFAZ homologacao (tpAmb=2). Nunca ambiente de producao.");
    static inline const QString kMockTitle = QStringLiteral("NF-e mock");
    static inline const QString kSefazTitle = QStringLiteral("NF-e SEFAZ homolog");
    static inline const QString kFailedTitle = QStringLiteral("Falha na emissao");
    static inline const QString kOpenDocument = QStringLiteral("Ver documento");
    static inline const QString kOk = QStringLiteral("OK");
};

// The readiness dialog's text: the reason, then the pending points.
QString orderNfePendingText(const std::optional<QJsonObject> &readiness);
QString orderNfeConfirmText(const std::optional<QJsonObject> &readiness);
struct OrderNfeOutcome {
    QString title;
    QString text;
    std::optional<qint64> documentId;
};
OrderNfeOutcome orderNfeOutcome(const std::optional<QJsonObject> &emission);

QCoro::Task<> runOrderDetailsNfeEmission(QWidget *context, QString numeroPedido);

}  // namespace qv

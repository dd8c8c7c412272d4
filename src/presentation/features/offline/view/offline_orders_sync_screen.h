#pragma once

#include "offline/services/offline_orders_sync_service.h"
#include "offline/storage/offline_database_models.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct OfflineOrdersSyncTexts {
    static inline const QString title = QStringLiteral("Enviar pedidos offline");
    static inline const QString catalog = QStringLiteral("Cadastros");
    static inline const QString empty = QStringLiteral("Nenhum pedido aguardando envio.");
    static inline const QString sendSelected = QStringLiteral("Enviar selecionados");
    static inline const QString sendAll = QStringLiteral("Enviar todos");
    static inline const QString dismissTooltip = QStringLiteral("Nao enviar este pedido");
    static inline const QString lastError = QStringLiteral("Último erro: ");
    static inline const QString noSupplier = QStringLiteral("Fornecedor não informado");
    static inline const QString cancelled = QStringLiteral("Envio cancelado.");
    static inline const QString sendFailed = QStringLiteral("Falha ao enviar pedido.");
    static inline const QString dismissed = QStringLiteral("Pedido descartado (nao enviado).");
    static inline const QString noEquivalent = QStringLiteral("Nao encontramos cadastro equivalente no sistema online.");
    static inline const QString fixPayee = QStringLiteral("Corrigir PIX/conta do pedido");
    static inline const QString dismissTitle = QStringLiteral("Não enviar pedido?");
    static inline const QString dismissConfirm = QStringLiteral("Não enviar");
    static inline const QString readFailed = QStringLiteral("Não foi possível ler os pedidos offline deste computador.");
    static inline const QString tryAgain = QStringLiteral("Tentar novamente");
};

// "Enviar pedidos offline": the orders recorded offline that wait for upload
// (pending, then failed), every one ticked after each reload, sent one after
// the other with a choice of the user for each failure. Opened as a pushed
// page; closed() tells the opener the page went away.
class OfflineOrdersSyncScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflineOrdersSyncScreen(QWidget *parent = nullptr);
    ~OfflineOrdersSyncScreen() override;

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const QList<OfflineOrderRow> &rows() const { return m_rows; }
    const QSet<QString> &selected() const { return m_selected; }
    const std::optional<QString> &progressText() const { return m_progressText; }
    const QList<OfflineSyncProgress> &results() const { return m_results; }

    // The user's actions, as the buttons run them.
    QCoro::Task<> reload();
    QCoro::Task<> syncSelected(bool all);
    void setTicked(const QString &uuid, bool ticked);

    // The texts of a row.
    static QString supplierLabel(const OfflineOrderRow &row);
    static QString orderLabel(const OfflineOrderRow &row);
    static std::optional<QJsonObject> decodePayload(const QString &payload);

Q_SIGNALS:
    // The page went away (popped or deleted).
    void closed();
    // The list was drawn again (tests wait for it).
    void rendered();

private:
    QCoro::Task<OfflineSyncProgress> syncOneInteractive(OfflineOrderRow row);
    QCoro::Task<std::optional<qint64>> editOrderPaymentRecord(OfflineOrderRow row);
    QCoro::Task<std::optional<qint64>> resolveExistingOnlinePayment(OfflineOrderRow row);
    QCoro::Task<> dismissOrder(OfflineOrderRow row);
    void render();

    bool m_loading = true;
    bool m_busy = false;
    QList<OfflineOrderRow> m_rows;
    QSet<QString> m_selected;
    std::optional<QString> m_progressText;
    QList<OfflineSyncProgress> m_results;
};

// Pushes the screen over context's window and completes once it was closed.
QCoro::Task<> openOfflineOrdersSyncScreen(QWidget *context);

}  // namespace qv

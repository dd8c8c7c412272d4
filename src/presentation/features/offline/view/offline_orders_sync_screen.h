#pragma once

#include "offline/models/offline_pagamento_record.h"
#include "offline/services/offline_orders_sync_service.h"
#include "offline/storage/offline_database_models.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class OfflineOrdersSyncDelegate;
class OfflineOrdersSyncModel;
class OfflinePagamentoService;
class ScreenTitleBar;

struct OfflineOrdersSyncTexts {
    static inline const QString title = QStringLiteral("Enviar pedidos offline");
    static inline const QString back = QStringLiteral("Voltar");
    static inline const QString catalog = QStringLiteral("Cadastros");
    static inline const QString empty = QStringLiteral("Nenhum pedido aguardando envio.");
    static inline const QString sendSelected = QStringLiteral("Enviar selecionados");
    static inline const QString sendAll = QStringLiteral("Enviar todos");
    static inline const QString dismissTooltip = QStringLiteral("Nao enviar este pedido");
    static inline const QString cancelled = QStringLiteral("Envio cancelado.");
    static inline const QString sendFailed = QStringLiteral("Falha ao enviar pedido.");
    static inline const QString dismissed = QStringLiteral("Pedido descartado (nao enviado).");
    static inline const QString noEquivalent = QStringLiteral("Nao encontramos cadastro equivalente no sistema online.");
    static inline const QString fixPayee = QStringLiteral("Corrigir PIX/conta do pedido");
    static inline const QString dismissTitle = QStringLiteral("Não enviar pedido?");
    static inline const QString dismissConfirm = QStringLiteral("Não enviar");
    static inline const QString stoppedTitle = QStringLiteral("Envio interrompido");
    static inline const QString linkTitle = QStringLiteral("Vincular cadastro online?");
    static inline const QString linkConfirm = QStringLiteral("Vincular");
    static inline const QString tryAgain = QStringLiteral("Tentar novamente");
    static inline const QString sentPrefix = QStringLiteral("Pedido ");
    static inline const QString sentSuffix = QStringLiteral(" enviado");
    static inline const QString failedPrefix = QStringLiteral("Falha: ");
};

// The payee review an order's "Corrigir dados" opens (the payee form, then its
// upload with its own error dialog): the service payee id, or none.
using OfflineOrderPayeeReview = std::function<QCoro::Task<std::optional<qint64>>(
    QWidget *context, OfflinePagamentoRecord record, OfflinePagamentoService *service, QString title)>;

// "Enviar pedidos offline": the orders recorded offline that wait for upload
// (pending, then failed), every one ticked after each reload, sent one after
// the other with a choice of the user for each failure. A run refused for the
// whole session (the consolidated view, a file of another tenant) stops at its
// first order and leaves every row as it was. Opened as a pushed page;
// closed() tells the opener the page went away.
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
    // The message of a list that could not be read, shown with "Tentar novamente".
    const std::optional<QString> &readError() const { return m_readError; }

    QListView *listView() const { return m_list; }
    QListWidget *resultsView() const { return m_resultsView; }
    QToolButton *catalogButton() const { return m_catalog; }
    QPushButton *sendSelectedButton() const { return m_sendSelected; }
    QPushButton *sendAllButton() const { return m_sendAll; }
    // Where a row's tick box and dismiss button are drawn, in the list's viewport.
    QRect tickRect(int row) const;
    QRect dismissRect(int row) const;
    // The row's text as drawn: title, then the subtitle's lines.
    QString rowText(int row) const;
    // The row's mark: "error", "warning" or empty.
    QString rowMark(int row) const;

    // The user's actions, as the buttons run them.
    QCoro::Task<> reload();
    QCoro::Task<> syncSelected(bool all);
    void setTicked(const QString &uuid, bool ticked);

    // Replaces the payee review (tests; the application uses the payee upload review).
    void setPayeeReview(OfflineOrderPayeeReview review) { m_payeeReview = std::move(review); }

    static QString supplierLabel(const OfflineOrderRow &row);
    static QString orderLabel(const OfflineOrderRow &row);
    static std::optional<QJsonObject> decodePayload(const QString &payload);

Q_SIGNALS:
    // The page went away (popped or deleted).
    void closed();
    // The list, the progress or the results were drawn again (tests wait for it).
    void rendered();

private:
    friend class OfflineOrdersSyncDelegate;

    QCoro::Task<OfflineSyncProgress> syncOneInteractive(OfflineOrderRow row);
    QCoro::Task<std::optional<qint64>> editOrderPaymentRecord(OfflineOrderRow row);
    QCoro::Task<std::optional<qint64>> resolveExistingOnlinePayment(OfflineOrderRow row);
    QCoro::Task<> dismissOrder(OfflineOrderRow row);
    std::optional<OfflinePagamentoRecord> payeeRecordOf(const OfflineOrderRow &row);
    void dismissAt(int row);
    void setBusy(bool busy);
    void renderBody();
    void renderProgress();
    void renderResults();
    void updateButtons();

    std::shared_ptr<OfflineOrdersSyncService> m_sync;
    std::shared_ptr<OfflinePagamentoService> m_payees;
    OfflineOrderPayeeReview m_payeeReview;

    bool m_loading = true;
    bool m_busy = false;
    QList<OfflineOrderRow> m_rows;
    QSet<QString> m_selected;
    std::optional<QString> m_progressText;
    QList<OfflineSyncProgress> m_results;
    std::optional<QString> m_readError;

    ScreenTitleBar *m_bar = nullptr;
    QToolButton *m_catalog = nullptr;
    QStackedWidget *m_body = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListView *m_list = nullptr;
    OfflineOrdersSyncModel *m_model = nullptr;
    OfflineOrdersSyncDelegate *m_delegate = nullptr;
    QListWidget *m_resultsView = nullptr;
    QLabel *m_readErrorLabel = nullptr;
    QPushButton *m_sendSelected = nullptr;
    QPushButton *m_sendAll = nullptr;
};

// Pushes the screen over context's window and completes once it was closed.
QCoro::Task<> openOfflineOrdersSyncScreen(QWidget *context);

}  // namespace qv

#pragma once

// "Enviar cadastros PIX / Conta": the payees made or edited offline that wait
// for upload, each reviewed and sent, linked to the service's payee or left
// out of the queue.
#include "offline/models/offline_pagamento_record.h"
#include "offline/services/offline_pagamento_service.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace qv {

struct OfflinePagamentosSyncTexts {
    static inline const QString kTitle = QStringLiteral("Enviar cadastros PIX / Conta");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kEmpty = QStringLiteral("Nenhum cadastro PIX/conta aguardando envio.");
    static inline const QString kIntro = QStringLiteral(
        "Revise cada cadastro como no modo online. Corrija CPF invalido ou duplicado antes de enviar, ou escolha nao "
        "importar.");
    static inline const QString kReview = QStringLiteral("Revisar e enviar");
    static inline const QString kLink = QStringLiteral("Vincular existente");
    static inline const QString kDismiss = QStringLiteral("Nao importar");
    static inline const QString kReviewAll = QStringLiteral("Revisar todos (");
    static inline const QString kReviewing = QStringLiteral("Revisando ");
    static inline const QString kReviewTitle = QStringLiteral("Revisar cadastro (");
    static inline const QString kLinked = QStringLiteral("Vinculado ao cadastro online #");
    static inline const QString kDismissTitle = QStringLiteral("Não importar cadastro?");
    static inline const QString kDismissConfirm = QStringLiteral("Não importar");
};

class OfflinePagamentosSyncScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflinePagamentosSyncScreen(QWidget *parent = nullptr);
    // Over a service given by the opener (tests); the screen keeps its own otherwise.
    OfflinePagamentosSyncScreen(OfflinePagamentoService service, QWidget *parent);
    ~OfflinePagamentosSyncScreen() override;

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const QList<OfflinePagamentoRecord> &pending() const { return m_pending; }
    const std::optional<QString> &statusLine() const { return m_status; }
    const std::optional<QString> &lastMessage() const { return m_lastMessage; }

    // The user's actions, as the buttons run them.
    QCoro::Task<> reload();
    QCoro::Task<> reviewAndSend(OfflinePagamentoRecord record);
    QCoro::Task<> reviewAll();
    QCoro::Task<> linkExisting(OfflinePagamentoRecord record);
    QCoro::Task<> dismiss(OfflinePagamentoRecord record);

Q_SIGNALS:
    // The page went away (popped or deleted).
    void closed();
    // The list was drawn again (tests wait for it).
    void rendered();

private:
    void build();
    void render();
    void setLoading(bool loading);
    void message(const QString &text);

    OfflinePagamentoService m_service;
    QList<OfflinePagamentoRecord> m_pending;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_status;
    std::optional<QString> m_lastMessage;
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// Pushes the screen over context's window and completes once it was closed.
QCoro::Task<> openOfflinePagamentosSyncScreen(QWidget *context);

}  // namespace qv

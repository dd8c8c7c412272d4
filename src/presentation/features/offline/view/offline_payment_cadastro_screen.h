#pragma once

// "Cadastro PIX / Conta": the payees kept on this computer, the form to make
// or edit one, the refresh from the service and, opened from a purchase for a
// supplier, the pick of that supplier's payee.
#include "offline/models/offline_pagamento_record.h"
#include "offline/services/offline_pagamento_service.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QToolButton;
class QPushButton;

namespace qv {

struct OfflinePaymentCadastroTexts {
    static inline const QString kTitle = QStringLiteral("Cadastro PIX / Conta");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kRefresh = QStringLiteral("Sincronizar cadastros online");
    static inline const QString kNew = QStringLiteral("Novo cadastro");
    static inline const QString kEmptyFirst = QStringLiteral("Nenhum cadastro local.");
    static inline const QString kEmptySecond =
        QStringLiteral("Toque em \"Novo cadastro\" para criar PIX ou conta bancaria.");
    static inline const QString kPendingSuffix = QStringLiteral(" · pendente sync");
    static inline const QString kLinkTooltip = QStringLiteral("Vincular ao fornecedor");
    static inline const QString kSaved = QStringLiteral("Cadastro salvo offline.");
    static inline const QString kUpdated = QStringLiteral("Cadastro atualizado.");
    static inline const QString kRefreshKept =
        QStringLiteral("Servidor nao retornou cadastros. Verifique login e conexao.");
    static inline const QString kRefreshCount = QStringLiteral(" cadastro(s) PIX/conta enviado(s).");
};

class OfflinePaymentCadastroScreen : public QWidget {
    Q_OBJECT
public:
    using OnLinked = std::function<void(const OfflinePagamentoRecord &)>;

    // supplierId: the supplier of the purchase in progress (none outside one);
    // onLinked receives the record picked for it.
    explicit OfflinePaymentCadastroScreen(std::optional<qint64> supplierId = std::nullopt, OnLinked onLinked = {},
                                          QWidget *parent = nullptr);
    ~OfflinePaymentCadastroScreen() override;

    bool isLoading() const { return m_loading; }
    const QList<OfflinePagamentoRecord> &records() const { return m_records; }
    const std::optional<QString> &lastMessage() const { return m_lastMessage; }
    // The record the screen closed with.
    const std::optional<OfflinePagamentoRecord> &picked() const { return m_picked; }

    // The user's actions, as the buttons run them.
    QCoro::Task<> reload();
    QCoro::Task<> refreshFromServer();
    QCoro::Task<> openForm(std::optional<OfflinePagamentoRecord> record);
    void pick(const OfflinePagamentoRecord &record);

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

    std::optional<qint64> m_supplierId;
    OnLinked m_onLinked;
    OfflinePagamentoService m_service;
    QList<OfflinePagamentoRecord> m_records;
    bool m_loading = true;
    std::optional<QString> m_lastMessage;
    std::optional<OfflinePagamentoRecord> m_picked;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_new = nullptr;
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// Pushes the registration screen over context's window and completes with the
// record it closed with (a pick for the supplier), or none.
QCoro::Task<std::optional<OfflinePagamentoRecord>> openOfflinePaymentCadastroScreen(
    QWidget *context, std::optional<qint64> supplierId = std::nullopt,
    OfflinePaymentCadastroScreen::OnLinked onLinked = {});

}  // namespace qv

#pragma once

#include "offline/services/offline_price_table_service.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace qv {

struct OfflinePricesSyncTexts {
    static inline const QString kTitle = QStringLiteral("Preços de compra pendentes");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kDiscard = QStringLiteral("Descartar");
    static inline const QString kSend = QStringLiteral("Enviar");
    static inline const QString kEmpty = QStringLiteral("Nenhum preço de compra pendente.");
    static inline const QString kEmptyHint =
        QStringLiteral("Alterações feitas na emergência offline aparecem aqui para envio pelo modo online.");
    static inline const QString kBanner =
        QStringLiteral("O modo offline não envia dados. Revise e envie aqui (só preço de compra — venda e "
                       "financeiro continuam só no online).");
    static inline const QString kSending = QStringLiteral("Enviando preços ao servidor…");
    static inline const QString kDiscardTitle = QStringLiteral("Descartar preços locais?");
    static inline const QString kDiscardMessage =
        QStringLiteral("As alterações de preço feitas no modo offline serão apagadas desta fila. Na próxima "
                       "atualização do catálogo, os preços do servidor voltam a valer no aparelho.");
};

// The emergency purchase prices waiting on this computer, on the online
// side: sent to the service in one go (refusals stay listed and are counted)
// or discarded from the queue. Opened as a pushed page; closed() tells the
// opener to read its counts again.
class OfflinePricesSyncScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflinePricesSyncScreen(QWidget *parent = nullptr);
    ~OfflinePricesSyncScreen() override;

    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_sending; }
    const QList<OfflinePurchasePriceOverride> &pending() const { return m_pending; }
    const std::optional<QString> &status() const { return m_status; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *discardButton() const { return m_discard; }

    QCoro::Task<> reload();
    // An unexpected failure ends the sending state and is thrown on.
    QCoro::Task<> sendAll();
    QCoro::Task<> discardAll();

Q_SIGNALS:
    void closed();
    void rendered();

private:
    void render();

    OfflinePurchasePriceOverrideService m_overrides;
    bool m_loading = true;
    bool m_sending = false;
    QList<OfflinePurchasePriceOverride> m_pending;
    std::optional<QString> m_status;

    QPushButton *m_discard = nullptr;
    QPushButton *m_send = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_statusLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
};

}  // namespace qv

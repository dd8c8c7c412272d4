#pragma once

// The actions on one movement of a client's statement: reverse it, abate a
// credit operation, delete a credit operation nothing has settled yet. Each
// runs on the screen's state through its host and ends with a reload when
// the service took it.
#include "domain/entities/client_account_entry.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/credit/client_credit_operations.h"

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace qv {

struct ClientAccountEntryActionTexts {
    static inline const QString kMenuTooltip = QStringLiteral("Ações");
    static inline const QString kEstornar = QStringLiteral("Estornar");
    static inline const QString kAbater = QStringLiteral("Abater valor");
    static inline const QString kExcluir = QStringLiteral("Excluir operação");
    static inline const QString kExcluirTitulo = QStringLiteral("Excluir operação de crédito");
    static inline const QString kExcluirConfirmar = QStringLiteral("Excluir");
    static inline const QString kExcluido = QStringLiteral("Movimento excluído.");
    static inline const QString kFalhaExcluir = QStringLiteral("Falha ao excluir movimento.");
    static inline const QString kNaoExcluivel = QStringLiteral("Esta operação não pode ser excluída.");
    static inline const QString kJaEstornado = QStringLiteral("Este lançamento já está estornado.");
    static inline const QString kNaoEstornavel = QStringLiteral("Este lançamento não pode ser estornado.");
    static inline const QString kEstornoTitulo = QStringLiteral("Estornar lançamento");
    static inline const QString kMotivo = QStringLiteral("Motivo (obrigatório)");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kInformeMotivo = QStringLiteral("Informe o motivo do estorno.");
    static inline const QString kEstornado = QStringLiteral("Estorno registrado (histórico preservado).");
    static inline const QString kFalhaEstornar = QStringLiteral("Falha ao estornar.");
    static inline const QString kQuitada = QStringLiteral("Esta operação já está quitada.");
    static inline const QString kAbaterTitulo = QStringLiteral("Abater operação de crédito");
    static inline const QString kValorAbatimento = QStringLiteral("Valor do abatimento");
    static inline const QString kPedido = QStringLiteral("Nº pedido de compra (opcional)");
    static inline const QString kObservacao = QStringLiteral("Observação (opcional)");
    static inline const QString kRegistrar = QStringLiteral("Registrar abatimento");
    static inline const QString kValorInvalido = QStringLiteral("Informe um valor válido.");
    static inline const QString kFalhaAbater = QStringLiteral("Falha ao registrar abatimento.");
    static inline const QString kAbatido = QStringLiteral("Abatimento registrado.");
    static QString naoExcluivelAbatido(double abatido, double restante);
    // The warning of a reversal by the movement's kind and origin.
    static QString avisoEstorno(const ClientAccountEntry &entry);
};

// One item of a movement's actions menu.
struct ClientAccountEntryMenuItem {
    QString code;  // "estornar", "abate", "delete"
    QString label;
    bool enabled = true;

    bool operator==(const ClientAccountEntryMenuItem &other) const = default;
};

// What the actions read and change of the statement screen.
struct ClientAccountEntryActionsHost {
    QWidget *context = nullptr;  // the screen: dialogs open over it, messages show on it
    std::function<QString()> clientKey;
    std::function<std::shared_ptr<const ClientAccountLedger>()> ledger;  // the whole history
    std::function<bool()> loading;
    std::function<bool()> busy;
    std::function<void(bool)> setBusy;
    std::function<QCoro::Task<>()> reload;
    std::function<SalesLocalDataSource()> dataSource;
};

class ClientAccountEntryActions : public QObject {
    Q_OBJECT
public:
    explicit ClientAccountEntryActions(ClientAccountEntryActionsHost host, QObject *parent = nullptr);

    // The items of the movement's menu, built as it opens.
    QList<ClientAccountEntryMenuItem> menuItems(const ClientAccountEntry &entry) const;
    // Opens the menu at a point of the screen; the item chosen runs.
    void openMenu(const ClientAccountEntry &entry, QPoint globalPos);
    // The menu open now, if any.
    QMenu *openedMenu() const { return m_menu; }

    QCoro::Task<> excluir(ClientAccountEntry entry);
    QCoro::Task<> estornar(ClientAccountEntry entry);
    // One Idempotency-Key per credit movement and its typed values, kept
    // until an abatement of it succeeds: a retry after a lost answer sends
    // the same key. Takes the busy flag as the other two do.
    QCoro::Task<> abater(ClientAccountEntry entry);

private:
    struct PendingAbatement {
        QString valor;
        QString pedido;
        QString observacao;
        QString idempotencyKey;
    };

    void tell(const QString &message, bool error = false) const;
    std::shared_ptr<const ClientAccountLedger> ledger() const;

    ClientAccountEntryActionsHost m_host;
    QPointer<QMenu> m_menu;
    QHash<qint64, PendingAbatement> m_pendingAbatements;
};

}  // namespace qv

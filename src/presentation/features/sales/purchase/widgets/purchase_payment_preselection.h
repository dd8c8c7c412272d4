#pragma once

// The payment destination preselected for the purchase being entered: it
// follows the supplier (the payee stored on the supplier's client record) and
// the operator's own choice. Lookups may overlap when the supplier changes
// quickly; each carries a generation and only the newest one's answer is
// applied, and the operator's own choice outranks any lookup still under way.
#include "presentation/features/payments/state/purchase_pix_info.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class SalesController;

// "Não foi possível verificar o cadastro de pagamento de <name>."
QString payeeNotVerifiedMessage(const QString &counterparty);

// The destination of a counterparty: the payee its client record names, as
// one key or account (or "Sem chave definida" when the payee has neither).
// None for an unidentified counterparty, one without a payee, or a payee that
// cannot be read; a failure of the client search reaches the caller.
QCoro::Task<std::optional<PixInfo>> loadPixInfoFromCounterpartyPagamentoId(QPointer<SalesController> controller,
                                                                           QString name);

// The destination from the purchase's supplier, else from the sale's client
// when it is another one; failures of the client search reach the caller.
QCoro::Task<std::optional<PixInfo>> loadPixInfoFromPurchaseCounterparty(QPointer<SalesController> controller,
                                                                        SalesState salesState);
// The first destination of the finalize dialog: the payment fields of the
// order being edited, else the counterparties' (above).
QCoro::Task<std::optional<PixInfo>> loadPurchasePixBootstrap(QPointer<SalesController> controller,
                                                             SalesState salesState);

class PurchasePaymentPreselection : public QObject {
    Q_OBJECT
public:
    // The messages appear over host.
    PurchasePaymentPreselection(QWidget *host, SalesController *controller, QObject *parent = nullptr);

    const std::optional<PixInfo> &preselection() const { return m_preselection; }
    // The preselection when it belongs to that supplier (it was looked up or
    // chosen for it, and no lookup is under way); none otherwise.
    std::optional<PixInfo> preselectionFor(const std::optional<QString> &supplier) const;
    // The counterparty whose payee could not be verified by the last lookup;
    // none once a lookup succeeded or a destination was set.
    const std::optional<QString> &unverifiedCounterparty() const { return m_unverified; }
    // Whether a lookup is under way.
    bool isLoading() const { return m_loading; }

    // Sets the destination (none clears it); a lookup still under way is
    // dropped. Does nothing once detached.
    void applyPixInfoToPurchasePreselection(std::optional<PixInfo> info);
    // Drops the destination at once (it was the previous counterparty's),
    // looks the counterparty's payee up and applies the answer unless a newer
    // lookup or choice came in the meantime. A failed lookup leaves no
    // destination and marks the counterparty as not verified.
    QCoro::Task<> applyCounterpartyPagamentoPreselection(QString name);

    // The section's first build.
    void start(const std::optional<QString> &supplier);
    // Whenever the selected supplier changes: an unidentified one clears the
    // destination, another name looks its payee up.
    void supplierChanged(const std::optional<QString> &previous, const std::optional<QString> &current);
    // The section left the screen: nothing is applied any more.
    void detach();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> runLookup(QPointer<PurchasePaymentPreselection> self, QPointer<SalesController> controller,
                                   QString name, quint64 generation);

    QPointer<QWidget> m_host;
    QPointer<SalesController> m_controller;
    std::optional<PixInfo> m_preselection;
    // The normalised counterparty the preselection was looked up or chosen for.
    QString m_owner;
    std::optional<QString> m_unverified;
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_detached = false;
};

}  // namespace qv

#pragma once

#include "domain/entities/caixa_payment_lookup.h"
#include "services/caixa/caixa_recebimento_comprovante.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// How the credit check before a purchase's confirmation ended.
struct CaixaCreditCheckResult {
    bool proceed = false;  // false: the payment dialog stays open
    std::optional<qint64> creditoSolicitacaoId;
};

// The steps the payment confirmation dialog awaits in other dialogs: the
// credit concession of a purchase paid by exchange or client credit, a proof
// for each part of a sale, and the digital term. An entry of the state
// container, so tests can script a step; the standard steps open the real
// dialogs.
class CaixaConfirmationSteps {
public:
    virtual ~CaixaConfirmationSteps() = default;

    // The credit concession the parts call for, if any: simulated, decided by
    // the cashier and registered. When the analysis could not be had or the
    // request was not registered, the cashier is asked whether to go on
    // without it; going on is logged and carries no request id.
    virtual QCoro::Task<CaixaCreditCheckResult> creditCheck(QWidget *context, CaixaPaymentLookup lookup,
                                                            std::optional<QJsonObject> clientAccount,
                                                            QList<QJsonObject> paymentParts);
    // Asks whether to attach a proof for one part and lets the cashier pick
    // it; none when declined or nothing was picked.
    virtual QCoro::Task<std::optional<CaixaPendingComprovante>> collectProof(QWidget *context, QString orderNumber,
                                                                             QString method, double value);
    virtual QCoro::Task<> abrirTermoDigital(QWidget *context, QString operador, QString orderNumber);
};

}  // namespace qv

#pragma once

// The credit check a purchase's payment passes before its final
// confirmation: when the payment parts grant the client credit (barter,
// current account or client credit), the service simulates the grant, the
// cashier decides in the decision dialog and the request is registered. The
// dialog awaits it and goes on, stays open, or tells the cashier that the
// analysis or the registration failed (never silently).
#include "domain/entities/caixa_payment_lookup.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/widgets/credito_concessao_flow.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

enum class CaixaCreditoGateOutcome {
    proceed,                // no grant, or a registered grant: go on to the final confirmation
    back,                   // the cashier gave up or the dialog went away: stay open (show `message` when set)
    simulationUnavailable,  // no simulation came back: ask with CreditoConcessaoGateTexts
    registrationFailed,     // confirmed but not registered: ask with CreditoConcessaoGateTexts
};

struct CaixaCreditoGateResult {
    CaixaCreditoGateOutcome outcome = CaixaCreditoGateOutcome::proceed;
    std::optional<qint64> creditoSolicitacaoId;  // only for proceed with a registered request
    QString message;                             // what to tell the cashier, when anything
};

// `paymentParts` are the dialog's parts ({method, value, ...}). A sale, or
// parts that grant no credit, proceed at once without asking the service.
QCoro::Task<CaixaCreditoGateResult> runCaixaCreditoConcessaoGate(QWidget *context, SalesLocalDataSource dataSource,
                                                                CaixaPaymentLookup lookup,
                                                                QList<QJsonObject> paymentParts);

}  // namespace qv

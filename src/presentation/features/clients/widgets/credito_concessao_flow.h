#pragma once

#include "domain/entities/credito_concessao_simulacao.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class SalesLocalDataSource;

enum class CreditoConcessaoFlowStatus {
    skipped,    // no simulation was made or none came back: go on as without a credit decision
    cancelled,  // the operator gave up, or the screen went away: stop
    completed,  // confirmed, and the request was sent for registration
};

struct CreditoConcessaoFlowResult {
    CreditoConcessaoFlowStatus status = CreditoConcessaoFlowStatus::skipped;
    // The registration's answer (else the simulation); only for completed.
    std::optional<CreditoConcessaoSimulacao> simulacao;
    // Skipped because the service gave no simulation (not for lack of a
    // client or an amount).
    bool simulacaoIndisponivel = false;
    // Completed, but the registration gave nothing back: no request id.
    bool registroFalhou = false;

    std::optional<qint64> solicitacaoId() const { return simulacao ? simulacao->solicitacaoId : std::nullopt; }
};

// What a screen tells the operator when the credit check could not run to its
// end. The check is never silent: the analysis or the registration that
// failed is named, and the operator chooses to go on without it or go back.
struct CreditoConcessaoGateTexts {
    static inline const QString kNoClient =
        QStringLiteral("Nao foi possivel identificar o cliente para simular a concessao de credito.");
    static inline const QString kSimulationUnavailable = QStringLiteral("Análise de crédito indisponível.");
    static inline const QString kRegistrationFailed = QStringLiteral("Solicitação de crédito não registrada.");
    // What each of the two questions explains under its title.
    static inline const QString kSimulationUnavailableMessage = QStringLiteral(
        "Não foi possível consultar a análise de crédito agora. Volte para tentar de novo ou continue sem a análise.");
    static inline const QString kRegistrationFailedMessage = QStringLiteral(
        "A análise foi feita, mas o serviço não registrou a solicitação. Volte para tentar de novo ou continue sem a "
        "análise.");
    static inline const QString kContinue = QStringLiteral("Continuar sem análise");
    static inline const QString kBack = QStringLiteral("Voltar");
};

// Asks whether to go on without the analysis, titled `title` (the
// unavailable analysis or the unregistered request above) over its own
// explanation, with "Voltar" and "Continuar sem análise": true only for the
// latter; closing the question is "Voltar".
QCoro::Task<bool> askContinuarSemAnaliseDeCredito(QWidget *context, QString title);

// A credit grant found in the payment parts of a purchase.
struct CreditoConcessaoNaCompra {
    QString tipoMovimento;  // "PERMUTA" or "ADIANTAMENTO"
    double valor = 0;

    bool operator==(const CreditoConcessaoNaCompra &other) const = default;
};

// The credit grant of a client: the request registered before a payment and
// its link to the account movement the payment created.
class CreditoConcessaoFlow {
public:
    static inline const QString kMotivoOverrideNegar =
        QStringLiteral("Operador confirmou apesar da recomendacao NEGAR");

    // Simulates the grant, lets the operator decide and registers the
    // request. `context` is the asking screen: once it is gone the result is
    // cancelled and nothing more is asked or sent.
    static QCoro::Task<CreditoConcessaoFlowResult> executarAntesDaConcessao(
        QString clientKey, QWidget *context, SalesLocalDataSource dataSource, std::optional<QString> finalidade,
        QString tipoMovimento, double valor);

    // Barter wins over current account and client credit; none below a cent.
    static std::optional<CreditoConcessaoNaCompra> concessaoNaCompra(const QList<QJsonObject> &paymentParts);

    // The client a credit request is for: the lookup's client id (else the
    // account's), else the client's name; none when neither is known.
    static std::optional<QString> resolveClientKey(const std::optional<QJsonObject> &clientAccount,
                                                   const QJsonObject &lookup);

    // After the cash desk confirmed a payment, links the credit request to
    // the movement the confirmation created, unless the service linked it
    // itself or there is nothing to link. False only when the link was asked
    // for and the service did not make it.
    static QCoro::Task<bool> vincularAposConfirmacaoCaixa(QString clientKey, QJsonObject confirmacao,
                                                          SalesLocalDataSource &dataSource,
                                                          std::optional<qint64> solicitacaoId);
};

}  // namespace qv

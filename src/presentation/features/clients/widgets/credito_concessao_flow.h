#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class SalesLocalDataSource;

// The credit grant of a client: the request registered before a payment and
// its link to the account movement the payment created.
class CreditoConcessaoFlow {
public:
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

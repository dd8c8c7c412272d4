#pragma once

#include "utils/credit/client_credit_operations.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// What the debt banner of the payment confirmation says about a client's
// account: its title, one line per open operation and the warning about
// purchases brought since the last abatement.
struct CaixaAccountBanner {
    QString title;
    QStringList operationLines;  // "• Adiantamento em aberto: R$ 50,00"
    QString comprasSemAbatimentoWarning;
};

// The account's open operations: the map elements of "openOperations".
QList<QJsonObject> caixaOpenOperationsRaw(const QJsonObject &account);
// "Permuta", "Adiantamento", "Empréstimo", else the operation's "label", else "Crédito".
QString caixaOpenOperationLabel(const QJsonObject &operation);
// The operation as the credit figures know it.
ClientOpenCreditOperation caixaOpenCreditOperation(const QJsonObject &operation);
// "comprasSemAbatimento" (else "compras_sem_abatimento") held to 0 .. 9999.
int caixaComprasSemAbatimentoCount(const QJsonObject &account);
// The warning for that count; empty below 1.
QString caixaComprasSemAbatimentoWarning(int count);
// The banner's title: the account's own "debtMessage", else a fixed text
// when no operation is open, else the sentence of the open operations.
QString caixaDebtBannerMessage(const QJsonObject &account);
CaixaAccountBanner caixaAccountBanner(const QJsonObject &account);

}  // namespace qv

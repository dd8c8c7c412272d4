#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct CaixaAlreadyPaidTexts {
    static inline const QString kTitle = QStringLiteral("Pagamento já realizado");
    static inline const QString kProcessed = QStringLiteral("Esta operação já foi processada.");
    static inline const QString kFinishedBy = QStringLiteral("Finalizado por");
    static inline const QString kUnknownUser = QStringLiteral("Usuário não identificado");
    static inline const QString kBeneficiary = QStringLiteral("Beneficiário");
};

// Tells the cashier that the payment was already made (or is blocked): who
// finished it and to whom it was paid. Changes nothing; completes when closed.
QCoro::Task<> showCaixaAlreadyPaidDialog(QWidget *context, std::optional<QString> fallbackMessage,
                                         QJsonObject lookup);

}  // namespace qv

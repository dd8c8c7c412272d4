#pragma once

// The operator's decision on a credit grant: the client's scores, indicators,
// the computed limit and the service's recommendation. Going ahead against a
// "NEGAR" recommendation is allowed ("Registrar mesmo assim"); a tap outside
// does nothing.
#include "domain/entities/credito_concessao_simulacao.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class CreditoConcessaoDecisaoDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Simulacao de credito");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kConfirm = QStringLiteral("Confirmar concessao");
    static inline const QString kConfirmOverride = QStringLiteral("Registrar mesmo assim");

    // The dialog's content.
    explicit CreditoConcessaoDecisaoDialog(const CreditoConcessaoSimulacao &simulacao, QWidget *parent = nullptr);

    // True when the operator confirmed; false ("Cancelar") or none otherwise.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, CreditoConcessaoSimulacao simulacao);

    static QString confirmLabel(const CreditoConcessaoSimulacao &simulacao);
};

}  // namespace qv

#pragma once

// The digital responsibility term of a purchase order, opened from the
// payment confirmation's "Termo digital". This version has no term session
// yet: the launcher says so and completes with false (no term accepted).
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct OrderTermoDigitalTexts {
    static inline const QString kNotAvailable = QStringLiteral("O termo digital ainda não está disponível nesta versão.");
};

// True only when a term was accepted; callers may ignore the answer.
QCoro::Task<bool> abrirTermoDigitalParaPedido(QWidget *context, QString operatorName, QString orderNumber);

}  // namespace qv

#pragma once

// The question "Enviar agora" asks when collections kept on this computer
// name no company: one row per collection (when it was kept, the client, the
// plate), none ticked at first. Only the ticked ones are then adopted for the
// company logged in; the others stay in the queue and are asked about again.
#include "presentation/features/coletas/state/coletas_fila_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct ColetasSemEmpresaTexts {
    static inline const QString titulo = QStringLiteral("Enviar coletas antigas?");
    static inline const QString enviar = QStringLiteral("Enviar");
    static inline const QString cancelar = QStringLiteral("Agora não");
    static inline const QString semCliente = QStringLiteral("Cliente não informado");
    static inline const QString semPlaca = QStringLiteral("sem placa");
    // "N coleta(s) guardada(s) neste computador não indicam a empresa. …"
    static QString mensagem(int quantidade);
    // "15/01/2026 10:00 · Ferro Sul · ABC1D23": when it was kept (local
    // time), the client and the plate.
    static QString linha(const ColetasColetaNaFila &coleta);
};

// Completes with the marca of each ticked collection, in the order listed;
// empty when none was ticked or the question was closed without "Enviar".
QCoro::Task<QStringList> perguntarColetasSemEmpresa(QWidget *context, QList<ColetasColetaNaFila> coletas);

}  // namespace qv

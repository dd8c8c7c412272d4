#pragma once

// The texts and dot colours of a client's credit events timeline.
#include "domain/entities/credito_evento_cliente.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace qv {

// "dd/MM/yyyy HH:mm" of the service's date; "-" without one; the text as
// stored when it cannot be read.
QString creditoEventoDataTexto(const std::optional<QString> &dataEm);
// "Quitou em 12d (+3d atraso)", "Sem snapshot PRE — inferido do extrato",
// the status, or "Em andamento".
QString creditoEventoResultadoTexto(const CreditoEventoCliente &evento);
// The dot's colour by status; none for the theme's primary colour.
std::optional<quint32> creditoEventoStatusCor(const QString &status);
// "<movimento> — <valor>".
QString creditoEventoTitulo(const CreditoEventoCliente &evento);
// The detail lines that apply, in their order.
QStringList creditoEventoDetalhes(const CreditoEventoCliente &evento);

// "<total> evento(s) — <n> com snapshot PRE, <q> quitada(s)".
QString creditoEventosContagem(const CreditoEventosResumo &resumo);
// "Ha <n> concessao(oes) com snapshot. …" shown while none is graded.
QString creditoEventosAguardandoQuitacao(qint64 comSnapshot);

}  // namespace qv

#pragma once

// The details of one withdrawal, in a dialog of the shared family: its
// category, kind, quantity, moment, variation, who received or registered it,
// the badge and the note, with "Fechar" and, when allowed, "Editar" and
// "Excluir".
#include "presentation/features/supplies/state/supplies_retiradas_rules.h"

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// The answer of the details dialog.
enum class RetiradaDetalhesEscolha { fechar, editar, excluir };

// Shows the withdrawal's details over `context`; `acoes` offers "Editar" and
// "Excluir". Completes with the button pressed, "fechar" for any other close.
QCoro::Task<RetiradaDetalhesEscolha> showSuppliesRetiradaDetalhes(QWidget *context, RetiradaLinha linha,
                                                                  QColor corTipo, bool acoes);

}  // namespace qv

#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The answer of the code dialog that asks for the link to be removed.
inline const QString kBalanceiroRemoverVinculo = QStringLiteral("__REMOVER__");

// Asks for the code of a scale operator's weighing: none when cancelled,
// kBalanceiroRemoverVinculo for "Remover vínculo" (offered only while a code
// is linked), else the typed text trimmed, as typed (possibly empty).
QCoro::Task<std::optional<QString>> showBalanceiroCodigoVinculoDialog(QWidget *context,
                                                                      std::optional<QString> codigoAtual);

}  // namespace qv

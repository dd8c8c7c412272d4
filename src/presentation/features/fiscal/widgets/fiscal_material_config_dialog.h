#pragma once

#include "presentation/features/fiscal/state/fiscal_materiais_rules.h"

#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// Asks for one material's fiscal settings: NCM, the CFOP and CSOSN overrides,
// the fiscal unit and the nature among the active ones. The edited values
// when "Salvar" was pressed; none for "Cancelar" or a dismissal.
QCoro::Task<std::optional<FiscalMaterialConfigForm>> askFiscalMaterialConfig(QWidget *context, QJsonObject row,
                                                                            QList<QJsonObject> naturezasAtivas);

}  // namespace qv

#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Which flow is being finalized while the other one holds a counterparty.
enum class CounterpartyMixFlow { purchase, sale };

// The question when the purchase's supplier and the sale's client are both
// chosen under different names (each trimmed); none when there is nothing to
// ask. The purchase asks about the sale's client and the sale about the
// purchase's supplier.
std::optional<QString> counterpartyMixWarningMessage(CounterpartyMixFlow flow, const std::optional<QString> &supplier,
                                                     const std::optional<QString> &client);

// "Cliente e fornecedor diferentes" with "Continuar" and "Cancelar"; true when
// there is nothing to ask or the operator chose "Continuar".
QCoro::Task<bool> confirmCounterpartyMix(QWidget *parent, CounterpartyMixFlow flow, std::optional<QString> supplier,
                                         std::optional<QString> client);

}  // namespace qv

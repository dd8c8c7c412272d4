#pragma once

// The texts the supplies tabs share: money and quantities as the tabs write
// them, the unit label of an item, the recurrence test of an expense and the
// tab labels by width. Pure functions; none fails.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qv {

// Below this window width (logical pixels) the supplies tabs take their
// compact layout and short labels.
inline constexpr int kSuppliesCompactWidth = 600;

inline bool suppliesTabsCompact(int windowWidth) { return windowWidth < kSuppliesCompactWidth; }

// The three tab labels in order (expenses, items, withdrawals).
QStringList suppliesTabLabels(bool compact);

// The amount as every screen writes money: 1234.5 gives "R$ 1.234,50",
// -12 "-R$ 12,00" (a no-break space after "R$").
QString formatSuppliesMoeda(double valor);

// A whole quantity without decimals, any other with two; decimal comma and
// grouping: 3 gives "3", 2.5 "2,50", 1.234 "1,23", 1500 "1.500".
QString formatSuppliesQuantidade(double quantidade);

// The unit of an item as shown: "un" for an empty unit or one that is only a
// number ("1", "2,5", "0.75"), else the trimmed unit in upper case.
QString rotuloUnidadeSuprimentos(const QString &unidade);

// Whether an expense record is recurring: `recorrente` true, 1, "1", "true"
// or "t"; or a non-blank `recorrente_id` (`recorrenteId` when that is missing
// or null); or an `observacao` containing "recorrente" in any case.
bool despesaRecorrente(const QJsonObject &despesa);

}  // namespace qv

#pragma once

#include "presentation/features/sales/widgets/balanceiro_pedido_import.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The marks of the ordering sheet: one per item, none or 1, 2, 3...
class BalanceiroOrdemMarcas {
public:
    explicit BalanceiroOrdemMarcas(int count = 0) : m_marks(count) {}

    // An unmarked item takes the next number; a marked one loses its mark and
    // the others close the gap in their order.
    void toggle(int index);
    void clear();
    std::optional<int> mark(int index) const { return m_marks.value(index); }
    int markedCount() const;
    bool allMarked() const { return markedCount() == m_marks.size(); }
    // The item indices by mark.
    QList<int> order() const;

private:
    QList<std::optional<int>> m_marks;
};

// The items in the order the operator taps them; with one item (or none) the
// list as it is, without asking; none when cancelled.
QCoro::Task<std::optional<QList<BalanceiroItemImportavel>>> showBalanceiroOrdenacaoSheet(
    QWidget *context, QList<BalanceiroItemImportavel> items, BalanceiroPedidoTipo tipo);

// Reads a typed weight or price: "," as the decimal point; none unless a
// finite number.
std::optional<double> lerNumeroBalanceiro(const QString &text);

// Reads a typed price as every typed amount of the program is read ("1.000" is
// a thousand, "1.234,56" is 1234.56); none unless the whole text reads.
std::optional<double> lerPrecoBalanceiro(const QString &text);

// The weight and price typed for each item, in the items' order; none when
// closed without saving.
QCoro::Task<std::optional<QList<BalanceiroItemEdicaoManual>>> showBalanceiroEdicaoManualSheet(
    QWidget *context, QList<BalanceiroItemImportavel> items, std::function<void(const QString &)> showMessage);

}  // namespace qv

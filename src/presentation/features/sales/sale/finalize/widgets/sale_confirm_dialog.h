#pragma once

#include "presentation/features/sales/sale/finalize/state/sale_finalize_rules.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv {

class QuarvDialogPrimaryButton;

inline const QString kSaleConfirmTitle = QStringLiteral("Confirmar venda");

// The fields of the sale confirmation: the receipt (when asked), the date,
// the exchange with its days, the term with its due date. "Confirmar" is
// enabled only while the values may be confirmed.
class SaleConfirmPanel : public QWidget {
    Q_OBJECT
public:
    SaleConfirmPanel(const SalesState &snapshot, SaleReceiptChoice receipt,
                     std::shared_ptr<std::optional<SaleConfirmResult>> result, QWidget *parent = nullptr);

    const SaleConfirmValues &values() const { return m_values; }
    // The dialog's "Confirmar" button, enabled by the panel.
    void setConfirmButton(QuarvDialogPrimaryButton *button);
    void confirm();
    void cancel();

    QCheckBox *permutaBox() const { return m_permuta; }
    QCheckBox *termBox() const { return m_term; }
    QLineEdit *daysField() const { return m_days; }
    QLabel *daysError() const { return m_daysError; }
    QLabel *dueDateLabel() const { return m_dueLabel; }
    QLabel *dueDateError() const { return m_dueError; }
    QLabel *dateLabel() const { return m_dateLabel; }

private:
    void render();
    QCoro::Task<> pickSaleDate(QPointer<SaleConfirmPanel> self);
    QCoro::Task<> pickDueDate(QPointer<SaleConfirmPanel> self);

    SaleConfirmValues m_values;
    std::shared_ptr<std::optional<SaleConfirmResult>> m_result;
    QPointer<QuarvDialogPrimaryButton> m_confirm;
    QLabel *m_dateLabel = nullptr;
    QCheckBox *m_permuta = nullptr;
    QCheckBox *m_term = nullptr;
    QWidget *m_daysBox = nullptr;
    QLineEdit *m_days = nullptr;
    QLabel *m_daysError = nullptr;
    QWidget *m_dueBox = nullptr;
    QLabel *m_dueLabel = nullptr;
    QLabel *m_dueError = nullptr;
};

// "Confirmar venda" over the snapshot; none when cancelled.
QCoro::Task<std::optional<SaleConfirmResult>> showSaleConfirmDialog(QWidget *context, SalesState snapshot,
                                                                   SaleReceiptChoice receipt);

}  // namespace qv

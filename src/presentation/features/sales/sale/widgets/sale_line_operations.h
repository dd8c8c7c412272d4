#pragma once

#include "domain/entities/sale_line.h"
#include "presentation/features/sales/sale/widgets/sale_line_form.h"
#include "presentation/features/sales/widgets/sales_line_operations.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class SalesController;

// What the sale section does to its lines besides the plain entry of the line
// form: saving the form (a new line or the edited one) after the below-cost
// question, editing a line with the question about its photos, taking a tare
// or an impurity off a weighed line, and inserting several lines of one
// material at once. Every change goes through the controller; the messages
// appear over the host.
class SaleLineOperations : public SalesLineOperations {
    Q_OBJECT
public:
    // Whether a line at that price may be written (asks when it sells below cost).
    using BelowCostCheck = std::function<QCoro::Task<bool>(MaterialItem material, double unitPrice)>;

    SaleLineOperations(QWidget *host, SalesController *controller, SaleLineForm *form, BelowCostCheck belowCost,
                       QObject *parent = nullptr);

    // The form's save handler: true when a line was added or replaced; false
    // leaves the form as typed.
    QCoro::Task<bool> saveLine(SaleLineForm::SaveRequest request);
    QCoro::Task<> handleEdit(SaleLine line);
    QCoro::Task<> handleTaraSale(SaleLine line);
    // "Lote".
    QCoro::Task<> openSaleBatchInsertDialog();

private:
    void focusMaterial();

    QPointer<SaleLineForm> m_form;
    BelowCostCheck m_belowCost;
};

}  // namespace qv

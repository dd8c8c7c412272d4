#pragma once

#include "domain/entities/sale_line.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"
#include "presentation/features/sales/widgets/sales_line_operations.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class SalesController;

inline const QString kBatchRestrictedNoPrice = QStringLiteral(
    "Preço da tabela indisponível para este material. Não é permitido inserir com preço 0 no modo restrito.");
inline const QString kBatchInvalidPrice = QStringLiteral("Preço unitário inválido. Verifique a tabela de preços.");

// What the purchase section does to its lines besides the plain add of the
// line form: saving the form (a new line or the edited one), editing a line
// with the question about its photos, taking a tare or an impurity off a
// weighed line, and inserting several lines of one material at once. Every
// change goes through the controller, which keeps the purchase draft; the
// messages appear over the host.
class PurchaseLineOperations : public SalesLineOperations {
    Q_OBJECT
public:
    PurchaseLineOperations(QWidget *host, SalesController *controller, PurchaseLineForm *form,
                           bool restrictedMode, QObject *parent = nullptr);

    // The form's save handler; true when a line was added or replaced.
    bool saveLine(const PurchaseLineForm::SaveRequest &request);
    // The row's edit action, after the row's own confirmation.
    QCoro::Task<> handleEdit(PurchaseLine line);
    // The row's tare action.
    QCoro::Task<> handleTaraPurchase(PurchaseLine line);
    // "Lote".
    QCoro::Task<> openPurchaseBatchInsertDialog();

private:
    void focusMaterial();
    std::optional<MaterialItem> findMaterial(const QString &text) const;

    QPointer<PurchaseLineForm> m_form;
    bool m_restrictedMode = false;
};

}  // namespace qv

#pragma once
// What happens once the sale section's busy guard passed: the checks, the
// confirmation, the one submission, the choice when the service reports too
// little stock, the receipt and the clearing of the section.

#include "presentation/features/sales/sale/finalize/state/sale_finalize_rules.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/receipt_question_dialogs.h"
#include "services/printing/cupom_service.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class SaleSection;

namespace sale_finalize_text {
inline const QString kNoLines = QStringLiteral("Nenhum item de venda cadastrado.");
inline const QString kChecklistCancelled = QStringLiteral("Finalização cancelada na etapa de conferência.");
inline const QString kFailed = QStringLiteral("Falha ao finalizar venda.");
inline const QString kPrintFailed = QStringLiteral("Falha ao imprimir comprovante.");
inline const QString kStockCancelled = QStringLiteral("Venda cancelada. Nenhuma alteração foi realizada.");
inline const QString kStockAddEntry =
    QStringLiteral("Venda cancelada. Abra a tela de Estoque para registrar a entrada e finalize novamente.");
inline const QString kNegativeStockFailed = QStringLiteral("Erro ao finalizar venda com estoque negativo: ");
inline const QString kPrinted = QStringLiteral(" Comprovante enviado para impressão.");
inline const QString kPrintCancelled = QStringLiteral(" Impressão cancelada.");
inline const QString kShared = QStringLiteral(" Texto preparado para compartilhamento.");
inline const QString kPreviewed = QStringLiteral(" Comprovante disponível para visualização.");
inline const QString kStockTitle = QStringLiteral("Estoque insuficiente");
inline const QString kDivergenceTitle = QStringLiteral("Divergência de preço na venda");
inline const QString kInventoryRoute = QStringLiteral("/sales/inventory");
}  // namespace sale_finalize_text

// The choice when the service reports too little stock.
enum class InsufficientStockAction { cancel, addEntryBeforeSale, continueWithNegativeStock };

// The parts the flow talks to. Unset entries take the standard ones.
struct SaleFinalizeHooks {
    // The confirmation; none when cancelled. Unset: "Confirmar venda".
    std::function<QCoro::Task<std::optional<SaleConfirmResult>>(QWidget *context, SalesState snapshot,
                                                               SaleReceiptChoice receipt)>
        confirm;
    std::function<QCoro::Task<std::optional<PreviewReceiptChoice>>(QWidget *context)> askPreviewChoice;
    // Opens the A4 preview of a sale; unset: the receipt preview page.
    std::function<QCoro::Task<>(QWidget *context, CupomResolved resolved, QString title)> openPreview;
    // The same after a negative-stock sale; unset: the PDF preview page.
    std::function<QCoro::Task<>(QWidget *context, CupomResolved resolved, QString title)> openNegativeStockPreview;
};

// "Estoque insuficiente" with the service's warnings; cancel when closed.
QCoro::Task<InsufficientStockAction> askInsufficientStockAction(QWidget *context, QList<SaleStockWarning> warnings);

// "Divergência de preço na venda"; true at once without divergences, else
// only for "Confirmar e continuar".
QCoro::Task<bool> confirmSalePriceDivergence(QWidget *context, std::optional<QString> client,
                                             QList<SalePriceDivergence> divergences);

// The finalize past the busy guard (the section clears its flags after it).
QCoro::Task<> runSaleFinalize(QPointer<SaleSection> section);

}  // namespace qv

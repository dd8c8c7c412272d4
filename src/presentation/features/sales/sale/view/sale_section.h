#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/sale_line.h"
#include "presentation/features/sales/sale/finalize/widgets/sale_finalize_flow.h"
#include "presentation/features/sales/sale/widgets/sale_line_form.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;

namespace qv {

class BalanceiroVinculoButton;
class LinesTable;
class OperationBalanceiroLink;
class OperationSectionFrame;
class SaleLineOperations;
class SalesController;
class SalesMaterialHooks;
class SalesShellScreen;
class SummaryInfoPanel;
struct OperationBalanceiroLinkHooks;

// The sale view of the operation window: the client, the line form, the
// lines with their actions, the running totals, the scale operator's code
// link and the way to finalize. Every change of the sale goes through the
// operation controller; the section keeps only what it shows.
class SaleSection : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kAccent = 0xFFF57C00;
    static inline const QString kBalanceiroCodigoKey = QStringLiteral("sale_balanceiro_codigo");
    static inline const QString kEmptyLines = QStringLiteral("Nenhum item de venda cadastrado.");
    static inline const QString kCancelledMessage = QStringLiteral("Venda cancelada.");
    static inline const QString kClientRemovedMessage = QStringLiteral("Cliente removido da operação.");
    static inline const QString kLinkRemovedMessage = QStringLiteral("Vínculo com balanceiro removido.");
    static inline const QString kNoLinesMessage =
        QStringLiteral("Adicione ao menos um item de venda antes de finalizar.");
    static inline const QString kClientRequiredMessage =
        QStringLiteral("Cliente obrigatorio. Selecione um cliente para finalizar a venda.");
    static inline const QString kFinalizeRunningMessage = QStringLiteral("Aguarde: finalização em andamento.");
    static inline const QString kOperationBusyMessage = QStringLiteral("Aguarde a operação anterior terminar.");

    // The window registers the section's F1, F2 and material focus; without
    // one (a test) nothing is registered. The controller is the window's.
    SaleSection(SalesController *controller, SalesShellScreen *window, QWidget *parent = nullptr);
    ~SaleSection() override;

    // ----- the client -----

    // "Cliente" and F1.
    QCoro::Task<> selectSaleClient();
    // "Limpar Cliente".
    void clearClient();

    // ----- the lines -----

    // Whether a line at that price may go on: asks when it sells below cost.
    QCoro::Task<bool> confirmSaleBelowCostIfNeeded(MaterialItem material, double unitPrice);
    // "Cancelar": asks, then empties the sale (the purchase and partner
    // operation stay).
    QCoro::Task<> cancelSale();

    // ----- finalizing -----

    // "Finalizar": asks for a client first when there is none.
    QCoro::Task<> attemptFinalizeSale();
    // The unit's write confirmation, the busy guard, then the flow.
    QCoro::Task<> finalizeSale();
    // The busy guard: false (with its message) while a finalize or a request
    // runs; else marks the finalize as started.
    bool tryBeginFinalizeOperation();
    // Whether "Finalizar" is enabled (and Enter on an empty form finalizes).
    bool canFinalize() const;
    bool isFinalizing() const { return m_isFinalizing; }
    bool isSubmitting() const { return m_isSubmitting; }
    void setSubmitting(bool submitting);
    bool finalizeChecklistEnabled() const;
    // The parts of the finalize that tests replace.
    void setFinalizeHooks(SaleFinalizeHooks hooks) { m_finalizeHooks = std::move(hooks); }
    const SaleFinalizeHooks &finalizeHooks() const { return m_finalizeHooks; }

    // ----- the scale operator's code -----

    QCoro::Task<> showBalanceiroCodeDialog();
    void limparCodigoBalanceiroVinculado();
    const std::optional<QString> &codigoBalanceiroVinculado() const;

    void showMessage(const QString &text);
    void focusMaterialEntryField();
    // Where "Adicionar entrada antes" leads.
    void goTo(const QString &location);

    // ----- parts -----

    SalesController *controller() const;
    SaleLineForm *form() const { return m_form; }
    SaleLineOperations *lineOperations() const { return m_operations; }
    LinesTable *linesTable() const { return m_table; }
    SummaryInfoPanel *summaryPanel() const;
    BalanceiroVinculoButton *balanceiroButton() const;
    QAbstractButton *clientButton() const;
    QAbstractButton *clearClientButton() const;
    QAbstractButton *addButton() const;
    QAbstractButton *batchButton() const;
    QAbstractButton *cancelButton() const;
    QAbstractButton *finalizeButton() const;

private:
    void buildLayout();
    OperationBalanceiroLinkHooks balanceiroLinkHooks();
    // Asks when a line would sell below cost (while the section is there).
    std::function<QCoro::Task<bool>(MaterialItem, double)> belowCostCheck();
    void syncFinalizeEnabled();
    void updateRowOptions();
    // Whatever ended the finalize, the section is free for the next one.
    void endFinalize();

    QPointer<SalesController> m_controller;
    QPointer<SalesShellScreen> m_window;
    SalesMaterialHooks *m_hooks = nullptr;
    SaleLineForm *m_form = nullptr;
    SaleLineOperations *m_operations = nullptr;
    OperationSectionFrame *m_frame = nullptr;
    OperationBalanceiroLink *m_link = nullptr;
    LinesTable *m_table = nullptr;

    bool m_isFinalizing = false;
    bool m_isSubmitting = false;
    SaleFinalizeHooks m_finalizeHooks;
};

}  // namespace qv

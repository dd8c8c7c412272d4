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

#include <optional>

class QAbstractButton;
class QPushButton;

namespace qv {

class BalanceiroVinculoButton;
class LinesTable;
class SaleLineOperations;
class SalesController;
class SalesLinesTableBinding;
class SalesMaterialHooks;
class SalesShellScreen;
class SalesSummaryBinding;
class SummaryInfoPanel;
struct SalesState;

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
    bool finalizeChecklistEnabled() const { return m_finalizeChecklistEnabled; }
    // The parts of the finalize that tests replace.
    void setFinalizeHooks(SaleFinalizeHooks hooks) { m_finalizeHooks = std::move(hooks); }
    const SaleFinalizeHooks &finalizeHooks() const { return m_finalizeHooks; }

    // ----- the scale operator's code -----

    QCoro::Task<> showBalanceiroCodeDialog();
    void limparCodigoBalanceiroVinculado();
    const std::optional<QString> &codigoBalanceiroVinculado() const { return m_codigoBalanceiroVinculado; }

    void showMessage(const QString &text);
    void focusMaterialEntryField();
    // Where "Adicionar entrada antes" leads.
    void goTo(const QString &location);

    // ----- parts -----

    SalesController *controller() const;
    SaleLineForm *form() const { return m_form; }
    SaleLineOperations *lineOperations() const { return m_operations; }
    LinesTable *linesTable() const { return m_table; }
    SummaryInfoPanel *summaryPanel() const { return m_summary; }
    BalanceiroVinculoButton *balanceiroButton() const { return m_balanceiroButton; }
    QAbstractButton *clientButton() const { return m_clientButton; }
    QAbstractButton *clearClientButton() const { return m_clearClientButton; }
    QAbstractButton *addButton() const { return m_addButton; }
    QAbstractButton *batchButton() const { return m_batchButton; }
    QAbstractButton *cancelButton() const { return m_cancelButton; }
    QAbstractButton *finalizeButton() const { return m_finalizeButton; }

private:
    void buildLayout();
    void syncFinalizeEnabled();
    void updateRowOptions();
    void syncDrawerPreferences();
    void setCodigoBalanceiro(std::optional<QString> codigo);
    QCoro::Task<> restore();
    QCoro::Task<> importBalanceiro(QString codigo);

    QPointer<SalesController> m_controller;
    QPointer<SalesShellScreen> m_window;
    SalesMaterialHooks *m_hooks = nullptr;
    SaleLineForm *m_form = nullptr;
    SaleLineOperations *m_operations = nullptr;
    LinesTable *m_table = nullptr;
    SalesLinesTableBinding *m_tableBinding = nullptr;
    SummaryInfoPanel *m_summary = nullptr;
    SalesSummaryBinding *m_summaryBinding = nullptr;
    BalanceiroVinculoButton *m_balanceiroButton = nullptr;
    QAbstractButton *m_clientButton = nullptr;
    QAbstractButton *m_clearClientButton = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QAbstractButton *m_batchButton = nullptr;
    QAbstractButton *m_cancelButton = nullptr;
    QAbstractButton *m_finalizeButton = nullptr;

    std::optional<QString> m_codigoBalanceiroVinculado;
    bool m_finalizeChecklistEnabled = false;
    bool m_isFinalizing = false;
    bool m_isSubmitting = false;
    SaleFinalizeHooks m_finalizeHooks;
};

}  // namespace qv

#pragma once

#include "domain/entities/order_submission_result.h"
#include "presentation/features/sales/state/partner_simulation.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/receipt_question_dialogs.h"
#include "services/printing/cupom_service.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace qv {

class LinesTable;
class OperationSectionFrame;
class PartnerLineForm;
class SalesController;
class SalesMaterialHooks;
class SalesShellScreen;
class SummaryInfoPanel;

// The partner view of the operation window: material bought and sold together
// with a partner, the profit divided live by the partner's share, the deal's
// expenses, and the way to record it as one order with its receipt. The
// lines, the partner, the share and the expenses are the controller's; the
// section keeps only the line being edited and whether it is finalizing.
class PartnerSection : public QWidget {
    Q_OBJECT
public:
    static inline const QString kEmptyLines = QStringLiteral("Nenhum item de sociedade cadastrado.");
    static inline const QString kNoExpenses = QStringLiteral("Nenhuma despesa adicional cadastrada.");
    static inline const QString kUnknownMaterial =
        QStringLiteral("Selecione um material valido da lista antes de salvar.");
    static inline const QString kCancelledMessage = QStringLiteral("Operação cancelada.");
    // A typed share that does not read ("abc", "1e3"): the share stays.
    static inline const QString kShareUnreadable = QStringLiteral("Percentual inválido.");
    static inline const QString kFinalizeFailed = QStringLiteral("Falha ao finalizar operação com sócio.");
    static inline const QString kPrintFailed = QStringLiteral("Falha ao imprimir comprovante.");
    static inline const QString kPrinted = QStringLiteral(" Comprovante enviado para impressão.");
    static inline const QString kPreviewed = QStringLiteral(" Comprovante disponível para visualização.");

    // The parts the finalization talks to; unset ones take the standard ones.
    struct FinalizeHooks {
        std::function<QCoro::Task<std::optional<CouponAction>>(QWidget *context)> askCouponAction;
        // Shows the resolved receipt and completes when it is closed.
        std::function<QCoro::Task<>(QWidget *context, CupomResolved resolved, QString title)> openPreview;
    };

    // The window registers the section's shortcuts and material focus;
    // without one (a test) nothing is registered.
    PartnerSection(SalesController *controller, SalesShellScreen *window, QWidget *parent = nullptr);
    ~PartnerSection() override;

    void setFinalizeHooks(FinalizeHooks hooks);

    // ----- what the section does -----

    // "Selecionar socio" and the window's counterparty shortcut.
    QCoro::Task<> openPartnerPicker();
    // "Cancelar": asks, then empties the partner operation (the purchase and
    // the sale stay).
    QCoro::Task<> cancelPartner();
    // "Adicionar despesa", or the edit of one expense.
    QCoro::Task<> openExpenseDialog(std::optional<PartnerExpenseEntry> expense = std::nullopt);
    void removeExpense(const QString &id);
    // Loads a line into the form to edit it.
    void handleEdit(const PartnerLine &line);
    // The line form's submit: false (with its message) for a material that
    // is not in the catalogue.
    bool submitLine(const QString &material, double quantity, double purchaseUnitPrice, double saleUnitPrice,
                    const std::optional<QString> &lineId);
    // "Finalizar": records the operation, offers its receipt, clears the form.
    QCoro::Task<> finalizePartner();
    // At least one line, a partner, and no finalization running.
    bool canFinalize() const;
    bool isBusy() const { return m_busy; }

    // The figures now shown.
    PartnerSimulationTotals simulation() const;
    // {"expenses", "division"} as it goes with the order.
    static QJsonObject buildSimulationPayload(const SalesState &state, const QList<PartnerExpenseEntry> &expenses,
                                              const PartnerSimulationTotals &totals);

    void showMessage(const QString &text);

    // ----- parts -----

    PartnerLineForm *form() const { return m_form; }
    LinesTable *linesTable() const { return m_table; }
    SummaryInfoPanel *summaryPanel() const { return m_summary; }
    QSlider *shareSlider() const { return m_slider; }
    QLineEdit *sharePercentField() const { return m_percentField; }
    QLabel *shareLabel() const { return m_shareLabel; }
    QAbstractButton *addExpenseButton() const { return m_addExpense; }
    // The text of each figure ("Lucro bruto: R$ 500,00"), in order.
    QStringList metricTexts() const;
    // One "type · description" text per expense row, or the empty text.
    QStringList expenseTexts() const;
    QList<QAbstractButton *> expenseButtons(const QString &toolTip) const;
    const std::optional<QString> &editingLineId() const { return m_editingLineId; }

private:
    void buildLayout();
    QWidget *buildSimulationCard();
    void refresh();
    void refreshExpenses();
    void refreshRows(const SalesState &state, const PartnerSimulationTotals &totals);
    void setBusy(bool busy);
    void setEditingLineId(std::optional<QString> id);
    QCoro::Task<> runFinalize();
    // The receipt of a stored operation as the operator chooses it; appends
    // to the message what became of it. Failures reach the caller.
    QCoro::Task<> offerReceipt(SalesState before, OrderSubmissionResult result, PartnerSimulationTotals totals,
                               QString *message);

    QPointer<SalesController> m_controller;
    QPointer<SalesShellScreen> m_window;
    FinalizeHooks m_hooks;
    SalesMaterialHooks *m_materialHooks = nullptr;
    PartnerLineForm *m_form = nullptr;
    OperationSectionFrame *m_frame = nullptr;
    SummaryInfoPanel *m_summary = nullptr;
    LinesTable *m_table = nullptr;
    QLabel *m_shareLabel = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_percentField = nullptr;
    QString m_shownPercent;
    QAbstractButton *m_addExpense = nullptr;
    QList<QLabel *> m_metrics;
    QWidget *m_expenseList = nullptr;
    QVBoxLayout *m_expenseLayout = nullptr;
    bool m_busy = false;
    std::optional<QString> m_editingLineId;
    struct CachedRowTexts {
        PartnerLine line;
        int decimals = -1;
        QList<MaterialItem> materials;
        QString quantity;
        QString prices;
        QString grossProfit;
    };
    QHash<QString, CachedRowTexts> m_rowTexts;
};

}  // namespace qv

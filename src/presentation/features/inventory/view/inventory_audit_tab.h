#pragma once

// The "Auditoria" tab of the stock screen: the service's stock audit of a
// period, every material's current stock beside the totals of its movements
// by kind, purchases and sales (orders) kept apart from inventory and manual
// adjustments. The list narrows by name or code, by the kind of movement a
// material had and by period, sorts by name or by negative stock, and a tap
// on a material opens its movement history. It only reads.
//
// Compact below 720 of its own width: one row of search and buttons, the
// chips scrolling sideways, the order over the full width; wide: one wrapping
// line of search, order, period and refresh, the chips wrapping below.
#include "presentation/features/inventory/state/inventory_audit_records.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class FormDropdownField;
class FormTextField;
class InventoryAuditController;
class InventoryAuditKindChips;
class InventoryAuditListPanel;
class InventoryMovementHistoryView;
class SalesLocalDataSource;

struct InventoryAuditTabTexts {
    static inline const QString kTitle = QStringLiteral("Auditoria de Estoque");
    static inline const QString kExplanationCompact =
        QStringLiteral("Compra e venda reais; ajustes (+ / -) separados. Toque no material.");
    static inline const QString kExplanationWide = QStringLiteral(
        "Compras e vendas reais (pedido). Ajustes de inventário e manuais ficam em Ajuste (+) / Ajuste (-), não "
        "misturados com compra/venda — para achar o furo no estoque.");
    static inline const QString kNegatives = QStringLiteral("Negativos");
    static inline const QString kLastAdjustment = QStringLiteral("Último ajuste");
    static inline const QString kNoRecord = QStringLiteral("Sem registro");
    static inline const QString kSearch = QStringLiteral("Buscar material");
    static inline const QString kPeriod = QStringLiteral("Período");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kRefreshWide = QStringLiteral("Atualizar auditoria");
    static inline const QString kSortCompact = QStringLiteral("Ordenar por");
    static inline const QString kSortWide = QStringLiteral("Ordenação");
    static inline const QString kClearPeriod = QStringLiteral("Limpar período");
    static inline const QString kRetry = QStringLiteral("Tentar novamente");
    static inline const QString kMovementsFailed = QStringLiteral("Não foi possível carregar as movimentações.");
};

class InventoryAuditTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 16;

    explicit InventoryAuditTab(SalesLocalDataSource dataSource, QWidget *parent = nullptr);
    ~InventoryAuditTab() override;

    InventoryAuditController *controller() const { return m_controller; }
    bool isCompactForm() const { return m_compact; }

    // The filters; a change re-filters the rows already loaded (no read).
    QString searchText() const;
    void setSearchText(const QString &text);
    inventory::AuditMovementKind kind() const { return m_kind; }
    void setKind(inventory::AuditMovementKind kind);
    inventory::AuditSortOrder sortOrder() const { return m_order; }
    void setSortOrder(inventory::AuditSortOrder order);

    // The period picker, then a read; clearing it reads again too.
    QCoro::Task<> pickPeriod();
    void clearPeriod();
    QString periodLabel() const;

    // Reads the material's movements and opens its history; a failed read
    // opens none and says so. Completes when the history is closed.
    QCoro::Task<> openHistory(inventory::AuditItem item);

    // What shows: "loading", "error" (no rows and a failed read) or "body".
    QString shownState() const;
    QString errorText() const;
    QString negativesValue() const;
    QString lastAdjustmentValue() const;
    bool showsClearPeriod() const;
    InventoryAuditListPanel *listPanel() const { return m_list; }
    FormTextField *searchField() const { return m_search; }
    InventoryAuditKindChips *chips() const;
    FormDropdownField *sortField() const;
    QPushButton *retryButton() const { return m_retry; }
    // The period control of the form shown (the wide button, the compact icon).
    QWidget *periodControl() const;
    QWidget *refreshControl() const;
    QWidget *clearPeriodControl() const;
    // The history opened last while it is open, else null.
    InventoryMovementHistoryView *openHistoryView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFilters();
    void applyForm(bool compact);
    void render();
    void refreshList();

    InventoryAuditController *m_controller = nullptr;
    bool m_compact = false;
    bool m_formSet = false;
    inventory::AuditMovementKind m_kind = inventory::AuditMovementKind::todos;
    inventory::AuditSortOrder m_order = inventory::AuditSortOrder::nameAsc;

    QStackedWidget *m_pages = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    QLabel *m_explanation = nullptr;
    QVBoxLayout *m_explanationColumn = nullptr;
    QWidget *m_explanationTexts = nullptr;
    QWidget *m_badges = nullptr;
    QLabel *m_negatives = nullptr;
    QLabel *m_lastAdjustment = nullptr;

    FormTextField *m_search = nullptr;
    // Wide form.
    QWidget *m_wideFilters = nullptr;
    FormDropdownField *m_wideSort = nullptr;
    QPushButton *m_widePeriod = nullptr;
    QPushButton *m_wideClear = nullptr;
    QToolButton *m_wideRefresh = nullptr;
    InventoryAuditKindChips *m_wideChips = nullptr;
    // Compact form.
    QWidget *m_compactFilters = nullptr;
    QWidget *m_compactSearchRow = nullptr;
    QToolButton *m_compactPeriod = nullptr;
    QToolButton *m_compactRefresh = nullptr;
    InventoryAuditKindChips *m_compactChips = nullptr;
    FormDropdownField *m_compactSort = nullptr;
    QWidget *m_compactPeriodLine = nullptr;
    QLabel *m_compactPeriodText = nullptr;
    QPushButton *m_compactClear = nullptr;

    InventoryAuditListPanel *m_list = nullptr;
    QPointer<InventoryMovementHistoryView> m_history;
    QList<inventory::AuditItem> m_shownItems;
};

}  // namespace qv

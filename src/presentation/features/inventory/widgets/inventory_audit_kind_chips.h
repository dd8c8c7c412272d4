#pragma once

// The six kind filter chips of the stock audit ("Todos", "Compra", "Venda",
// "Ajuste (+)", "Ajuste (-)", "Outros"): each with its icon in its colour,
// the chosen one filled with its colour and a check mark. Exactly one is
// always chosen; choosing it again keeps it. Wrapping, or in one row that
// scrolls sideways.
#include "presentation/features/inventory/state/inventory_audit_records.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class QButtonGroup;

namespace qv {

// The icon of a kind (a list, a cart, a till, arrows up-right and down-left,
// crossed arrows), and the shared colours of the audit as QColor.
QuarvIcon auditKindIcon(inventory::AuditMovementKind kind);
inline QColor auditKindQColor(inventory::AuditMovementKind kind) {
    return QColor::fromRgba(inventory::auditKindColour(kind));
}

class InventoryAuditKindChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit InventoryAuditKindChip(inventory::AuditMovementKind kind, QWidget *parent = nullptr);

    inventory::AuditMovementKind kind() const { return m_kind; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    inventory::AuditMovementKind m_kind;
};

class InventoryAuditKindChips : public QWidget {
    Q_OBJECT
public:
    enum class Form { wrapping, row, scrollingRow };
    // Wrapping lines, one plain row (inside a row that scrolls already), or
    // one row that scrolls sideways.
    explicit InventoryAuditKindChips(Form form, QWidget *parent = nullptr);

    inventory::AuditMovementKind current() const { return m_current; }
    // Shows the kind as chosen (no signal).
    void setCurrent(inventory::AuditMovementKind kind);
    InventoryAuditKindChip *chip(inventory::AuditMovementKind kind) const;

Q_SIGNALS:
    // The user chose a kind other than the current one.
    void kindChosen(qv::inventory::AuditMovementKind kind);

private:
    QList<InventoryAuditKindChip *> m_chips;
    QButtonGroup *m_group = nullptr;
    inventory::AuditMovementKind m_current = inventory::AuditMovementKind::todos;
};

}  // namespace qv

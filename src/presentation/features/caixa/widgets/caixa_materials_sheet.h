#pragma once

// The materials of the order as cards, in a sheet over the payment
// confirmation: read-only for a sale or without the review right; with it,
// the place where the cashier edits weights and prices, removes, replaces or
// adds a material, gives the reason and applies the review. A keystroke in a
// field updates only its card and the totals; the cards are rebuilt only when
// the list itself changes.
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace qv {

class CaixaOrderInfoCard;

class CaixaMaterialsSheet : public QWidget {
    Q_OBJECT
public:
    explicit CaixaMaterialsSheet(CaixaOrderInfoCard *card, QWidget *parent = nullptr);

    // Everything again (the list changed, or a review was applied).
    void rebuild();
    // Totals, error line and buttons (after a keystroke or a state change).
    void refreshSummary();

    // The fields of the card being edited; null when none is open.
    QLineEdit *qtyField() const;
    QLineEdit *priceField() const;
    QPlainTextEdit *reasonField() const;

private:
    QWidget *buildTile(int index);
    void updateEditingTotal();

    QPointer<CaixaOrderInfoCard> m_card;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QPointer<QLineEdit> m_qtyField;
    QPointer<QLineEdit> m_priceField;
    QPointer<QLabel> m_editingTotal;
    QPointer<QLabel> m_afterTotal;
    QPointer<QLabel> m_error;
    QPointer<QPlainTextEdit> m_reasonField;
    QPointer<QPushButton> m_apply;
    QPointer<QPushButton> m_add;
    QList<QPointer<QWidget>> m_reviewButtons;  // replace / remove: off while applying
};

}  // namespace qv

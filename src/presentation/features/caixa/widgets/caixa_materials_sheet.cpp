/*
 * Shows a purchase's materials and lets them be changed, without holding any review data itself:
 * what is drawn is read from the card's review state, and edits are written straight back to it. A
 * rebuild empties the scrolling column and fills it again from that state, one tile per row, then
 * ends in a summary refresh that fills the labels and sets the buttons. Typing takes the lighter
 * path, storing the text and updating totals and errors in place. Adding, replacing, removing and
 * applying are handed to the card as spawned coroutines. The card is held weakly, so handlers test
 * it before use.
 */
#include "presentation/features/caixa/widgets/caixa_materials_sheet.h"

#include "core/async/spawn.h"
#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/features/caixa/state/caixa_purchase_review_state.h"
#include "presentation/features/caixa/widgets/caixa_order_info_card.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// The three guide texts match the three cases told apart in rebuild(): no right to edit,
// restricted mode, and ordinary review. kReason serves as caption, placeholder and accessible name
// of the same field.
struct SheetTexts {
    static inline const QString kTitle = u"Materiais do pedido"_s;
    static inline const QString kClose = u"Fechar"_s;
    static inline const QString kGuideRestrito =
        u"Compra em modo restrito: toque no lápis para corrigir peso ou preço, ou na lixeira para excluir um "
        u"material. O total e o PIX só mudam depois do motivo e de Aplicar."_s;
    static inline const QString kGuideReview =
        u"Toque no lápis para alterar peso ou preço, ou na lixeira para excluir. Informe o motivo e toque em "
        u"Aplicar. O total do pedido e o QR Code do PIX só mudam depois disso."_s;
    static inline const QString kGuideReadOnly = u"Materiais, quantidades e preços do pedido."_s;
    static inline const QString kAdd = u"Adicionar material"_s;
    static inline const QString kEmpty = u"Nenhum material encontrado neste pedido."_s;
    static inline const QString kReason = u"Motivo da revisão (obrigatório ao alterar)"_s;
    static inline const QString kApply = u"Aplicar revisão"_s;
    static inline const QString kEdit = u"Alterar peso ou preço"_s;
    static inline const QString kDoneEditing = u"Concluir edição"_s;
    static inline const QString kReplace = u"Trocar material"_s;
    static inline const QString kRemove = u"Excluir material"_s;
};

// Net, gross and discount weights in a tile pass through here, so they share one format.
QString qtyText(double value) { return quantityText(value, 3); }

// Plain text format matters because material names and error messages are shown through this: with
// QLabel's automatic detection, a name holding markup would be rendered as rich text. An invalid
// colour, the default, leaves the label without a style sheet of its own, so it keeps the
// inherited colour.
QLabel *label(const QString &text, QWidget *parent, bool bold = false, const QColor &color = QColor()) {
    auto *shown = new QLabel(text, parent);
    shown->setWordWrap(true);
    shown->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = shown->font();
        font.setBold(true);
        shown->setFont(font);
    }
    if (color.isValid()) {
        shown->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    }
    return shown;
}

// The button has an icon and no text, so the tooltip doubles as the accessible name; without it a
// screen reader would have nothing to announce.
QToolButton *iconButton(QuarvGlyph glyph, const QString &tooltip, QWidget *parent, const QColor &color) {
    auto *button = new QToolButton(parent);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, color));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Builds the fixed frame once: handle, title row and scroll area. These lie outside m_column, so a
// rebuild leaves them alone and the close button stays in place while the materials scroll.
CaixaMaterialsSheet::CaixaMaterialsSheet(CaixaOrderInfoCard *card, QWidget *parent) : QWidget(parent), m_card(card) {
    setObjectName(u"caixaMaterialsSheet"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 16);
    auto *handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(AppColors::current().outlineVariant.name()));
    outer->addWidget(handle, 0, Qt::AlignHCenter);
    auto *header = new QHBoxLayout;
    header->addWidget(label(SheetTexts::kTitle, this, true), 1);
    QToolButton *close = iconButton(QuarvGlyph::close, SheetTexts::kClose, this, AppColors::current().onSurface);
    close->setObjectName(u"caixaMaterialsSheetClose"_s);
    connect(close, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    header->addWidget(close);
    outer->addLayout(header);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    scroll->setWidget(m_body);
    outer->addWidget(scroll, 1);
    setMinimumWidth(520);
    // Has to come last, since it fills m_column and parents its widgets to m_body.
    rebuild();
}

// The pointers these return go stale at the next rebuild, which replaces the widgets; fetch them
// again afterwards rather than keeping them.
QLineEdit *CaixaMaterialsSheet::qtyField() const { return m_qtyField; }
QLineEdit *CaixaMaterialsSheet::priceField() const { return m_priceField; }
QPlainTextEdit *CaixaMaterialsSheet::reasonField() const { return m_reasonField; }

void CaixaMaterialsSheet::rebuild() {
    // With the card gone there is no state to read, so the old content is left as it stands.
    if (!m_card) {
        return;
    }
    const CaixaPurchaseReviewState &review = m_card->review();
    const bool canEdit = m_card->canEditMateriais();
    const AppColors &colors = AppColors::current();
    // Painting is held back until the column is full again, so the half-emptied sheet is not
    // drawn.
    setUpdatesEnabled(false);
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A rebuild can start inside the click handler of a button in one of these tiles, so
            // the widgets are deleted later, once control is back in the event loop. They are
            // hidden now because they would otherwise stay visible over the new content until
            // then. The closing stretch has no widget, and just its layout item is deleted.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old widgets still exist at this point, so the QPointers have not gone null by
    // themselves. Clearing them by hand keeps refreshSummary() from writing to discarded labels
    // when the new content has no such widget, for example no reason field after the edit right is
    // lost.
    m_qtyField.clear();
    m_priceField.clear();
    m_editingTotal.clear();
    m_afterTotal.clear();
    m_error.clear();
    m_reasonField.clear();
    m_apply.clear();
    m_add.clear();
    m_reviewButtons.clear();

    const QString guide = !canEdit ? SheetTexts::kGuideReadOnly
                          : review.modoRestrito() ? SheetTexts::kGuideRestrito
                                                  : SheetTexts::kGuideReview;
    m_column->addWidget(label(guide, m_body));
    if (canEdit) {
        m_add = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, colors.primary), SheetTexts::kAdd, m_body);
        m_add->setObjectName(u"caixaMaterialsAdd"_s);
        // The lambda holds its own weak pointer to the card, and the sheet as context drops the
        // connection when the sheet dies. Passing nullopt means no row is being replaced; the
        // replace button of a tile passes its index instead.
        connect(m_add, &QPushButton::clicked, this, [card = m_card] {
            if (card) {
                spawn(card->abrirMaterialRevisao(std::nullopt));
            }
        });
        m_column->addWidget(m_add, 0, Qt::AlignLeft);
    }
    if (review.count() == 0) {
        QLabel *empty = label(SheetTexts::kEmpty, m_body, false, colors.error);
        empty->setAlignment(Qt::AlignCenter);
        m_column->addWidget(empty);
    }
    // A tile's index is its row in the review, and its handlers capture that number. Any change in
    // the number or order of rows must therefore be followed by a rebuild, or a button would act
    // on another material.
    for (int i = 0; i < review.count(); ++i) {
        m_column->addWidget(buildTile(i));
    }
    if (review.count() > 0) {
        auto *divider = new QFrame(m_body);
        divider->setFrameShape(QFrame::HLine);
        m_column->addWidget(divider);
        m_column->addWidget(
            label(u"Total do pedido: "_s + formatCaixaMoney(review.valorOriginal()), m_body, true));
        // Created empty; refreshSummary() gives it its text and shows it while the review has
        // unapplied changes. The line above keeps showing the original total, so both amounts can
        // be compared.
        m_afterTotal = label(QString(), m_body);
        m_afterTotal->setObjectName(u"caixaMaterialsAfterTotal"_s);
        m_column->addWidget(m_afterTotal);
    }
    if (canEdit && review.count() > 0) {
        m_column->addWidget(label(SheetTexts::kReason, m_body));
        // The text comes from the review state, so a reason already typed survives a rebuild. It
        // is set before the signal is connected, so filling it in does not count as an edit.
        m_reasonField = new QPlainTextEdit(review.reason(), m_body);
        m_reasonField->setObjectName(u"caixaMaterialsReason"_s);
        m_reasonField->setPlaceholderText(SheetTexts::kReason);
        m_reasonField->setAccessibleName(SheetTexts::kReason);
        m_reasonField->setTabChangesFocus(true);
        const int line = m_reasonField->fontMetrics().lineSpacing();
        // Room for two lines plus 16 pixels: a line spacing of 17 gives 17 * 2 + 16 = 50.
        m_reasonField->setFixedHeight(line * 2 + 16);
        connect(m_reasonField, &QPlainTextEdit::textChanged, this, [this] {
            if (m_card && m_reasonField) {
                m_card->review().setReason(m_reasonField->toPlainText());
                refreshSummary();
            }
        });
        m_column->addWidget(m_reasonField);
        m_error = label(QString(), m_body, false, colors.error);
        m_error->setObjectName(u"caixaMaterialsError"_s);
        m_column->addWidget(m_error);
        m_apply = new QPushButton(QuarvIcon(QuarvGlyph::checklist).toQIcon(18, colors.onPrimary), SheetTexts::kApply,
                                  m_body);
        m_apply->setObjectName(u"caixaMaterialsApply"_s);
        connect(m_apply, &QPushButton::clicked, this, [card = m_card] {
            if (card) {
                spawn(card->applyReview());
            }
        });
        m_column->addWidget(m_apply);
    }
    m_column->addStretch(1);
    setUpdatesEnabled(true);
    // The total, error and button states are still blank or at their defaults here; this call
    // brings them in line with the review, including one that is being applied right now.
    refreshSummary();
}

// Builds the frame for one row and, if that row is open, points the shared field members at its
// inputs. The caller must have checked m_card and must pass an index below review.count(). At most
// one row matches editingRow(), so one set of field pointers is enough.
QWidget *CaixaMaterialsSheet::buildTile(int index) {
    const CaixaPurchaseReviewState &review = m_card->review();
    const CaixaReviewItem &item = review.items().at(index);
    const AppColors &colors = AppColors::current();
    const bool canEdit = m_card->canEditMateriais();
    // The right to edit is tested too, so a row left open in the state is drawn closed once that
    // right is gone.
    const bool editing = canEdit && review.editingRow() == index;
    const bool divergent = item.record.precoDiverge;

    auto *tile = new QFrame(m_body);
    tile->setObjectName(u"caixaMaterialTile"_s);
    tile->setProperty("row", index);
    // The selector names the tile, so the border is not inherited by the labels and fields inside
    // it. HexArgb is needed for the 0.45 opacity, as the default colour name drops the alpha
    // channel. A divergent price gets the thicker border in the error colour.
    tile->setStyleSheet(u"#caixaMaterialTile { border: %1px solid %2; border-radius: 12px; }"_s.arg(
        divergent ? u"1.6"_s : u"0.8"_s,
        divergent ? colors.error.name(QColor::HexArgb) : withOpacity(colors.outlineVariant, 0.45).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 8, 12, 8);
    auto *top = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    const QString name = item.record.material.trimmed().toUpper();
    titles->addWidget(label(name.isEmpty() ? u"MATERIAL"_s : name, tile, true));
    // A current price below one cent counts as none: 0.005 hides the line, 0.01 shows it.
    if (divergent && item.record.precoVigente() > 0.009) {
        titles->addWidget(label(u"Vigente: "_s + formatCaixaMoney(item.record.precoVigente()), tile, false, colors.error));
    }
    top->addLayout(titles, 1);
    if (canEdit) {
        QToolButton *toggle = editing ? iconButton(QuarvGlyph::checkCircle, SheetTexts::kDoneEditing, tile, colors.primary)
                                      : iconButton(QuarvGlyph::edit, SheetTexts::kEdit, tile, colors.primary);
        toggle->setObjectName(u"caixaMaterialEdit"_s);
        connect(toggle, &QToolButton::clicked, this, [this, index] {
            if (m_card) {
                // The state is switched first, because the rebuild reads it to decide which tile
                // is open. That rebuild discards this button and tile, so focus goes to the new
                // weight field; when the row was just closed, m_qtyField is null and focus is not
                // moved.
                m_card->review().toggleEditingRow(index);
                rebuild();
                if (m_qtyField) {
                    m_qtyField->setFocus(Qt::OtherFocusReason);
                }
            }
        });
        QToolButton *replace = iconButton(QuarvGlyph::swapHoriz, SheetTexts::kReplace, tile, colors.primary);
        replace->setObjectName(u"caixaMaterialReplace"_s);
        connect(replace, &QToolButton::clicked, this, [card = m_card, index] {
            if (card) {
                spawn(card->abrirMaterialRevisao(index));
            }
        });
        QToolButton *remove = iconButton(QuarvGlyph::deleteOutline, SheetTexts::kRemove, tile, colors.error);
        remove->setObjectName(u"caixaMaterialRemove"_s);
        connect(remove, &QToolButton::clicked, this, [card = m_card, index] {
            if (card) {
                spawn(card->confirmAndRemoveMaterial(index));
            }
        });
        // Registered so that refreshSummary() can turn them off while a review is being applied.
        m_reviewButtons.append(replace);
        m_reviewButtons.append(remove);
        top->addWidget(toggle);
        top->addWidget(replace);
        top->addWidget(remove);
    }
    column->addLayout(top);
    if (editing) {
        auto *fields = new QHBoxLayout;
        // Returns the layout along with the field, since the caller places the first and connects
        // the second.
        const auto makeField = [tile](const QString &caption, const QString &text, const QString &objectName) {
            auto *box = new QVBoxLayout;
            box->addWidget(label(caption, tile));
            auto *field = new QLineEdit(text, tile);
            field->setObjectName(objectName);
            field->setAccessibleName(caption);
            field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            box->addWidget(field);
            return std::pair{box, field};
        };
        auto [qtyBox, qty] = makeField(CaixaPurchaseReviewTexts::kWeightLabel, item.qtyText, u"caixaMaterialQty"_s);
        auto [priceBox, price] =
            makeField(CaixaPurchaseReviewTexts::kPriceLabel, item.priceText, u"caixaMaterialPrice"_s);
        m_qtyField = qty;
        m_priceField = price;
        // textEdited fires for user input and not for setText(). The raw text is stored, even when
        // it does not read as a number, and the sheet is not rebuilt here, which would destroy the
        // field under the cursor.
        connect(qty, &QLineEdit::textEdited, this, [this, index](const QString &text) {
            if (m_card) {
                m_card->review().setQtyText(index, text);
                m_card->onItemFieldChanged();
            }
        });
        connect(price, &QLineEdit::textEdited, this, [this, index](const QString &text) {
            if (m_card) {
                m_card->review().setPriceText(index, text);
                m_card->onItemFieldChanged();
            }
        });
        fields->addLayout(qtyBox);
        fields->addLayout(priceBox);
        column->addLayout(fields);
        m_editingTotal = label(QString(), tile);
        m_editingTotal->setObjectName(u"caixaMaterialEditingTotal"_s);
        m_editingTotal->setAlignment(Qt::AlignRight);
        // The row travels with the label, so updateEditingTotal() can find the amount later
        // without a separate member.
        m_editingTotal->setProperty("row", index);
        column->addWidget(m_editingTotal);
        updateEditingTotal();
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(label(qtyText(review.itemQty(index)) + u" KG X "_s + formatCaixaMoney(review.itemUnitPrice(index)),
                             tile),
                       1);
        row->addWidget(label(u"Total: "_s + formatCaixaMoney(review.itemTotal(index)), tile));
        column->addLayout(row);
    }
    if (const std::optional<double> discount = review.itemDescontoPeso(index)) {
        // Any kind other than TARA, including a missing one, is shown as Impureza: "tara" becomes
        // "TARA" and gives Tara, while no value becomes an empty string and gives Impureza.
        const QString kind = review.itemTipoDesconto(index).value_or(QString()).toUpper() == u"TARA"_s
                                 ? u"Tara"_s
                                 : u"Impureza"_s;
        QLabel *gross = label(u"Peso bruto: "_s + qtyText(review.itemPesoBruto(index).value_or(0)) + u" kg • "_s +
                                  kind + u": "_s + qtyText(*discount) + u" kg"_s,
                              tile);
        gross->setObjectName(u"caixaMaterialGross"_s);
        column->addWidget(gross);
    }
    return tile;
}

void CaixaMaterialsSheet::updateEditingTotal() {
    if (!m_card || !m_editingTotal) {
        return;
    }
    const int row = m_editingTotal->property("row").toInt();
    // The list may have shrunk since the label was made: with row 2 and two materials left, the
    // old text stays until the rebuild instead of reading past the end.
    if (row < m_card->review().count()) {
        m_editingTotal->setText(u"Total: "_s + formatCaixaMoney(m_card->review().itemTotal(row)));
    }
}

// Safe to call at any time after construction: which widgets exist depends on the edit right and
// on whether there are materials, so each is tested before use.
void CaixaMaterialsSheet::refreshSummary() {
    if (!m_card) {
        return;
    }
    const CaixaPurchaseReviewState &review = m_card->review();
    updateEditingTotal();
    if (m_afterTotal) {
        m_afterTotal->setVisible(review.dirty());
        m_afterTotal->setText(u"Após aplicar: "_s + formatCaixaMoney(review.itemsTotalSum()));
    }
    if (m_error) {
        // A field that does not read stands above the review's own error.
        const std::optional<QString> fieldError = review.fieldError();
        const QString text = fieldError ? *fieldError : review.reviewError().value_or(QString());
        m_error->setText(text);
        m_error->setVisible(!text.isEmpty());
    }
    const bool reviewing = review.reviewing();
    if (m_apply) {
        // Apply, add, replace and remove are locked while a review runs, so a second one cannot be
        // started from here and the list is not changed under it. The caption shows the progress
        // and returns to normal on the next refresh after it ends.
        m_apply->setEnabled(!reviewing);
        m_apply->setText(reviewing ? u"Aplicando…"_s : SheetTexts::kApply);
    }
    if (m_add) {
        m_add->setEnabled(!reviewing);
    }
    for (const QPointer<QWidget> &button : std::as_const(m_reviewButtons)) {
        if (button) {
            button->setEnabled(!reviewing);
        }
    }
}

}  // namespace qv

/*
 * Builds the price editor of one table and runs it in a form dialog whose Cancel and Save buttons
 * call back into it. Materials and stored prices become sorted rows in a PriceTableEditModel,
 * which the rows view edits in place, so saving and cancelling read the typed texts from the model
 * and not from the fields. collect() turns the changed texts into a result or marks the first
 * refused row; save() closes the dialog with that result, cancel() without one. A picked colour
 * travels through setColor() and accentChanged to the dialog's buttons.
 */
#include "presentation/features/materials/widgets/price_table_editor_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "domain/entities/price_tables_load_result.h"
#include "presentation/features/materials/utils/price_table_edit_model.h"
#include "presentation/features/materials/state/material_price_rules.h"
#include "presentation/features/materials/state/price_table_rules.h"
#include "presentation/features/materials/widgets/material_sale_price_dialog.h"
#include "presentation/features/materials/widgets/price_table_color_dialog.h"
#include "presentation/features/materials/widgets/price_table_rows_view.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

using EditorTexts = PriceTableEditorTexts;

// The key under which a row's price is looked up in the incoming map and handed back in the
// result, so both maps must use it: a material with id "7" goes under "7", one with an empty id
// under its code.
QString editorKeyOf(const MaterialItem &material) { return material.id.isEmpty() ? material.code : material.id; }

// Two missing colours are equal, and a missing one differs from any present one. Otherwise the
// ARGB values decide, so it doesn't matter in which colour model a QColor was specified.
bool sameEditorColor(const std::optional<QColor> &a, const std::optional<QColor> &b) {
    if (!a || !b) {
        return !a && !b;
    }
    return a->rgba() == b->rgba();
}

// Whether the user changed the row's text from the one it was filled with.
bool editorRowTouched(const PriceTableEditRow &row) {
    // Spaces around the text are no change, but the same price written another way is one.
    // collect() sends such a row, while cancel() also compares the values before it asks.
    return row.text.trimmed() != priceTableFieldText(row.starting);
}

// The rows in editing order: by name, ignoring case.
QList<PriceTableEditRow> editorRows(const QList<MaterialItem> &materials, const QMap<QString, double> &prices) {
    // Pointers are sorted instead of copies of the materials. They point into the caller's list,
    // which must stay unchanged until the rows are built.
    QList<QPair<QString, const MaterialItem *>> order;
    order.reserve(materials.size());
    for (const MaterialItem &material : materials) {
        order.append({material.name.toLower(), &material});
    }
    // Stable, so equal names keep the order they came in. Names compare by character code and not
    // by locale: "Ácido" lands after "Zinco".
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<PriceTableEditRow> rows;
    rows.reserve(order.size());
    for (const auto &[sortKey, material] : order) {
        Q_UNUSED(sortKey);
        PriceTableEditRow row;
        row.material = *material;
        row.key = editorKeyOf(*material);
        // The catalogue price steps in only when the map has no entry for the key; a stored price
        // of 0 stays 0.
        row.starting = prices.value(row.key, material->price);
        row.text = priceTableFieldText(row.starting);
        row.title = material->name;
        if (!material->code.trimmed().isEmpty()) {
            row.details.append(EditorTexts::code + material->code);
        }
        if (!material->unit.trimmed().isEmpty()) {
            row.details.append(EditorTexts::unit + material->unit);
        }
        rows.append(std::move(row));
    }
    return rows;
}

}  // namespace

// The default table is tested first, so a colour passed along with it has no effect. The theme is
// consulted only for a named table without a usable colour.
QColor priceTableAccent(bool defaultTable, std::optional<QColor> color, const AppColors &theme) {
    if (defaultTable) {
        return QColor::fromRgba(kDefaultPriceTableAccent);
    }
    if (isUsableColor(color)) {
        return *color;
    }
    if (theme.primary.rgba() == kDefaultPriceTableAccent) {
        return theme.tertiary.isValid() ? theme.tertiary : theme.secondary;
    }
    return theme.primary;
}

// Both colour members start equal; m_startColor then stays as it is, for cancel() to compare with.
// The colour row is built only for a named table, which leaves m_square null for the default one.
PriceTableEditor::PriceTableEditor(const QList<MaterialItem> &materials, std::optional<QColor> color,
                                   const QMap<QString, double> &prices, QString tableName, QWidget *parent)
    : QWidget(parent), m_startColor(color), m_color(color), m_default(isTabelaPrecoPadrao(tableName)) {
    setObjectName(QStringLiteral("priceTableEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_default) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(EditorTexts::colorRow, this));
        row->addStretch(1);
        auto *square = new QToolButton(this);
        square->setObjectName(QStringLiteral("priceTableColorSquare"));
        square->setAccessibleName(EditorTexts::colorRow);
        square->setFixedSize(24, 24);
        m_square = square;
        connect(square, &QToolButton::clicked, this, [this] { spawn(pickColor()); });
        row->addWidget(square);
        auto *change = new QPushButton(EditorTexts::change, this);
        change->setFlat(true);
        connect(change, &QPushButton::clicked, this, [this] { spawn(pickColor()); });
        row->addWidget(change);
        layout->addLayout(row);
    }
    m_model = new PriceTableEditModel(this);
    m_model->setRows(editorRows(materials, prices));
    m_rows = new PriceTableRowsView(m_model, EditorTexts::field, this);
    m_rows->setMinimumHeight(240);
    layout->addWidget(m_rows, 1);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setObjectName(QStringLiteral("priceTableEditorError"));
    m_error->setWordWrap(true);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().error);
    m_error->setPalette(palette);
    m_error->hide();
    layout->addWidget(m_error);
    // Fills the square without going through setColor(), so construction emits no accentChanged;
    // openPriceTableEditor() reads accent() itself for the first colours.
    renderColor();
}

QColor PriceTableEditor::accent() const { return priceTableAccent(m_default, m_color, AppColors::current()); }

// Uses isHidden() because isVisible() is also false while the dialog around the label isn't on
// screen. collect() hides the label without clearing it, so the text alone can't tell whether a
// refusal stands.
QString PriceTableEditor::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void PriceTableEditor::renderColor() {
    if (m_square) {
        const QColor fill = isUsableColor(m_color) ? *m_color : AppColors::current().surfaceContainerHighest;
        m_square->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 4px; }")
                                    .arg(fill.name(QColor::HexArgb), AppColors::current().outline.name()));
    }
}

// m_color must be set before the signal goes out, since accent() reads it. After the transparent
// entry m_color is empty, and the accent of a named table falls back to the theme's.
void PriceTableEditor::setColor(std::optional<QColor> color) {
    m_color = usableColorOrNone(color);
    renderColor();
    Q_EMIT accentChanged(accent());
}

QCoro::Task<> PriceTableEditor::pickColor() {
    auto picking = showPriceTableColorDialog(this, m_color);
    auto guardedPicking = guarded(this, std::move(picking));
    // Two layers of optional: the outer one comes from guarding this widget during the wait, the
    // inner one is empty when the dialog was cancelled. A tapped transparent entry is a value in
    // both, so it passes the test and clears the colour.
    const std::optional<std::optional<QColor>> picked = co_await std::move(guardedPicking);
    if (!picked || !*picked) {
        co_return;
    }
    setColor(*picked);
}

// Walks the rows in the order shown and stops at the first refusal, so one row at a time is marked
// and the later ones are not yet checked. Untouched rows stay out of the result, whose map may
// therefore be empty.
std::optional<PriceTableEditResult> PriceTableEditor::collect() {
    PriceTableEditResult result;
    const QList<PriceTableEditRow> &rows = m_model->rows();
    for (int i = 0; i < rows.size(); ++i) {
        const PriceTableEditRow &row = rows.at(i);
        // A field shows its price to two decimals: an untouched one would
        // send that rounding back as a change.
        if (!editorRowTouched(row)) {
            continue;
        }
        const TypedPrice typed = readTypedTablePrice(row.text);
        if (typed.invalid) {
            m_model->setInvalidRow(i);
            m_error->setText(PriceTableTexts::invalidPriceOf(row.material.name));
            m_error->show();
            m_rows->editRow(i);
            return std::nullopt;
        }
        // A blank field falls back to the catalogue price and not to the price it started with:
        // with 12 in the table and 10 in the catalogue, clearing the field sends 10.
        const double price = typed.value.value_or(row.material.price);
        // Refused here, as an unreadable price is, so that the dialog stays
        // open with every price typed in it.
        if (purchaseAboveSale(price, row.material.salePrice)) {
            m_model->setInvalidRow(i);
            m_error->setText(row.material.name + QStringLiteral(": ") + PriceTableTexts::aboveSale);
            m_error->show();
            m_rows->editRow(i);
            return std::nullopt;
        }
        result.prices.insert(row.key, price);
    }
    // Reached only when no row was refused; it removes the mark and message of an earlier attempt.
    m_model->setInvalidRow(-1);
    m_error->hide();
    result.color = m_color;
    return result;
}

void PriceTableEditor::save() {
    if (std::optional<PriceTableEditResult> result = collect()) {
        closeQuarvDialog(this, QVariant::fromValue(*result));
    }
}

QCoro::Task<> PriceTableEditor::cancel() {
    // The colour is compared first, and the rows are searched only if it is unchanged, up to the
    // first real change.
    bool changed = !sameEditorColor(m_color, m_startColor);
    if (!changed) {
        for (const PriceTableEditRow &row : m_model->rows()) {
            // Both tests must hold: the text was changed and its value differs from the starting
            // price. A price merely rewritten in another form brings no question.
            if (editorRowTouched(row) &&
                materialPricesDiffer(priceTableCancelValue(row.text, row.starting), row.starting)) {
                changed = true;
                break;
            }
        }
    }
    if (changed) {
        auto asking = confirmDiscardUnsavedPriceChanges(this);
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> discard = co_await std::move(guardedAsking);
        if (!discard || !*discard) {
            co_return;
        }
    }
    closeQuarvDialog(this);
}

QCoro::Task<std::optional<PriceTableEditResult>> openPriceTableEditor(QWidget *context, QList<MaterialItem> materials,
                                                                      std::optional<QColor> color,
                                                                      QMap<QString, double> prices,
                                                                      QString tableName) {
    auto *editor = new PriceTableEditor(materials, color, prices, tableName);
    // The button callbacks and the leave filter hold the editor through this pointer, which turns
    // null when the editor is destroyed, so a late call does nothing.
    const QPointer<PriceTableEditor> held(editor);
    const auto onCancel = [held] {
        if (held) {
            spawn(held->cancel());
        }
    };
    const auto onSave = [held] {
        if (held) {
            held->save();
        }
    };
    QuarvFormCancelSaveOptions buttons;
    buttons.accent = editor->accent();
    QuarvFormDialog::Config config;
    config.type = editor->isDefaultTable() ? QuarvDialogType::purchase : QuarvDialogType::price;
    config.title = PriceTableTexts::purchaseTitle(tableName);
    config.content = editor;
    config.actions = quarvFormCancelSaveActions(onCancel, onSave, buttons);
    config.icon = QuarvIcon(QuarvGlyph::tag);
    config.accentColor = editor->accent();
    config.maxWidth = 720;
    config.maxHeightFactor = 0.9;
    auto showing = showQuarvFormDialog(
        context, std::move(config),
        {.route = {.barrierDismissible = false},
         // Escape and back ask the same question as "Cancelar".
         .leaveFilter =
             [onCancel] {
                 // Answering false leaves the closing to cancel(), which may first have to wait
                 // for the user's answer.
                 onCancel();
                 return false;
             },
         .prepare =
             [editor, onCancel, onSave](QuarvFormDialog *dialog, const QList<QWidget *> &actions) {
                 // The dialog is the connection's context, so the connection ends with it. The
                 // buttons get the same callbacks again, with only the accent replaced.
                 QObject::connect(editor, &PriceTableEditor::accentChanged, dialog,
                                  [actions, onCancel, onSave](QColor accent) {
                                      QuarvFormCancelSaveOptions recoloured;
                                      recoloured.accent = accent;
                                      updateQuarvFormCancelSaveActions(actions, onCancel, onSave, recoloured);
                                  });
             }});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // cancel() closes without a value, so there is nothing to convert and the caller gets none.
    if (!answer || !answer->canConvert<PriceTableEditResult>()) {
        co_return std::nullopt;
    }
    co_return answer->value<PriceTableEditResult>();
}

}  // namespace qv

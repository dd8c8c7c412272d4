/*
 * Joins a typeahead field to a model of stock materials and keeps the chosen material in step with
 * an owner. The field drives the model through the TypeaheadOptionsModel interface; a pick is
 * stored in the model by choose(), fetched by the handler of the field's chosen signal and passed
 * to the owner's callback. The selection lives in both the widget and the model, so each change
 * must write both. Two flags guard against re-entry: m_editing postpones text changes while an
 * edit is being handled, and m_quiet keeps text set by code from being reported as a user's
 * choice.
 */
#include "presentation/features/inventory/widgets/production_material_search.h"

#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/production_wizard_state.h"
#include "presentation/widgets/input/typeahead_field.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace qv {

namespace {

using SearchTexts = ProductionMaterialSearchTexts;

QString productionSearchSubtitle(const InventoryItem &item, bool showStock) {
    if (!showStock) {
        return item.code;
    }
    return item.code + QStringLiteral(" · est ") + quantityText(item.quantity, 2) + QStringLiteral(" · médio ") +
           quantityText(item.averageCost, 2);
}

}  // namespace

ProductionMaterialOptionsModel::ProductionMaterialOptionsModel(bool showStock, QObject *parent)
    : TypeaheadOptionsModel(parent), m_showStock(showStock) {}

int ProductionMaterialOptionsModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so an index within it has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant ProductionMaterialOptionsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_shown.size()) {
        return {};
    }
    const InventoryItem &item = m_shown.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return item.name;
    }
    if (role == kSubtitleRole) {
        return productionSearchSubtitle(item, m_showStock);
    }
    return {};
}

// The whole list is swapped inside a model reset, so views drop their old indexes. This is also
// the point where new materials or a new selection take effect: their setters only store the value
// and leave the shown rows alone.
void ProductionMaterialOptionsModel::search(const QString &query) {
    beginResetModel();
    m_query = query;
    m_shown = inventory::productionSuggestions(m_materials, query, m_selected, m_showStock);
    endResetModel();
}

// Empties the query and the rows but leaves m_chosen, so the last pick can still be read after the
// list has closed.
void ProductionMaterialOptionsModel::clear() {
    beginResetModel();
    m_query.clear();
    m_shown.clear();
    endResetModel();
}

// Stores the pick before returning its text, because the widget's chosen handler reads it from the
// model. A row out of range returns an empty string and leaves the earlier pick in place.
QString ProductionMaterialOptionsModel::choose(int row) {
    if (row < 0 || row >= m_shown.size()) {
        return {};
    }
    m_chosen = m_shown.at(row);
    return inventory::productionMaterialText(*m_chosen, m_showStock);
}

// Depends on the query alone: a query of blanks gives no message, and the row count is not checked
// here.
QString ProductionMaterialOptionsModel::statusText() const {
    return m_query.trimmed().isEmpty() ? QString() : SearchTexts::kNothingFound;
}

ProductionMaterialSearch::ProductionMaterialSearch(QString label, bool showStock, OnChanged onChanged,
                                                   QWidget *parent)
    : QWidget(parent), m_showStock(showStock), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("productionMaterialSearch"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    column->addWidget(m_label);

    TypeaheadField::Behaviour behaviour;
    behaviour.enterTakesFirstOption = true;
    behaviour.moveFocusOnSubmit = true;
    behaviour.leavingTakesFirstOption = false;
    // Long enough for a tap on a suggestion to land before the list closes.
    behaviour.keepOpenAfterBlur = 120ms;
    TypeaheadField::Look look;
    look.panelName = QStringLiteral("productionSearchPanel");
    look.listName = QStringLiteral("productionSearchList");
    m_field = new TypeaheadField(behaviour, look, this);
    m_field->setPanelHeightLimit(SearchTexts::kPanelHeight);
    m_model = new ProductionMaterialOptionsModel(showStock, this);
    m_field->setModel(m_model);
    QLineEdit *line = m_field->lineEdit();
    line->setObjectName(QStringLiteral("productionSearchField"));
    line->setPlaceholderText(label);
    line->setAccessibleName(label);
    const AppColors &colors = AppColors::current();
    line->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    m_clear = line->addAction(QuarvIcon(QuarvGlyph::close).toQIcon(18, colors.onSurfaceVariant),
                              QLineEdit::TrailingPosition);
    m_clear->setToolTip(SearchTexts::kClear);
    m_clear->setText(SearchTexts::kClear);
    m_clear->setVisible(false);
    column->addWidget(m_field);

    connect(m_clear, &QAction::triggered, this, [this] { clearChoice(); });
    // QLineEdit::textChanged also fires for text set by code, so the clear button follows a preset
    // material as well as typing.
    connect(line, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_clear->setVisible(!text.isEmpty()); });
    connect(m_field, &TypeaheadField::textEdited, this, [this] { onEdited(); });
    connect(m_field, &TypeaheadField::chosen, this, [this] {
        const std::optional<InventoryItem> chosen = m_model->chosen();
        // While setTextQuietly runs, the model may still hold an earlier pick, since setSelected
        // does not touch it; taking it here would overwrite the owner's selection.
        if (m_quiet || !chosen) {
            return;
        }
        // Both copies are updated before the callback. An owner that answers by calling
        // setSelected with the same material then meets the same-code case, and the text is left
        // alone.
        m_selected = chosen;
        m_model->setSelected(m_selected);
        if (m_onChanged) {
            m_onChanged(m_selected);
        }
    });
}

QLineEdit *ProductionMaterialSearch::lineEdit() const { return m_field->lineEdit(); }

void ProductionMaterialSearch::setMaterials(QList<InventoryItem> materials) {
    m_model->setMaterials(std::move(materials));
}

void ProductionMaterialSearch::setSelected(const std::optional<InventoryItem> &selected) {
    // True when both are empty or both have the same code. The presence test comes first, so
    // m_selected is not dereferenced while empty.
    const bool sameCode = (selected.has_value() == m_selected.has_value()) &&
                          (!selected || selected->code == m_selected->code);
    // Stored even when the code is unchanged, so a fresh quantity or cost is kept although the
    // text in the field stays as it was.
    m_selected = selected;
    m_model->setSelected(m_selected);
    if (sameCode) {
        return;
    }
    const QString text = selected ? inventory::productionMaterialText(*selected, m_showStock) : QString();
    // Reached when the owner answers a dropped choice, from inside its callback, with another
    // material. An owner that merely echoes the empty selection has already returned above, as
    // onEdited resets m_selected first.
    if (m_editing) {
        // The edit that dropped the choice is still being handled by the field.
        const QPointer<ProductionMaterialSearch> held(this);
        QTimer::singleShot(0, this, [held, text] {
            if (held) {
                held->setTextQuietly(text);
            }
        });
        return;
    }
    setTextQuietly(text);
}

void ProductionMaterialSearch::setTextQuietly(const QString &text) {
    if (text.isEmpty()) {
        m_field->clear();
    } else {
        // Shown as a choice (the list closes), without telling the owner again.
        m_quiet = true;
        m_field->acceptChoice(text);
        m_quiet = false;
    }
}

void ProductionMaterialSearch::onEdited() {
    // With no material chosen this is ordinary typing, and the text must stay.
    if (!m_selected) {
        return;
    }
    // Editing the text of a chosen material drops the choice before anything
    // else, and the field starts again empty.
    m_editing = true;
    m_selected.reset();
    m_model->setSelected(std::nullopt);
    if (m_onChanged) {
        m_onChanged(std::nullopt);
    }
    // Covers only calls made during the callback; a later setSelected writes its text directly.
    m_editing = false;
    const QPointer<ProductionMaterialSearch> held(this);
    // After the field has handled the edit.
    QTimer::singleShot(0, this, [held] {
        // If the owner has set another material meanwhile, m_selected is filled again and its text
        // must not be wiped.
        if (held && !held->m_selected) {
            held->setTextQuietly(QString());
        }
    });
}

void ProductionMaterialSearch::clearChoice() {
    // The selection goes before the text, so an edit reported by the field's clear() would find
    // nothing to drop in onEdited. The owner is told even when the field held only typed text and
    // no choice.
    m_selected.reset();
    m_model->setSelected(std::nullopt);
    m_field->clear();
    if (m_onChanged) {
        m_onChanged(std::nullopt);
    }
}

}  // namespace qv

/*
 * Feeds a suggestion field from two sources: each query fills the list from the local index within
 * the same call, then schedules a debounced search whose answer replaces that list. A row picked
 * in the list and a material passed to selectItem() both go through settleOn(), which stores the
 * material. The handler on chosen reads it back for materialSelected, so it must be stored before
 * chosen is emitted. The index, search function and subtitle are swapped in place on the model,
 * and a new index shows from the next query on.
 */
#include "presentation/features/sales/widgets/material_live_typeahead.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/widgets/input/typeahead_options_model.h"

#include <QLineEdit>

namespace qv {

// The suggestions of the material field: the local catalogue's matches at
// once, then the service's answer to the same query, debounced. An answer is
// taken only while the field still asks what it asked: not an earlier query,
// nor one a choice already settled.
class MaterialCatalogueOptions final : public TypeaheadOptionsModel {
public:
    MaterialCatalogueOptions(std::function<QString()> fieldQuery, QObject *parent)
        : TypeaheadOptionsModel(parent),
          m_fieldQuery(std::move(fieldQuery)),
          m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)) {}
    // As a child object the search would be deleted only in the QObject base destructor, after the
    // members here are gone, so it is disposed while they still exist.
    ~MaterialCatalogueOptions() override { m_liveSearch->dispose(); }

    MaterialSearchIndex index;
    MaterialSearchFunction searchFunction;
    MaterialLiveTypeahead::SubtitleFunction subtitle;

    const QList<MaterialItem> &options() const { return m_options; }
    const MaterialItem &choice() const { return m_choice; }

    // A choice from outside the list: nothing on its way is offered any more.
    void settleOn(const MaterialItem &material) {
        m_liveSearch->dispose();
        m_choice = material;
    }

    void search(const QString &query) override {
        m_query = query;
        // The list is marked as loading even when local matches are found; only an accepted
        // answer, or clear(), lowers the flag.
        setOptions(index.suggestions(query), true);
        const QPointer<MaterialCatalogueOptions> self(this);
        m_liveSearch->schedule(
            searchFunction,
            [self, query](QList<MaterialItem> results) {
                // The second test drops the answer to an older search. The third covers text that
                // changed without a new search: after typing "cim" and choosing "Cimento", m_query
                // is still "cim" but the field reads "Cimento". The field's side is trimmed, so
                // the query must arrive trimmed too, or no answer would match.
                if (!self || self->m_query != query || self->m_fieldQuery() != query) {
                    return;
                }
                self->setOptions(std::move(results), false);
            },
            query);
    }

    void clear() override {
        m_query.clear();
        // Views are reset only if there is something to take away. With m_query emptied above, a
        // late answer to a non-empty query fails the comparison in search().
        if (!m_options.isEmpty() || m_loading) {
            setOptions({}, false);
        }
    }

    QString choose(int row) override {
        // The row must exist, since at() does no recovery from a bad index. The list itself stays
        // as it is after a choice.
        const MaterialItem chosen = m_options.at(row);
        settleOn(chosen);
        return chosen.displayLabel();
    }

    bool isLoading() const override { return m_loading; }

    QString statusText() const override {
        return m_loading ? QStringLiteral("Buscando materiais...") : QStringLiteral("Nenhum material encontrado");
    }

    int rowCount(const QModelIndex &parent = {}) const override {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : static_cast<int>(m_options.size());
    }

    QVariant data(const QModelIndex &at, int role) const override {
        if (!at.isValid() || at.row() >= m_options.size()) {
            return {};
        }
        const MaterialItem &item = m_options.at(at.row());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return item.displayLabel();
        }
        if (role == kSubtitleRole) {
            return subtitle ? subtitle(item) : QString();
        }
        return {};
    }

private:
    // Rows and loading flag change inside one reset, so a view that reacts to it never pairs new
    // rows with the old flag.
    void setOptions(QList<MaterialItem> options, bool loading) {
        beginResetModel();
        m_options = std::move(options);
        m_loading = loading;
        endResetModel();
    }

    std::function<QString()> m_fieldQuery;
    MaterialLiveSearch *m_liveSearch = nullptr;
    QList<MaterialItem> m_options;
    MaterialItem m_choice;
    QString m_query;
    bool m_loading = false;
};

MaterialLiveTypeahead::MaterialLiveTypeahead(QWidget *parent)
    : TypeaheadField({.enterTakesFirstOption = true,
                      .moveFocusOnSubmit = true,
                      .leavingTakesFirstOption = true,
                      .keepOpenAfterBlur = kKeepOpenAfterBlur,
                      .pickOnPress = false},
                     {.panelName = QStringLiteral("materialSuggestionsPanel"),
                      .panelStyleSheet = QStringLiteral("#materialSuggestionsPanel { background: palette(base); "
                                                        "border: 1px solid palette(mid); border-radius: 4px; }"),
                      .listName = {},
                      .raised = true,
                      .uniformRows = false},
                     parent) {
    lineEdit()->setObjectName(QStringLiteral("materialLiveTypeaheadField"));
    m_options = new MaterialCatalogueOptions([this] { return lineEdit()->text().trimmed(); }, this);
    setModel(m_options);
    connect(this, &TypeaheadField::chosen, this, [this] {
        // A copy, because a slot of materialSelected may select another material and so overwrite
        // the stored choice while the signal is still being delivered.
        const MaterialItem chosen = m_options->choice();
        Q_EMIT materialSelected(chosen);
    });
}

MaterialLiveTypeahead::~MaterialLiveTypeahead() = default;

void MaterialLiveTypeahead::setMaterials(const QList<MaterialItem> &materials) {
    // Runs on every change the bound controller reports, so an unchanged list must not rebuild the
    // index. Suggestions already listed are not recomputed.
    if (!m_options->index.isIndexOf(materials)) {
        m_options->index = MaterialSearchIndex(materials);
    }
}

void MaterialLiveTypeahead::bindCatalogue(SalesController *controller) {
    // Without this, the former controller's changes would still trigger updates here. If it was
    // destroyed, the pointer is null and Qt has already dropped the connection. Binding null only
    // stops following: the last catalogue stays searchable.
    if (m_boundController) {
        disconnect(m_boundController, nullptr, this, nullptr);
    }
    m_boundController = controller;
    if (!controller) {
        return;
    }
    setMaterials(controller->state().materials);
    connect(controller, &NotifierBase::changed, this, [this] {
        if (m_boundController) {
            setMaterials(m_boundController->state().materials);
        }
    });
}

const MaterialSearchIndex &MaterialLiveTypeahead::catalogueIndex() const { return m_options->index; }

void MaterialLiveTypeahead::setSearchFunction(MaterialSearchFunction search) {
    m_options->searchFunction = std::move(search);
}

void MaterialLiveTypeahead::setSubtitleFunction(SubtitleFunction subtitle) { m_options->subtitle = std::move(subtitle); }

const QList<MaterialItem> &MaterialLiveTypeahead::options() const { return m_options->options(); }

bool MaterialLiveTypeahead::isLoading() const { return m_options->isLoading(); }

void MaterialLiveTypeahead::selectItem(const MaterialItem &material) {
    // The argument may refer to the model's own data, as options() hands out references to it, so
    // it is copied before that state changes.
    const MaterialItem chosen = material;
    m_options->settleOn(chosen);
    acceptChoice(chosen.displayLabel());
}

}  // namespace qv

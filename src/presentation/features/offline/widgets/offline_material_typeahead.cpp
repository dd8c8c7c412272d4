/*
 * Suggests materials while the operator types and reports the one picked. The model keeps
 * positions into a search index instead of copies of the rows, so index and positions are always
 * replaced together inside a model reset. A pick is first stored in the model as the choice; the
 * field's chosen signal then reads it back and sends it on as selected.
 */
#include "presentation/features/offline/widgets/offline_material_typeahead.h"

#include "presentation/widgets/input/typeahead_options_model.h"

#include <memory>

namespace qv {

// The matches as the panel shows them: positions in the search index, each
// row's texts made only when the row is painted. A new list of materials
// answers the query again.
class OfflineMaterialOptions final : public TypeaheadOptionsModel {
public:
    // Starts with an empty index, so m_index is never null and searches work before any material
    // is set.
    explicit OfflineMaterialOptions(QObject *parent)
        : TypeaheadOptionsModel(parent), m_index(std::make_shared<const OfflineMaterialSearchIndex>()) {}

    OfflineMaterialTypeahead::SubtitleFunction subtitle;

    const OfflineMaterialSearchIndex &index() const { return *m_index; }
    const QList<qsizetype> &options() const { return m_options; }
    const OfflineMaterialRow &choice() const { return m_choice; }
    void setChoice(const OfflineMaterialRow &material) { m_choice = material; }

    // Runs the kept query again on the new list, so an open panel follows the change. With an
    // empty query nothing is listed.
    void setMaterials(QList<OfflineMaterialRow> materials) {
        beginResetModel();
        m_index = std::make_shared<const OfflineMaterialSearchIndex>(std::move(materials));
        // What was listed pointed into the old list.
        m_options = m_query.isEmpty() ? QList<qsizetype>{} : m_index->filter(m_query);
        endResetModel();
    }

    void search(const QString &query) override {
        beginResetModel();
        m_query = query;
        m_options = m_index->filter(query);
        endResetModel();
    }

    // Forgetting the query keeps a later setMaterials from listing matches again. The reset is
    // skipped when no rows are listed, and the last choice is kept.
    void clear() override {
        m_query.clear();
        if (!m_options.isEmpty()) {
            beginResetModel();
            m_options.clear();
            endResetModel();
        }
    }

    // The row must be one that is listed, as at() gives null for any other. The material is
    // copied, so the choice outlives a later change of the list.
    QString choose(int row) override {
        m_choice = *at(row);
        return m_choice.name;
    }

    // A flat list: rows exist only under the invalid root index.
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_options.size());
    }

    QVariant data(const QModelIndex &position, int role) const override {
        const OfflineMaterialRow *material = position.isValid() ? at(position.row()) : nullptr;
        if (material == nullptr) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return material->name;
        }
        if (role == kSubtitleRole) {
            return subtitle ? subtitle(*material) : QString();
        }
        return {};
    }

private:
    // Goes from a panel row to a material in two steps, each with its range check. With options 4
    // and 9, row 1 is the material at position 9; row 2 gives null.
    const OfflineMaterialRow *at(int row) const {
        if (row < 0 || row >= m_options.size()) {
            return nullptr;
        }
        const qsizetype position = m_options.at(row);
        return position >= 0 && position < m_index->size() ? &m_index->at(position) : nullptr;
    }

    // Never changed in place: a new list of materials brings a whole new index.
    std::shared_ptr<const OfflineMaterialSearchIndex> m_index;
    QList<qsizetype> m_options;
    QString m_query;
    OfflineMaterialRow m_choice;
};

OfflineMaterialTypeahead::OfflineMaterialTypeahead(QWidget *parent)
    : TypeaheadField({.enterTakesFirstOption = false,
                      .moveFocusOnSubmit = false,
                      .leavingTakesFirstOption = false,
                      .keepOpenAfterBlur = kKeepOpenAfterBlur,
                      .pickOnPress = true},
                     // No drop shadow: its blur would be paid on every
                     // keystroke that repaints the list.
                     {.panelName = QStringLiteral("offlineMaterialSuggestions"),
                      .panelStyleSheet = QStringLiteral("#offlineMaterialSuggestions { background: palette(base); "
                                                        "border: 1px solid rgba(255, 255, 255, 60); border-radius: 4px; }"),
                      .listName = QStringLiteral("offlineMaterialOptions"),
                      .raised = false,
                      .uniformRows = true},
                     parent) {
    setObjectName(QStringLiteral("offlineMaterialTypeahead"));
    lineEdit()->setObjectName(QStringLiteral("offlineMaterialField"));
    setPanelHeightLimit(kDefaultFallbackPanelHeight);
    // A child of the field, so Qt deletes it together with the field.
    m_options = new OfflineMaterialOptions(this);
    setModel(m_options);
    // Reached from a pick in the panel and from selectItem. The choice is copied first, so a
    // receiver that causes another choice does not change the material being reported.
    connect(this, &TypeaheadField::chosen, this, [this] {
        const OfflineMaterialRow chosen = m_options->choice();
        Q_EMIT selected(chosen);
    });
}

OfflineMaterialTypeahead::~OfflineMaterialTypeahead() = default;

void OfflineMaterialTypeahead::setMaterials(QList<OfflineMaterialRow> materials) {
    m_options->setMaterials(std::move(materials));
}

const OfflineMaterialSearchIndex &OfflineMaterialTypeahead::index() const { return m_options->index(); }

void OfflineMaterialTypeahead::setSubtitleFunction(SubtitleFunction subtitle) {
    m_options->subtitle = std::move(subtitle);
}

const QList<qsizetype> &OfflineMaterialTypeahead::options() const { return m_options->options(); }

// Copies the listed rows in panel order. The positions fit the index because both change together
// in setMaterials.
QList<OfflineMaterialRow> OfflineMaterialTypeahead::optionRows() const {
    QList<OfflineMaterialRow> rows;
    rows.reserve(m_options->options().size());
    for (const qsizetype position : m_options->options()) {
        rows.append(index().at(position));
    }
    return rows;
}

void OfflineMaterialTypeahead::selectItem(const OfflineMaterialRow &material) {
    // Copied because the argument may refer to a row in the index or to the stored choice, which
    // can be replaced while this runs.
    const OfflineMaterialRow chosen = material;
    // Must come before acceptChoice, since the handler of chosen reads the material from the
    // model.
    m_options->setChoice(chosen);
    acceptChoice(chosen.name);
}

}  // namespace qv

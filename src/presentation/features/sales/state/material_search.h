#pragma once

#include "domain/entities/material_item.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

// The catalogue of the operation window prepared for searching: the lower-cased
// code, name and label of every active material are made once, when the
// catalogue is loaded, so a keystroke only compares texts. Catalogue order is
// the tie-break of every search.
class MaterialSearchIndex {
public:
    MaterialSearchIndex() = default;
    explicit MaterialSearchIndex(QList<MaterialItem> catalogue);

    const QList<MaterialItem> &materials() const { return m_materials; }
    // Whether this index was made from that very list (the same shared data),
    // so a state change that kept the catalogue does not prepare it again.
    bool isIndexOf(const QList<MaterialItem> &catalogue) const;

    // The first `limit` active materials whose lower-cased name or code holds
    // the lower-cased query, in catalogue order. The query is taken as given;
    // an empty one gives nothing.
    QList<MaterialItem> suggestions(const QString &query, int limit = kSuggestionLimit) const;

    // The active material a typed text means: the text trimmed and lower-cased
    // equal to a code, else to a label ("code - name"), else to a name; else,
    // among the materials whose name or code holds it, the first whose name or
    // code starts with it, or the first of them. None for an empty text or
    // when nothing holds it.
    std::optional<MaterialItem> find(const QString &text) const;

    static constexpr int kSuggestionLimit = 20;

private:
    struct Entry {
        qsizetype position = 0;  // in m_materials
        QString code;            // lower-cased as stored
        QString name;
        QString label;
    };

    QList<MaterialItem> m_materials;
    std::vector<Entry> m_active;
};

// The same resolution over a catalogue prepared for this one call.
std::optional<MaterialItem> findMaterialByInput(const QList<MaterialItem> &catalogue, const QString &text);

}  // namespace qv

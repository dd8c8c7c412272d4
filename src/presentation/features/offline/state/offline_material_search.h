#pragma once

#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

// The device's materials prepared for the offline purchase's material field:
// every name and code is lower-cased once, when the list is loaded, so a
// keystroke only compares texts. List order decides between matches.
class OfflineMaterialSearchIndex {
public:
    OfflineMaterialSearchIndex() = default;
    explicit OfflineMaterialSearchIndex(QList<OfflineMaterialRow> materials);

    const QList<OfflineMaterialRow> &materials() const { return m_materials; }
    qsizetype size() const { return m_materials.size(); }
    const OfflineMaterialRow &at(qsizetype position) const { return m_materials.at(position); }

    // The positions, in list order, of every material whose lower-cased name
    // or code holds the text trimmed and lower-cased; none for a blank text.
    // There is no limit on the number of matches.
    QList<qsizetype> filter(const QString &text) const;

    // The material a typed text means: the first whose name or code equals the
    // trimmed, lower-cased text, else the first whose name holds it; none for
    // a blank text or when nothing matches.
    std::optional<qsizetype> resolve(const QString &text) const;

private:
    struct Entry {
        QString name;
        QString code;
    };

    QList<OfflineMaterialRow> m_materials;
    std::vector<Entry> m_entries;
};

}  // namespace qv

#pragma once

#include "offline/storage/offline_database_models.h"
#include "presentation/features/offline/state/offline_material_search.h"
#include "presentation/widgets/input/typeahead_field.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

namespace qv {

class OfflineMaterialOptions;

// The material field of the offline purchase form: the operator types a name
// or a code and every material of the device's list whose name or code holds
// the text floats in a panel under the field, in list order, on every
// keystroke. Pressing a row picks it; from the keyboard Enter hands the text
// to the form (submitted), which picks the first match. After the field lost
// the focus the panel stays up for 400 ms, so a press on it still counts.
class OfflineMaterialTypeahead : public TypeaheadField {
    Q_OBJECT
public:
    using SubtitleFunction = std::function<QString(const OfflineMaterialRow &material)>;

    static constexpr std::chrono::milliseconds kKeepOpenAfterBlur{400};

    explicit OfflineMaterialTypeahead(QWidget *parent = nullptr);
    ~OfflineMaterialTypeahead() override;

    void setMaterials(QList<OfflineMaterialRow> materials);
    const OfflineMaterialSearchIndex &index() const;
    // A second text under each row (up to two lines); empty shows none.
    void setSubtitleFunction(SubtitleFunction subtitle);
    // The most the panel may be high; it is that high while it shows, unless
    // the window's bottom comes first.
    void setMaxOverlayHeight(int height) { setPanelHeightLimit(height); }
    int maxOverlayHeight() const { return panelHeightLimit().value_or(kDefaultFallbackPanelHeight); }

    // What the panel lists now: positions in the index.
    const QList<qsizetype> &options() const;
    QList<OfflineMaterialRow> optionRows() const;

    // Puts the material's name into the field, closes the panel and tells the
    // form (selected).
    void selectItem(const OfflineMaterialRow &material);

Q_SIGNALS:
    void selected(const qv::OfflineMaterialRow &material);

private:
    OfflineMaterialOptions *m_options = nullptr;
};

}  // namespace qv

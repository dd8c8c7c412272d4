#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/widgets/input/typeahead_field.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <functional>

namespace qv {

class MaterialCatalogueOptions;
class SalesController;

// The material field of a line form: the operator types a code or a name and a
// list of suggestions floats under the field, the local catalogue's matches at
// once and the service's answer shortly after. Enter takes the first
// suggestion (or hands the text to the form when there is none) and moves on
// to the next field; leaving for another text field with suggestions listed
// takes the first of them; leaving any other way keeps the list for half a
// second, so a click on it still counts.
class MaterialLiveTypeahead : public TypeaheadField {
    Q_OBJECT
public:
    using SubtitleFunction = std::function<QString(const MaterialItem &material)>;

    static constexpr std::chrono::milliseconds kKeepOpenAfterBlur{500};

    // The list height the purchase, sale and partner forms use before their
    // field is laid out: 35 % of the window's height, at least 240.
    static int lineFormFallbackPanelHeight(int windowHeight) {
        return std::max(kDefaultFallbackPanelHeight, windowHeight * 35 / 100);
    }

    explicit MaterialLiveTypeahead(QWidget *parent = nullptr);
    ~MaterialLiveTypeahead() override;

    // The local catalogue of the immediate suggestions, prepared once per
    // catalogue: setting the same list again costs nothing.
    void setMaterials(const QList<MaterialItem> &materials);
    // Follows the operation's catalogue (SalesState.materials) from now on.
    void bindCatalogue(SalesController *controller);
    const MaterialSearchIndex &catalogueIndex() const;

    void setSearchFunction(MaterialSearchFunction search);
    // A second line under each suggestion; an empty text shows none.
    void setSubtitleFunction(SubtitleFunction subtitle);

    // What the list shows now.
    const QList<MaterialItem> &options() const;
    bool isLoading() const;

    void selectItem(const MaterialItem &material);

Q_SIGNALS:
    void materialSelected(const MaterialItem &material);

private:
    MaterialCatalogueOptions *m_options = nullptr;
    QPointer<SalesController> m_boundController;
};

}  // namespace qv

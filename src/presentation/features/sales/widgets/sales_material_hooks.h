#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/state/material_search.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

class SalesController;

// What the operation window does with the material field of its active line
// form: the form registers how a material is put into its field, reports its
// edits and focus changes, and asks the window to confirm a typed text against
// the operation's catalogue when the field is submitted with no suggestion.
// One window, one active form at a time; the window holds no field itself.
class SalesMaterialHooks : public QObject {
    Q_OBJECT
public:
    using Setter = std::function<void(const MaterialItem &material)>;

    explicit SalesMaterialHooks(SalesController *controller, QObject *parent = nullptr);

    // The form's setter becomes the registered one; a later registration
    // replaces it. The registration ends with the owner.
    void registerMaterialSetter(QObject *owner, Setter setter);
    // Ends the registration only when this owner made the current one, so a
    // form closed after its successor registered leaves the successor's.
    void unregisterMaterialSetter(QObject *owner);
    bool hasMaterialSetter() const { return static_cast<bool>(m_setter); }

    void handleMaterialInput(const QString &text);
    // A focus change of the form's material field. Losing the focus confirms
    // nothing here: the field's own list takes its first suggestion when the
    // operator moves on to another text field, and a material the operator
    // already chose is never replaced by an earlier query's match.
    void handleMaterialFocusChanged(bool hasFocus);

    // Applies the first active catalogue material matching the typed text
    // (trimmed; without one, the window's last confirmed query). False, and
    // nothing changed, when nothing matches.
    bool confirmHighlightedMaterialSuggestion(std::optional<QString> typed = std::nullopt);
    // Hands the material to the registered setter.
    void selectMaterialSuggestion(const MaterialItem &material);

    // The last non-empty query a confirmation applied.
    const QString &queryText() const { return m_queryText; }
    // The operation's catalogue prepared for searching, made again only when
    // the catalogue changed.
    const MaterialSearchIndex &catalogueIndex();

private:
    QPointer<SalesController> m_controller;
    MaterialSearchIndex m_index;
    Setter m_setter;
    const QObject *m_setterOwner = nullptr;  // only compared, never used
    QMetaObject::Connection m_ownerGone;
    QString m_queryText;
};

}  // namespace qv

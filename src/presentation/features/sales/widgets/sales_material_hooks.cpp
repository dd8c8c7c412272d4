/*
 * Passes a catalogue material to whichever form registered its setter last. A confirmation looks
 * the query up in a cached index of the controller's materials and gives the first candidate to
 * that setter. Reported edits and focus changes are only logged and change no state.
 */
#include "presentation/features/sales/widgets/sales_material_hooks.h"

#include "core/logging/logger.h"
#include "presentation/features/sales/controller/sales_controller.h"

namespace qv {

namespace {
void debugLine(const QString &text) { debugPrint(QStringLiteral("TopSuggestions: ") + text); }
}  // namespace

SalesMaterialHooks::SalesMaterialHooks(SalesController *controller, QObject *parent)
    : QObject(parent), m_controller(controller) {}

void SalesMaterialHooks::registerMaterialSetter(QObject *owner, Setter setter) {
    // Cuts the link to the previous owner first; otherwise one owner registering twice would leave
    // two connections behind.
    disconnect(m_ownerGone);
    m_setter = std::move(setter);
    m_setterOwner = owner;
    // A null owner gets no automatic end: its setter stays until it is replaced or unregistered
    // with null.
    if (owner != nullptr) {
        m_ownerGone = connect(owner, &QObject::destroyed, this, [this, owner] { unregisterMaterialSetter(owner); });
    }
    debugLine(QStringLiteral("registered material setter"));
}

void SalesMaterialHooks::unregisterMaterialSetter(QObject *owner) {
    // Compared by address: the owner may be in its destruction already.
    if (!m_setter || m_setterOwner != owner) {
        return;
    }
    disconnect(m_ownerGone);
    m_setter = {};
    m_setterOwner = nullptr;
    debugLine(QStringLiteral("unregistered material setter"));
}

void SalesMaterialHooks::handleMaterialInput(const QString &text) {
    debugLine(QStringLiteral("input -> \"%1\"").arg(text));
}

void SalesMaterialHooks::handleMaterialFocusChanged(bool hasFocus) {
    debugLine(QStringLiteral("focus changed -> ") + (hasFocus ? QStringLiteral("true") : QStringLiteral("false")));
}

const MaterialSearchIndex &SalesMaterialHooks::catalogueIndex() {
    static const QList<MaterialItem> none;
    const QList<MaterialItem> &catalogue = m_controller ? m_controller->state().materials : none;
    if (!m_index.isIndexOf(catalogue)) {
        m_index = MaterialSearchIndex(catalogue);
    }
    return m_index;
}

bool SalesMaterialHooks::confirmHighlightedMaterialSuggestion(std::optional<QString> typed) {
    QString query = typed.value_or(QString()).trimmed();
    // Text of spaces only counts as no text, so the remembered query is used.
    if (query.isEmpty()) {
        query = m_queryText.trimmed();
    }
    const QList<MaterialItem> candidates = catalogueIndex().suggestions(query);
    if (candidates.isEmpty()) {
        debugLine(QStringLiteral("confirm falhou (\"%1\")").arg(query));
        return false;
    }
    // Reached only after a match: with "cobre" remembered, an unmatched "xyz" returns above and
    // "cobre" stays.
    if (!query.isEmpty() && query != m_queryText) {
        m_queryText = query;
    }
    const MaterialItem chosen = candidates.first();
    debugLine(QStringLiteral("confirm destaque idx=0 material=\"%1\" query=\"%2\"").arg(chosen.name, query));
    selectMaterialSuggestion(chosen);
    return true;
}

void SalesMaterialHooks::selectMaterialSuggestion(const MaterialItem &material) {
    if (!m_setter) {
        debugLine(QStringLiteral("setter ausente ao selecionar ") + material.name);
        return;
    }
    // The copy keeps the callable alive if the call itself registers another setter or ends this
    // registration.
    const Setter setter = m_setter;
    setter(material);
}

}  // namespace qv

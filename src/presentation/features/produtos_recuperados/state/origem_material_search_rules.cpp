/*
 * Turns a material's fields into what the search field displays, trimming code and id first so
 * that blanks count as absent.
 */
#include "presentation/features/produtos_recuperados/state/origem_material_search_rules.h"

namespace qv {

QString origemMaterialLabel(const MaterialItem &material) {
    const QString code = material.code.trimmed();
    if (code.isEmpty()) {
        return material.name;
    }
    return code + QStringLiteral(" — ") + material.name;
}

QString origemMaterialCodeLine(const MaterialItem &material) {
    const QString code = material.code.trimmed();
    return code.isEmpty() ? QString() : OrigemMaterialSearchTexts::kCodePrefix + code;
}

std::optional<qint64> origemMaterialChoosableId(const MaterialItem &material) {
    bool ok = false;
    const qint64 id = material.id.trimmed().toLongLong(&ok);
    // A blank id fails the conversion; "0" and "-3" convert but are refused here.
    if (!ok || id <= 0) {
        return std::nullopt;
    }
    return id;
}

}  // namespace qv

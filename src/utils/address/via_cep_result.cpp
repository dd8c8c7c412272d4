/*
 * Builds the one-line form of an address without gaps for empty fields: "Curitiba", "PR" and
 * "80010000" give "Curitiba, PR, CEP 80010000".
 */
#include "utils/address/via_cep_result.h"

#include <QStringList>

namespace qv {

QString ViaCepResult::displayLine() const {
    QStringList parts;
    for (const QString *value : {&street, &district, &city, &uf}) {
        if (!value->isEmpty()) {
            parts.append(*value);
        }
    }
    if (!cep.isEmpty()) {
        parts.append(QStringLiteral("CEP ") + cep);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace qv

#include "domain/entities/perfil_detalhe.h"

#include "core/utils/json_values.h"

#include <QJsonArray>

namespace qv {

PerfilDetalhe PerfilDetalhe::fromJson(const QJsonObject &json) {
    PerfilDetalhe perfil;
    fill(perfil, json);
    const QJsonValue codes = json.value(QStringLiteral("permissoes"));
    if (codes.isArray()) {
        // Repeats are kept as the service sent them; blanks and nulls are not codes.
        for (const QJsonValue &code : codes.toArray()) {
            const QString text = jsonTextForm(code).trimmed();
            if (!text.isEmpty()) {
                perfil.permissoes.append(text);
            }
        }
    }
    return perfil;
}

}  // namespace qv

/*
 * Reads the recipient and the badge by trying keys in a fixed order: the recipient search passes
 * over blank texts, while the badge search ends at the first key present, even when its text trims
 * to nothing.
 */
#include "presentation/features/supplies/state/supplies_retirada_rules.h"

#include "core/utils/json_values.h"

namespace qv {

QString destinatarioRetirada(const QJsonObject &retirada) {
    for (const char *key : {"funcionario_nome", "usuario_login"}) {
        const QString text = jsonTextForm(retirada.value(QLatin1String(key))).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

QString crachaRetirada(const QJsonObject &retirada) {
    for (const char *key : {"matricula_ponto", "funcionario_matricula", "cracha"}) {
        const QJsonValue value = retirada.value(QLatin1String(key));
        if (jsonIsPresent(value)) {
            return jsonTextForm(value).trimmed();
        }
    }
    return {};
}

}  // namespace qv

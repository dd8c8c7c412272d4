/*
 * Reads the optional order number for a mock emission and words its answer, both as a result card
 * and as history entries. An absent status is written as "null", while an absent key, protocol or
 * order number is written as a dash.
 */
#include "presentation/features/fiscal/state/fiscal_mock_emissao_rules.h"

#include "core/utils/json_values.h"

namespace qv {

namespace {

// A value as text, "null" when absent (the service's status as it says it).
QString mockOrNullWord(const QJsonValue &value) {
    return jsonIsPresent(value) ? jsonText(value) : QStringLiteral("null");
}

QString mockOrDash(const QJsonValue &value) {
    return jsonIsPresent(value) ? jsonText(value) : QStringLiteral("—");
}

}  // namespace

// Blank text and unreadable text give the same empty result; a caller that must tell them apart
// has to look at the text itself.
std::optional<qint64> fiscalMockNumeroPedido(const QString &text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QStringList> fiscalMockResultLines(const std::optional<QJsonObject> &answer) {
    if (!answer) {
        return std::nullopt;
    }
    const QJsonValue documento = answer->value(QLatin1String("documento"));
    // An answer whose "documento" is missing, null or not an object gives no card at all, rather
    // than a card of placeholders.
    if (!documento.isObject()) {
        return std::nullopt;
    }
    const QJsonObject doc = documento.toObject();
    // The list has four entries whatever the document holds, the last being the reason without a
    // label, so positions are stable.
    return QStringList{QStringLiteral("Resultado: ") + mockOrNullWord(doc.value(QLatin1String("status"))),
                       QStringLiteral("Chave: ") + mockOrDash(doc.value(QLatin1String("chave_acesso"))),
                       QStringLiteral("Protocolo: ") + mockOrDash(doc.value(QLatin1String("protocolo"))),
                       jsonText(doc.value(QLatin1String("x_motivo")))};
}

QString fiscalMockHistoryTitle(const QJsonObject &doc) {
    return mockOrNullWord(doc.value(QLatin1String("status"))) + QStringLiteral(" · pedido ") +
           mockOrDash(doc.value(QLatin1String("numero_pedido")));
}

QString fiscalMockHistorySubtitle(const QJsonObject &doc) {
    // The order is the preference: the reason is used only when the document has no access key.
    for (const char *key : {"chave_acesso", "x_motivo"}) {
        const QJsonValue value = doc.value(QLatin1String(key));
        if (jsonIsPresent(value)) {
            return jsonText(value);
        }
    }
    return {};
}

}  // namespace qv

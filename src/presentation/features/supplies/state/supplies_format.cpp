/*
 * Writes the labels, money, quantities and units the supplies tabs share, and decides whether an
 * expense record is recurring by trying its flag, its series id and its note in turn.
 */
#include "presentation/features/supplies/state/supplies_format.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QRegularExpression>


namespace qv {

QStringList suppliesTabLabels(bool compact) {
    if (compact) {
        return {QStringLiteral("Despesas"), QStringLiteral("Estoque"), QStringLiteral("Retiradas")};
    }
    return {QStringLiteral("Despesas"), QStringLiteral("Itens em estoque"), QStringLiteral("Histórico de Retiradas")};
}

// An amount moneyCents cannot convert is written as zero.
QString formatSuppliesMoeda(double valor) { return moneyText(moneyCents(valor).value_or(0)); }

QString formatSuppliesQuantidade(double quantidade) {
    return quantityText(quantidade, 2, QuantityDecimals::wholeOrFixed);
}

QString rotuloUnidadeSuprimentos(const QString &unidade) {
    static const QRegularExpression onlyNumber(QStringLiteral("^\\d+([.,]\\d+)?$"));
    const QString trimmed = unidade.trimmed();
    // The pattern is anchored at both ends, so " 2,5 " gives "un" while "10kg" is kept and becomes
    // "10KG".
    if (trimmed.isEmpty() || onlyNumber.match(trimmed).hasMatch()) {
        return QStringLiteral("un");
    }
    return trimmed.toUpper();
}

bool despesaRecorrente(const QJsonObject &despesa) {
    const QJsonValue recorrente = despesa.value(QLatin1String("recorrente"));
    // Only a positive flag decides here: with `recorrente` false the series id or the note can
    // still make the expense recurring.
    if (recorrente.isBool() && recorrente.toBool()) {
        return true;
    }
    if (recorrente.isDouble() && recorrente.toDouble() == 1.0) {
        return true;
    }
    if (recorrente.isString()) {
        const QString text = recorrente.toString();
        // The texts are compared exactly, so "TRUE" or " 1 " does not count.
        if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t")) {
            return true;
        }
    }
    QJsonValue serie = despesa.value(QLatin1String("recorrente_id"));
    // The second key is read only when the first is missing or null; a blank `recorrente_id` is
    // present and leads straight to the note.
    if (!jsonIsPresent(serie)) {
        serie = despesa.value(QLatin1String("recorrenteId"));
    }
    if (jsonIsPresent(serie) && !jsonTextForm(serie).trimmed().isEmpty()) {
        return true;
    }
    const QJsonValue observacao = despesa.value(QLatin1String("observacao"));
    return jsonIsPresent(observacao) &&
           jsonTextForm(observacao).contains(QLatin1String("recorrente"), Qt::CaseInsensitive);
}

}  // namespace qv

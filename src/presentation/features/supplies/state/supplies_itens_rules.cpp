/*
 * Sums stock movements per item, picks the icon of a category, and checks a withdrawal before
 * building the fields that describe it. In validarRetirada the typed quantity is read first, then
 * the employee and the balance are tested, and only an accepted withdrawal gets its fields. Those
 * fields are an ordered list, which objetoDeCampos turns into a JSON object.
 */
#include "presentation/features/supplies/state/supplies_itens_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "presentation/features/supplies/state/embalagens_logistica_catalog.h"

#include <QJsonValue>

#include <cmath>

namespace qv {

namespace {

const QLatin1StringView kItemId("item_id");
const QLatin1StringView kTipo("tipo");
const QLatin1StringView kQuantidade("quantidade");

enum class TipoMovimento { outro, entrada, saida };

// `tipo` in upper case is "ENTRADA" or "SAIDA". The case-blind comparison
// spares the copy of the usual spellings; toUpper settles the rare ones it
// does not fold alike (a dotless ı, say).
TipoMovimento tipoMovimento(const QJsonValue &value) {
    if (!value.isString()) {
        return TipoMovimento::outro;
    }
    const QString tipo = value.toString();
    // The length is tested first, so a text of neither 5 nor 7 characters is `outro` without a
    // comparison. Nothing is trimmed: "SAIDA " has 6 and is not an exit.
    if (tipo.size() == 5) {
        if (tipo.compare(QLatin1StringView("SAIDA"), Qt::CaseInsensitive) == 0 || tipo.toUpper() == u"SAIDA") {
            return TipoMovimento::saida;
        }
    } else if (tipo.size() == 7) {
        if (tipo.compare(QLatin1StringView("ENTRADA"), Qt::CaseInsensitive) == 0 || tipo.toUpper() == u"ENTRADA") {
            return TipoMovimento::entrada;
        }
    }
    return TipoMovimento::outro;
}

double quantidadeMovimento(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!jsonIsPresent(value)) {
        return 0;
    }
    // Anything present that is not a number is read through its text form, so a quantity sent as
    // text still counts.
    return parseServiceDecimal(QJsonValue(jsonTextForm(value)));
}

}  // namespace

std::optional<qint64> idInteiroSuprimentos(const QJsonValue &value) {
    // Stricter than the id reading of the expenses: a text such as "7" gives none.
    if (!value.isDouble() || !jsonIsIntegerNumber(value)) {
        return std::nullopt;
    }
    return jsonInteger(value);
}

QHash<qint64, ItemStockResumo> resumoEstoquePorItem(const QList<QJsonObject> &movimentos) {
    QHash<qint64, ItemStockResumo> resumo;
    for (const QJsonObject &movimento : movimentos) {
        const QJsonValue idValue = movimento.value(kItemId);
        if (!idValue.isDouble()) {
            continue;
        }
        const double idReal = idValue.toDouble();
        const std::optional<qint64> id = truncatedInteger(idReal);
        // Comparing back with the original rejects fractions: 7.0 truncates to 7 and passes, 7.5
        // truncates to 7 and is skipped.
        if (!id || double(*id) != idReal) {
            continue;
        }
        // The entry is created before the type is known, so an item whose movements are all of
        // another type still appears in the result.
        ItemStockResumo &item = resumo[*id];
        switch (tipoMovimento(movimento.value(kTipo))) {
            case TipoMovimento::entrada:
                item.entradas += quantidadeMovimento(movimento.value(kQuantidade));
                break;
            case TipoMovimento::saida:
                item.saidas += quantidadeMovimento(movimento.value(kQuantidade));
                break;
            case TipoMovimento::outro:
                break;
        }
    }
    return resumo;
}

bool itemControlaEstoque(const QJsonObject &item) {
    const QJsonValue value = item.value(QLatin1StringView("controla_estoque"));
    if (value.isBool()) {
        return value.toBool();
    }
    // A missing value, a null or a text, even "1" or "true", means the item is not
    // stock-controlled.
    return value.isDouble() && value.toDouble() == 1.0;
}

QString iconeCategoriaSuprimento(const QString &nomeCategoria) {
    // The parts below are in lower case, so the name is lowered once. The first match wins and the
    // order counts: "Embalagens de papel" gets the packaging icon because that test comes before
    // "papel".
    const QString nome = nomeCategoria.toLower();
    const auto has = [&nome](const char16_t *part) { return nome.contains(QStringView(part)); };
    if (isCategoriaEmbalagensLogistica(nome) || has(u"embalag") || has(u"palete") || has(u"pallet")) {
        return QStringLiteral("inventory_2");
    }
    if (has(u"epi")) {
        return QStringLiteral("shield");
    }
    if (has(u"combust")) {
        return QStringLiteral("local_gas_station");
    }
    if (has(u"papel") || has(u"escrit")) {
        return QStringLiteral("receipt_long");
    }
    // The search does not ignore accents, so both spellings are listed.
    if (has(u"água") || has(u"agua")) {
        return QStringLiteral("water");
    }
    if (has(u"luz") || has(u"energia")) {
        return QStringLiteral("electrical_services");
    }
    if (has(u"internet") || has(u"conect") || has(u"wifi")) {
        return QStringLiteral("wifi");
    }
    return QStringLiteral("category");
}

std::optional<double> lerQuantidadeRetirada(const QString &texto) { return readQuantity(texto, 3).value(); }

QString saldoAtualTexto(double saldo) {
    // The balance keeps the withdrawal's three decimals; two are always shown.
    const qint64 milesimos = std::isfinite(saldo) ? std::llround(saldo * 1000.0) : 0;
    return unitsDecimalText(milesimos, 3, true, 2);
}

QString origemRetirada(const QString &tipo) {
    if (tipo == QLatin1StringView(kRetiradaEpi)) {
        return QStringLiteral("EPI_FUNCIONARIO");
    }
    if (tipo == QLatin1StringView(kRetiradaAjuste)) {
        return QStringLiteral("AJUSTE");
    }
    // Any type other than the two above, an unknown one included, counts as consumption.
    return QStringLiteral("CONSUMO");
}

// The checks run in a fixed order and the first failure returns with `corpo` still unfilled, so
// `recusa` has to be looked at before the fields are used.
RetiradaValidada validarRetirada(const RetiradaEscolhas &escolhas) {
    RetiradaValidada out;
    const double quantidade = lerQuantidadeRetirada(escolhas.quantidadeTexto).value_or(0);
    // An unreadable text has become 0 by now, so it is refused together with a typed zero; the
    // negated form would catch a NaN too.
    if (!(quantidade > 0)) {
        out.recusa = RetiradaRecusada{};
        return out;
    }
    const bool epi = escolhas.tipo == QLatin1StringView(kRetiradaEpi);
    if (epi && !escolhas.codigoFuncionario) {
        out.recusa = RetiradaRecusada{SuppliesItensTexts::selecioneFuncionario};
        return out;
    }
    // An adjustment may exceed the balance. For the other types, taking exactly the balance
    // passes: with 5 in stock, 5 is accepted and 5.001 refused.
    if (escolhas.tipo != QLatin1StringView(kRetiradaAjuste) && quantidade > escolhas.saldoAtual) {
        out.recusa =
            RetiradaRecusada{SuppliesItensTexts::saldoInsuficiente + saldoAtualTexto(escolhas.saldoAtual)};
        return out;
    }
    OrderedJsonFields &corpo = out.corpo;
    corpo.append({QStringLiteral("item_id"), QJsonValue(escolhas.itemId)});
    if (escolhas.variacaoId) {
        corpo.append({QStringLiteral("variacao_id"), QJsonValue(*escolhas.variacaoId)});
    }
    corpo.append({QStringLiteral("tipo"), QStringLiteral("SAIDA")});
    corpo.append({QStringLiteral("quantidade"), quantidade});
    corpo.append({QStringLiteral("origem"), origemRetirada(escolhas.tipo)});
    // The code is sent whenever one was chosen, whatever the type; it is required only for the
    // equipment withdrawal.
    if (escolhas.codigoFuncionario) {
        corpo.append({QStringLiteral("codigo_funcionario"), QJsonValue(*escolhas.codigoFuncionario)});
    }
    const QString login = escolhas.usuarioLogin.trimmed();
    corpo.append({QStringLiteral("usuario_login"), login.isEmpty() ? QStringLiteral("unknown") : login});
    const QString observacao = escolhas.observacao.trimmed();
    if (!observacao.isEmpty()) {
        corpo.append({QStringLiteral("observacao"), observacao});
    }
    return out;
}

QJsonObject objetoDeCampos(const OrderedJsonFields &campos) {
    QJsonObject out;
    for (const auto &campo : campos) {
        // QJsonObject keeps its keys sorted, so the order of the list is lost here, and a repeated
        // key would keep its last value.
        out.insert(campo.first, campo.second);
    }
    return out;
}

}  // namespace qv

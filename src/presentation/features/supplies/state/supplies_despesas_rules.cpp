/*
 * Computes the calendar periods of the expenses tab and turns the expense records, read as JSON,
 * into the texts it shows. Most of the rules meet in exibicaoDespesa, which takes the amount,
 * category, title and recurrence of one record from the smaller functions and then joins them into
 * the subtitle, the details and the item lines. Amounts are rounded to whole centavos as soon as
 * they are read and go back to reais only to be formatted. The current time comes in as `agora`,
 * so the periods depend on the arguments alone.
 */
#include "presentation/features/supplies/state/supplies_despesas_rules.h"

#include "core/utils/json_values.h"
#include "presentation/features/supplies/state/supplies_format.h"
#include "utils/despesa_icone.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qv {

namespace {

// The bullet is searched for in the stored note, so changing it changes how titles are cut; the
// other two only join parts for display.
const QString kBullet = QStringLiteral(" • ");
const QString kMiddleDot = QStringLiteral(" · ");
const QString kEmDash = QStringLiteral(" — ");

// A real amount in reais as centavos; none when it is not finite or too
// large to hold.
std::optional<qint64> reaisParaCentavos(double reais) {
    // Rounds instead of truncating because a decimal amount is rarely exact in binary: 0.29 * 100
    // is slightly under 29, and a plain cast would give 28.
    const double centavos = std::round(reais * 100.0);
    // NaN compares false with everything, so the finite test is needed beside the limit. The limit
    // stays under 2^53, where a double still holds every whole number, and keeps the cast to
    // qint64 defined.
    if (!std::isfinite(centavos) || std::fabs(centavos) > 9.0e15) {
        return std::nullopt;
    }
    return static_cast<qint64>(centavos);
}

double centavosParaReais(qint64 centavos) { return static_cast<double>(centavos) / 100.0; }

// The text before `separador` when it stands after the first character,
// trimmed; the whole text otherwise.
QString antesDe(const QString &texto, const QString &separador) {
    // A separator at position 0 leaves the text whole instead of emptying it. Text that is not cut
    // comes back untrimmed.
    const qsizetype at = texto.indexOf(separador);
    return at > 0 ? texto.left(at).trimmed() : texto;
}

// An integer as the service writes one: a JSON number without fraction, or a
// text of one.
std::optional<qint64> inteiroOuTexto(const QJsonValue &value) {
    // Both sides of the category match go through here, so an id sent as 7 in one record and "7"
    // in the other can still meet.
    if (value.isDouble()) {
        return jsonIsIntegerNumber(value) ? jsonInteger(value) : std::nullopt;
    }
    if (value.isString()) {
        return jsonIdFromText(value);
    }
    return std::nullopt;
}

}  // namespace

SuppliesDespesasPeriodo periodoInicialDespesas(const QDateTime &agora) {
    return periodoPresetDespesas(SuppliesDespesasPreset::mes, agora);
}

SuppliesDespesasPeriodo periodoPresetDespesas(SuppliesDespesasPreset preset, const QDateTime &agora) {
    const QDate hoje = agora.date();
    switch (preset) {
        case SuppliesDespesasPreset::hoje:
            return {hoje, hoje};
        case SuppliesDespesasPreset::semana:
            // Steps back by elapsed seconds, then takes the date: 10 March 15:00 gives 4 March,
            // which with both ends included makes seven days.
            return {agora.addSecs(-6LL * 24 * 60 * 60).date(), hoje};
        // The month leaves the switch for the return below, which also gives every path a value.
        case SuppliesDespesasPreset::mes:
            break;
    }
    return {QDate(hoje.year(), hoje.month(), 1), hoje};
}

SuppliesDespesasPeriodo periodoComInicio(SuppliesDespesasPeriodo periodo, const QDate &inicio) {
    periodo.inicio = inicio;
    // Keeps inicio <= fim: with 1 to 10 March, picking 15 March as the start gives 15 to 15 March.
    if (periodo.inicio > periodo.fim) {
        periodo.fim = inicio;
    }
    return periodo;
}

SuppliesDespesasPeriodo periodoComFim(SuppliesDespesasPeriodo periodo, const QDate &fim) {
    periodo.fim = fim;
    if (periodo.fim < periodo.inicio) {
        periodo.inicio = fim;
    }
    return periodo;
}

QDate primeiroDiaCalendarioDespesas() { return QDate(2016, 1, 1); }

QDate ultimoDiaCalendarioDespesas(const QDateTime &agora) { return agora.addDays(366).date(); }

QString isoDateDespesas(const QDate &dia) { return dia.toString(Qt::ISODate); }

QString dataExibicaoDespesas(const QDate &dia) {
    // Day and month are padded to two digits, the year is not: 5 March 2024 gives "05/03/2024".
    return QStringLiteral("%1/%2/%3")
        .arg(dia.day(), 2, 10, QLatin1Char('0'))
        .arg(dia.month(), 2, 10, QLatin1Char('0'))
        .arg(dia.year());
}

QString rotuloPeriodoDespesas(const SuppliesDespesasPeriodo &periodo) {
    // Both ends are written even when they are the same day.
    return dataExibicaoDespesas(periodo.inicio) + SuppliesDespesasTexts::ate + dataExibicaoDespesas(periodo.fim);
}

std::optional<qint64> valorTotalDespesaCentavos(const QJsonObject &despesa) {
    const QJsonValue valor = despesa.value(QLatin1String("valor_total"));
    if (!valor.isDouble()) {
        return std::nullopt;
    }
    // A number too large for centavos also gives none, which the total and the row both count as
    // 0.
    return reaisParaCentavos(valor.toDouble());
}

qint64 totalDespesasPeriodoCentavos(const QList<QJsonObject> &despesas) {
    qint64 total = 0;
    for (const QJsonObject &despesa : despesas) {
        // Each amount is rounded before it is added, so the total is the sum of the values the
        // rows show.
        total += valorTotalDespesaCentavos(despesa).value_or(0);
    }
    return total;
}

std::optional<int> diaRecorrenciaDespesa(const QJsonObject &despesa) {
    QJsonValue dia = despesa.value(QLatin1String("dia_recorrencia"));
    // A null counts as missing here and moves on to the second key.
    if (!jsonIsPresent(dia)) {
        dia = despesa.value(QLatin1String("diaRecorrencia"));
    }
    // The range test guards the narrowing to int; an integer outside it falls through to the later
    // sources.
    if (dia.isDouble() && jsonIsIntegerNumber(dia)) {
        // An integer is taken as the service stored it, whatever its range.
        if (const std::optional<qint64> inteiro = jsonInteger(dia);
            inteiro && *inteiro >= std::numeric_limits<int>::min() && *inteiro <= std::numeric_limits<int>::max()) {
            return static_cast<int>(*inteiro);
        }
    }
    if (jsonIsPresent(dia)) {
        // Only this reading is limited to days of a month: the number 45 was already taken above,
        // while the text "45" is dropped here and the note is tried next.
        if (const std::optional<qint64> lido = jsonIdFromText(dia); lido && *lido >= 1 && *lido <= 31) {
            return static_cast<int>(*lido);
        }
    }
    static const QRegularExpression naObservacao(
        QStringLiteral("recorrente:?\\s*(?:todo\\s+dia\\s+)?(\\d{1,2})"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match =
        naObservacao.match(jsonTextForm(despesa.value(QLatin1String("observacao"))));
    if (match.hasMatch()) {
        return match.captured(1).toInt();
    }
    return std::nullopt;
}

QString nomeExibicaoDespesa(const QJsonObject &despesa, const QString &primeiroItemNome) {
    const QString observacao = jsonTextForm(despesa.value(QLatin1String("observacao"))).trimmed();
    const QString nota = antesDe(antesDe(observacao, QStringLiteral(" • Recorrente")), kBullet);
    // The note outranks the item name only for a recurring expense; otherwise it is the fallback
    // after the item.
    if (despesaRecorrente(despesa) && !nota.isEmpty()) {
        return nota;
    }
    if (!primeiroItemNome.isEmpty()) {
        return primeiroItemNome;
    }
    if (!nota.isEmpty()) {
        return nota;
    }
    return SuppliesDespesasTexts::despesaNumero + jsonTextForm(despesa.value(QLatin1String("id")));
}

std::optional<QString> categoriaNomeDespesa(const QJsonObject &despesa, const QList<QJsonObject> &categorias,
                                            const std::optional<QString> &primeiroItemCategoria) {
    // Trimming serves only the blank test; the name is returned with its spaces as it came.
    if (primeiroItemCategoria && !primeiroItemCategoria->trimmed().isEmpty()) {
        return primeiroItemCategoria;
    }
    const std::optional<qint64> categoriaId = inteiroOuTexto(despesa.value(QLatin1String("categoria_id")));
    // Needed before the loop: two empty optionals compare equal, so an expense without a readable
    // id would otherwise match the first category without one.
    if (!categoriaId) {
        return std::nullopt;
    }
    for (const QJsonObject &categoria : categorias) {
        if (inteiroOuTexto(categoria.value(QLatin1String("id"))) == categoriaId) {
            const QString nome = jsonTextForm(categoria.value(QLatin1String("nome"))).trimmed();
            // The first category with the id settles the answer; an empty name ends the search
            // even if a later entry repeats the id.
            if (nome.isEmpty()) {
                return std::nullopt;
            }
            return nome;
        }
    }
    return std::nullopt;
}

// The order of the steps matters: the subtitle, icon and details title read back `categoria`,
// `subtipo`, `recorrente` and `titulo`, so those must be filled first.
DespesaExibicao exibicaoDespesa(const QJsonObject &despesa, const QList<QJsonObject> &categorias) {
    DespesaExibicao out;
    const QList<QJsonObject> itens = jsonObjects(despesa.value(QLatin1String("itens")));
    QString primeiroItemNome;
    std::optional<QString> primeiroItemCategoria;
    // Only the first item can name the expense or its category. Without items both stay unset and
    // the lookups go on to their next source.
    if (!itens.isEmpty()) {
        primeiroItemNome = jsonTextForm(itens.first().value(QLatin1String("item_nome")));
        primeiroItemCategoria = jsonTextForm(itens.first().value(QLatin1String("categoria_nome")));
    }

    out.valorCentavos = valorTotalDespesaCentavos(despesa).value_or(0);
    // Formatted from the rounded centavos, not from the raw number, so the text and valorCentavos
    // agree.
    out.valorTexto = formatSuppliesMoeda(centavosParaReais(out.valorCentavos));
    // The name carried by the expense itself is the last resort, after the first item and the
    // category list.
    out.categoria = categoriaNomeDespesa(despesa, categorias, primeiroItemCategoria)
                        .value_or(jsonTextForm(despesa.value(QLatin1String("categoria_nome"))));
    out.subtipo = jsonTextForm(despesa.value(QLatin1String("subcategoria_nome"))).trimmed();
    const QString codigoIcone = jsonTextForm(despesa.value(QLatin1String("subcategoria_icone"))).trimmed();
    out.recorrente = despesaRecorrente(despesa);
    out.titulo = nomeExibicaoDespesa(despesa, primeiroItemNome);
    out.diaRecorrencia = diaRecorrenciaDespesa(despesa);

    // Built from the inside out so that no separator is left dangling: category "Energia", subtype
    // "Luz" and a recurring expense give "Recorrente · Energia · Luz"; with both names empty it is
    // just "Recorrente".
    QString subtitulo = out.categoria;
    if (!out.subtipo.isEmpty()) {
        subtitulo = out.categoria.isEmpty() ? out.subtipo : out.categoria + kMiddleDot + out.subtipo;
    }
    if (out.recorrente) {
        subtitulo = subtitulo.isEmpty() ? SuppliesDespesasTexts::recorrente
                                        : SuppliesDespesasTexts::recorrente + kMiddleDot + subtitulo;
    }
    out.subtitulo = subtitulo;
    // A blank code is passed as none, and the text given beside it is the subtype, or the category
    // when there is no subtype.
    out.icone = despesaIconePorCodigo(codigoIcone.isEmpty() ? std::nullopt : std::optional<QString>(codigoIcone),
                                      out.subtipo.isEmpty() ? out.categoria : out.subtipo);

    out.fornecedor = jsonTextForm(despesa.value(QLatin1String("fornecedor"))).trimmed();
    out.data = jsonTextForm(despesa.value(QLatin1String("data_despesa")));
    out.tituloDetalhes = out.recorrente ? out.titulo
                                        : SuppliesDespesasTexts::despesaNumero +
                                              jsonTextForm(despesa.value(QLatin1String("id"))) + kEmDash + out.data;
    if (!out.categoria.isEmpty()) {
        out.linhasDetalhes.append(QStringLiteral("Categoria: ") + out.categoria);
    }
    if (!out.subtipo.isEmpty()) {
        out.linhasDetalhes.append(QStringLiteral("Subtipo: ") + out.subtipo);
    }
    // Both tests are needed: a day can be present on an expense that is not recurring, and a
    // recurring one may have no readable day.
    if (out.recorrente && out.diaRecorrencia) {
        out.linhasDetalhes.append(QStringLiteral("Recorrente: todo dia ") + QString::number(*out.diaRecorrencia));
    }
    if (!out.fornecedor.isEmpty()) {
        out.linhasDetalhes.append(QStringLiteral("Fornecedor: ") + out.fornecedor);
    }
    if (!out.data.isEmpty()) {
        out.linhasDetalhes.append(QStringLiteral("Data: ") + out.data);
    }
    out.linhasDetalhes.append(QStringLiteral("Total: ") + out.valorTexto);

    for (const QJsonObject &item : itens) {
        const QString categoria = jsonTextForm(item.value(QLatin1String("categoria_nome")));
        const QString variacao = jsonTextForm(item.value(QLatin1String("variacao_descricao")));
        QString descricao;
        if (!categoria.isEmpty()) {
            descricao = categoria + kEmDash;
        }
        descricao += jsonTextForm(item.value(QLatin1String("item_nome")));
        if (!variacao.isEmpty()) {
            descricao += kEmDash + variacao;
        }
        const double quantidade = jsonLenientReal(item.value(QLatin1String("quantidade")));
        const double unitario = jsonLenientReal(item.value(QLatin1String("valor_unitario")));
        // The subtotal is worked out from quantity and unit price and is independent of
        // `valor_total`; a product too large for centavos shows as 0.
        const qint64 subtotal = reaisParaCentavos(quantidade * unitario).value_or(0);
        out.itens.append({descricao, QStringLiteral("Qtd: ") + formatSuppliesQuantidade(quantidade) +
                                         QStringLiteral(" • Unit.: ") + formatSuppliesMoeda(unitario) +
                                         QStringLiteral(" • Subtotal: ") +
                                         formatSuppliesMoeda(centavosParaReais(subtotal))});
    }
    return out;
}

}  // namespace qv

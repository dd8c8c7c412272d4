/*
 * Turns the service's performance answer into what the stock performance tab shows: a set of
 * figures, a filtered and sorted list of row indexes, and the texts of each row. The functions
 * keep no state, so a search or a change of order runs again over the same raw rows. A search text
 * goes through searchQueryOf, catalogue codes through codesByMaterialId, and both then enter
 * visibleRows; materialRowViewOf is applied to a row on its own. The lenient readers are shared by
 * all of these, which is why a malformed number becomes 0 instead of stopping the list.
 */
#include "presentation/features/finance/state/performance_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"

#include <QJsonArray>

#include <algorithm>

namespace qv::desempenho {

namespace {

const JsonTextOptions kTrimmed{.trim = true};

QString rowName(const QJsonObject &row) { return jsonText(jsonFirstOf(row, {"materialNome", "nome"})); }
// Ids and codes are trimmed here just as codesByMaterialId trims its keys, so a padded id still
// finds its catalogue entry.
QString rowId(const QJsonObject &row) { return jsonText(jsonFirstOf(row, {"materialId", "id"}), kTrimmed); }
QString rowCode(const QJsonObject &row) {
    return jsonText(jsonFirstOf(row, {"materialCodigo", "codigo", "code"}), kTrimmed);
}

}  // namespace

QList<Ordenacao> ordenacoes() {
    return {Ordenacao::quantidadeMaiorMenor, Ordenacao::quantidadeMenorMaior, Ordenacao::margemMaiorMenor,
            Ordenacao::margemMenorMaior};
}

QString ordenacaoLabel(Ordenacao ordenacao) {
    // With no default branch the compiler can point out an order that lacks a label; the empty
    // text below covers a value outside the enum.
    switch (ordenacao) {
    case Ordenacao::quantidadeMaiorMenor:
        return QStringLiteral("Qtd: maior → menor");
    case Ordenacao::quantidadeMenorMaior:
        return QStringLiteral("Qtd: menor → maior");
    case Ordenacao::margemMaiorMenor:
        return QStringLiteral("Margem: maior → menor");
    case Ordenacao::margemMenorMaior:
        return QStringLiteral("Margem: menor → maior");
    }
    return {};
}

double readNumber(const QJsonValue &value) { return jsonLenientReal(value); }

qint64 toInt(const QJsonValue &value) { return jsonLenientInteger(value); }

bool toBool(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    // " Sim " becomes "sim" and counts as true, while "2" or an empty text counts as false.
    const QString text = jsonText(value, kTrimmed).toLower();
    return text == u"true" || text == u"1" || text == u"sim" || text == u"yes";
}

PerformanceFigures figuresOf(const QJsonObject &answer) {
    return PerformanceFigures{
        .lucroProjetadoTotal = readNumber(answer.value(u"lucroProjetadoTotal")),
        .valorTotalEstoque = readNumber(answer.value(u"valorTotalEstoque")),
        .valorTotalEstoqueSemCusto = readNumber(answer.value(u"valorTotalEstoqueSemCusto")),
        .receitaPotencial = readNumber(answer.value(u"receitaPotencial")),
        .margemMediaPercentual = readNumber(answer.value(u"margemMediaPercentual")),
        .quantidadeMateriaisComEstoque = toInt(answer.value(u"quantidadeMateriaisComEstoque")),
        .materiaisSemCusto = toInt(answer.value(u"materiaisSemCusto")),
        .materiaisComCusto = toInt(answer.value(u"materiaisComCusto")),
        .materiaisComCustoBaixo = toInt(answer.value(u"materiaisComCustoBaixo")),
        .materiaisComCustoValido = toInt(answer.value(u"materiaisComCustoValido")),
        .materiaisEstoqueNegativo = toInt(answer.value(u"materiaisEstoqueNegativo")),
    };
}

QList<QJsonObject> materialRowsOf(const QJsonObject &answer) { return jsonObjects(answer.value(u"materiais")); }

QHash<QString, QString> codesByMaterialId(const QList<MaterialItem> &catalogue) {
    QHash<QString, QString> codes;
    for (const MaterialItem &material : catalogue) {
        const QString id = material.id.trimmed();
        const QString code = material.code.trimmed();
        // An empty id would be shared by unrelated materials, and an empty code could add nothing
        // to a search, so neither is stored.
        if (!id.isEmpty() && !code.isEmpty()) {
            codes.insert(id, code);
        }
    }
    return codes;
}

QString searchQueryOf(const QString &fieldText) { return fieldText.trimmed().toLower(); }

// Tests run from the row's own fields to the catalogue, stopping at the first hit. `busca` must
// already be lower-cased, because only the row's side is lowered here: a query of "AB" would match
// nothing.
bool materialMatchesSearch(const QJsonObject &row, const QString &busca, const QHash<QString, QString> &codesById) {
    if (busca.isEmpty()) {
        return true;
    }
    if (rowName(row).toLower().contains(busca)) {
        return true;
    }
    const QString id = rowId(row);
    if (!id.isEmpty() && id.toLower().contains(busca)) {
        return true;
    }
    const QString code = rowCode(row).toLower();
    if (!code.isEmpty() && code.contains(busca)) {
        return true;
    }
    if (id.isEmpty()) {
        return false;
    }
    // The lookup uses the id in its original case, as the hash is keyed; lower-casing is for the
    // text comparison alone.
    const auto known = codesById.constFind(id);
    return known != codesById.constEnd() && known->toLower().contains(busca);
}

// The result holds positions in `rows`, not copies, so it is valid only for that same list. With
// margins 10, 30 and 10, an empty search and the descending margin order, it gives 1, 0, 2: the
// two equal rows keep their order.
QList<int> visibleRows(const QList<QJsonObject> &rows, const QString &busca, Ordenacao ordenacao,
                       const QHash<QString, QString> &codesById) {
    const bool byQuantity =
        ordenacao == Ordenacao::quantidadeMaiorMenor || ordenacao == Ordenacao::quantidadeMenorMaior;
    const bool descending =
        ordenacao == Ordenacao::quantidadeMaiorMenor || ordenacao == Ordenacao::margemMaiorMenor;
    struct Kept {
        int index;
        double key;
    };
    QList<Kept> kept;
    kept.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        if (materialMatchesSearch(rows.at(i), busca, codesById)) {
            // The sort key is read once per kept row instead of at every comparison; a row without
            // the field sorts as 0.
            const QJsonValue key = rows.at(i).value(byQuantity ? u"quantidadeEstoque" : u"margemPercentual");
            kept.append({i, readNumber(key)});
        }
    }
    // readNumber never gives NaN, so the comparison is a strict weak order.
    std::stable_sort(kept.begin(), kept.end(), [descending](const Kept &a, const Kept &b) {
        return descending ? a.key > b.key : a.key < b.key;
    });
    QList<int> out;
    out.reserve(kept.size());
    for (const Kept &k : kept) {
        out.append(k.index);
    }
    return out;
}

QString fixedTwo(double value) {
    // -0.001 would read "-0.00".
    const QString text = QString::number(value, 'f', 2);
    // Only a value that rounds to zero loses its sign: -0.001 gives "0.00", while -0.006 still
    // gives "-0.01".
    return text == u"-0.00" ? QStringLiteral("0.00") : text;
}

QString marginText(double percent) { return fixedTwo(percent) + u'%'; }

bool materialHasNoCost(const QJsonObject &row) {
    // A cost of 0 that is present is not a missing cost, unless the flag says so.
    return toBool(row.value(u"semCusto")) || !jsonIsPresent(row.value(u"custoUnitario"));
}

MaterialRowView materialRowViewOf(const QJsonObject &row) {
    const double quantidade = readNumber(row.value(u"quantidadeEstoque"));
    const bool semCusto = materialHasNoCost(row);
    // Either sign of negative stock is enough, so a quantity of -3 is warned about even when the
    // flag is absent.
    const bool negativo = toBool(row.value(u"estoqueNegativo")) || quantidade < 0;
    const bool suspeito = toBool(row.value(u"custoBaixoSuspeito"));
    const QString separator = QStringLiteral("  |  ");

    // The parts are added in a fixed order, with the warnings last. A row with quantity -3 and no
    // cost reads "Qtd: -3.00", "Custo: SEM CUSTO", the sale price, the missing-cost warning in
    // place of the margin, and then the negative-stock warning.
    QString text = QStringLiteral("Qtd: ") + fixedTwo(quantidade);
    text += separator + QStringLiteral("Custo: ") +
            (semCusto ? PerformanceTexts::semCusto : brlCurrencyText(readNumber(row.value(u"custoUnitario"))));
    text += separator + QStringLiteral("Venda: ") + brlCurrencyText(readNumber(row.value(u"valorVendaUnitario")));
    if (semCusto) {
        text += separator + QStringLiteral("⚠ Material sem custo definido");
    } else {
        text += separator + QStringLiteral("Margem: ") + marginText(readNumber(row.value(u"margemPercentual")));
    }
    if (suspeito) {
        text += separator + QStringLiteral("⚠ Custo possivelmente incorreto");
    }
    if (negativo) {
        text += separator + QStringLiteral("⚠ Estoque negativo");
    }

    MaterialRowView view;
    const QJsonValue name = row.value(u"materialNome");
    view.title = jsonIsPresent(name) ? jsonText(name) : PerformanceTexts::semNome;
    view.subtitle = text;
    if (semCusto) {
        view.trailing = PerformanceTexts::semCusto;
        view.tone = MaterialRowView::Tone::semCusto;
    } else {
        const double lucro = readNumber(row.value(u"lucroPotencial"));
        view.trailing = brlCurrencyText(lucro);
        // A profit of exactly 0 takes the profit tone; only amounts below 0 take the loss tone.
        view.tone = lucro >= 0 ? MaterialRowView::Tone::lucro : MaterialRowView::Tone::prejuizo;
    }
    return view;
}

}  // namespace qv::desempenho

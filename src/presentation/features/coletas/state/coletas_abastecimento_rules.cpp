/*
 * Turns the typed fuelling texts into numbers, computes one amount from two others, and reads the
 * vehicles' JSON into choices and plates. calcularAbastecimento first tests which field reads,
 * then a helper reads the texts again and writes the result back as text for the field. Litres and
 * price go through one reader and the total through another, so the same text can read differently
 * in each. On the vehicle side, veiculoId serves both the choices and the plate lookup, so an id
 * taken from a choice finds its vehicle again.
 */
#include "presentation/features/coletas/state/coletas_abastecimento_rules.h"

#include "presentation/features/coletas/state/coletas_valor_texto.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace qv {

std::optional<double> readAbastecimentoNumero(const QString &text) {
    // A pump shows "40.650" for 40,65 litres, and anywhere else the same text
    // is forty thousand: points alone between groups of three digits are
    // refused rather than read one way or the other.
    static const QRegularExpression pumpGroups(u"^\\s*\\d{1,3}(?:\\.\\d{3})+\\s*$"_s);
    if (pumpGroups.match(text).hasMatch()) {
        return std::nullopt;
    }
    // Litres and the price of a litre keep three decimals, as the pump shows them.
    const TypedNumber read = readTypedNumber(text, TypedNumberRule{.decimals = 3});
    return read.value();
}

// Works in whole centavos and does not apply the pump rule above: "1.500" is 150000 here, while as
// litres it is refused.
std::optional<qint64> readAbastecimentoTotalCentavos(const QString &text) {
    return readMoneyAmount(text).units;
}

QString abastecimentoDecimalText(double value, int decimals) {
    // A count of places outside 0 to 6 is brought to the nearer end, so 9 writes six places.
    return decimalEditText(value, std::clamp(decimals, 0, 6), QuantityDecimals::fixed);
}

namespace {

std::optional<AbastecimentoCalculo> abastecimentoProduto(const QString &litros, const QString &valorLitro) {
    const std::optional<double> l = readAbastecimentoNumero(litros);
    const std::optional<double> p = readAbastecimentoNumero(valorLitro);
    if (!l || !p) {
        return std::nullopt;
    }
    // The product is rounded to centavos: 40,65 litres at 5,899 make 239,79435, written "239,79".
    return AbastecimentoCalculo{AbastecimentoCampo::total, abastecimentoDecimalText(*l * *p, 2)};
}

std::optional<AbastecimentoCalculo> abastecimentoQuociente(AbastecimentoCampo alvo, const QString &total, const QString &divisor) {
    const std::optional<qint64> t = readAbastecimentoTotalCentavos(total);
    const std::optional<double> d = readAbastecimentoNumero(divisor);
    // A typed "0" reads as a number, so the zero divisor needs its own test besides the empty
    // ones.
    if (!t || !d || *d == 0.0) {
        return std::nullopt;
    }
    // Centavos go back to reais before the division: a total of 239,80 is 23980, and at 5,899 a
    // litre it gives "40,651".
    return AbastecimentoCalculo{alvo, abastecimentoDecimalText(static_cast<double>(*t) / 100.0 / *d, 3)};
}

bool abastecimentoLe(const QString &text) { return readAbastecimentoNumero(text).has_value(); }
bool abastecimentoTotalLe(const QString &text) { return readAbastecimentoTotalCentavos(text).has_value(); }

}  // namespace

std::optional<AbastecimentoCalculo> calcularAbastecimento(AbastecimentoCampo alterado,
                                                          const AbastecimentoValores &v) {
    switch (alterado) {
    case AbastecimentoCampo::valorLitro:
        // Once the litres read, the total is no longer tried: if the price being typed does not
        // read yet, the product gives none and the fields stay as they are.
        if (abastecimentoLe(v.litros)) {
            return abastecimentoProduto(v.litros, v.valorLitro);
        }
        if (abastecimentoTotalLe(v.total)) {
            return abastecimentoQuociente(AbastecimentoCampo::litros, v.total, v.valorLitro);
        }
        return std::nullopt;
    case AbastecimentoCampo::litros:
        if (abastecimentoLe(v.valorLitro)) {
            return abastecimentoProduto(v.litros, v.valorLitro);
        }
        // Reached when the price is blank or unreadable, so filling the price here replaces no
        // number the user typed.
        if (abastecimentoTotalLe(v.total)) {
            return abastecimentoQuociente(AbastecimentoCampo::valorLitro, v.total, v.litros);
        }
        return std::nullopt;
    case AbastecimentoCampo::total:
        // The price is preferred as divisor because it reads, not because it is usable: a price of
        // "0" ends with no result even when the litres could divide the total.
        if (abastecimentoLe(v.valorLitro)) {
            return abastecimentoQuociente(AbastecimentoCampo::litros, v.total, v.valorLitro);
        }
        if (abastecimentoLe(v.litros)) {
            return abastecimentoQuociente(AbastecimentoCampo::valorLitro, v.total, v.litros);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QString abastecimentoCampoRotulo(AbastecimentoCampo campo) {
    switch (campo) {
    case AbastecimentoCampo::valorLitro:
        return u"Valor do litro (R$)"_s;
    case AbastecimentoCampo::litros:
        return u"Litros"_s;
    case AbastecimentoCampo::total:
        return u"Total (R$)"_s;
    }
    return {};
}

std::optional<AbastecimentoCampo> abastecimentoCampoIlegivel(const AbastecimentoValores &v) {
    // The readers give none for blank and for unreadable text alike, so the trimmed test is what
    // lets an empty field pass. Litres typed as "40.650" are reported here, since the pump rule
    // refuses them.
    if (!v.valorLitro.trimmed().isEmpty() && !readAbastecimentoNumero(v.valorLitro)) {
        return AbastecimentoCampo::valorLitro;
    }
    if (!v.litros.trimmed().isEmpty() && !readAbastecimentoNumero(v.litros)) {
        return AbastecimentoCampo::litros;
    }
    if (!v.total.trimmed().isEmpty() && !readAbastecimentoTotalCentavos(v.total)) {
        return AbastecimentoCampo::total;
    }
    return std::nullopt;
}

qint64 veiculoId(const QJsonObject &veiculo) {
    const QJsonValue id = veiculo.value(u"id"_s);
    if (id.isDouble()) {
        const double d = id.toDouble();
        // The bound lies below 2^53, up to which a double holds each whole number exactly, and it
        // keeps the cast within qint64. 12.5 or 1e16 gives 0.
        return std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15 ? static_cast<qint64>(d) : 0;
    }
    if (id.isString()) {
        bool ok = false;
        // A text with other characters, or too large for qint64, clears ok and gives 0 like a
        // missing id.
        const qint64 parsed = id.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QString veiculoRotulo(const QJsonObject &veiculo, int maxChars) {
    QString rotulo = coletasValorTexto(veiculo.value(u"rotulo"_s));
    // An empty label moves on to the next source just as a missing one does. With neither label
    // nor plate the id is written, "0" when it does not read.
    if (rotulo.isEmpty()) {
        rotulo = coletasValorTexto(veiculo.value(u"placa"_s));
    }
    if (rotulo.isEmpty()) {
        rotulo = QString::number(veiculoId(veiculo));
    }
    // The "…" counts towards the limit: at 40, a label of 41 characters keeps 39 and the mark. A
    // limit of 1 or less turns the cut off.
    if (maxChars > 1 && rotulo.size() > maxChars) {
        rotulo = rotulo.left(maxChars - 1) + u'…';
    }
    return rotulo;
}

QList<VeiculoOpcao> veiculoOpcoes(const QList<QJsonObject> &veiculos) {
    QList<VeiculoOpcao> opcoes;
    opcoes.reserve(veiculos.size());
    for (const QJsonObject &veiculo : veiculos) {
        opcoes.append({veiculoId(veiculo), veiculoRotulo(veiculo)});
    }
    return opcoes;
}

std::optional<QString> placaDoVeiculo(const QList<QJsonObject> &veiculos, qint64 id) {
    for (const QJsonObject &veiculo : veiculos) {
        if (veiculoId(veiculo) == id) {
            const QJsonValue placa = veiculo.value(u"placa"_s);
            // The search ends at the first matching id even if that vehicle has no plate; a later
            // one with the same id is not looked at.
            if (placa.isUndefined() || placa.isNull()) {
                return std::nullopt;
            }
            return coletasValorTexto(placa);
        }
    }
    return std::nullopt;
}

std::optional<QString> textoOuNada(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace qv

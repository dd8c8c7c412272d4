#include "presentation/features/coletas/state/coletas_abastecimento_rules.h"

#include "presentation/features/coletas/state/coletas_valor_texto.h"

#include "core/utils/money_cents.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace qv {

std::optional<double> readAbastecimentoNumero(const QString &text) {
    QString plain = text.trimmed();
    if (plain.isEmpty()) {
        return std::nullopt;
    }
    plain.replace(u',', u'.');
    // A second point (a thousands group, or two commas) makes the text no number.
    static const QRegularExpression decimal(u"^(?:\\d+(?:\\.\\d*)?|\\.\\d+)$"_s);
    if (!decimal.match(plain).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> readAbastecimentoTotalCentavos(const QString &text) {
    const std::optional<double> value = readAbastecimentoNumero(text);
    if (!value) {
        return std::nullopt;
    }
    const std::optional<qint64> cents = moneyCents(*value);
    if (!cents || readMoneyCents(text) != cents) {
        return std::nullopt;
    }
    return cents;
}

QString abastecimentoDecimalText(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 6);
    if (!std::isfinite(value) || std::abs(value) >= 1e12) {
        return QString::number(value, 'f', decimals);
    }
    // Millionths first, so that 2.675 (2.67499… in binary) rounds as written.
    const qint64 micro = std::llround(value * 1e6);
    qint64 step = 1;
    for (int i = decimals; i < 6; ++i) {
        step *= 10;
    }
    const qint64 half = step / 2;
    const qint64 units = micro >= 0 ? (micro + half) / step : -((-micro + half) / step);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const qint64 whole = std::abs(units) / scale;
    const qint64 fraction = std::abs(units) % scale;
    QString out = units < 0 ? u"-"_s : QString();
    out += QString::number(whole);
    if (decimals > 0) {
        out += u'.' + QString::number(fraction).rightJustified(decimals, u'0');
    }
    return out;
}

namespace {

std::optional<AbastecimentoCalculo> abastecimentoProduto(const QString &litros, const QString &valorLitro) {
    const std::optional<double> l = readAbastecimentoNumero(litros);
    const std::optional<double> p = readAbastecimentoNumero(valorLitro);
    if (!l || !p) {
        return std::nullopt;
    }
    return AbastecimentoCalculo{AbastecimentoCampo::total, abastecimentoDecimalText(*l * *p, 2)};
}

std::optional<AbastecimentoCalculo> abastecimentoQuociente(AbastecimentoCampo alvo, const QString &total, const QString &divisor) {
    const std::optional<double> t = readAbastecimentoNumero(total);
    const std::optional<double> d = readAbastecimentoNumero(divisor);
    if (!t || !d || *d == 0.0) {
        return std::nullopt;
    }
    return AbastecimentoCalculo{alvo, abastecimentoDecimalText(*t / *d, 3)};
}

bool abastecimentoLe(const QString &text) { return readAbastecimentoNumero(text).has_value(); }

}  // namespace

std::optional<AbastecimentoCalculo> calcularAbastecimento(AbastecimentoCampo alterado,
                                                          const AbastecimentoValores &v) {
    switch (alterado) {
    case AbastecimentoCampo::valorLitro:
        if (abastecimentoLe(v.litros)) {
            return abastecimentoProduto(v.litros, v.valorLitro);
        }
        if (abastecimentoLe(v.total)) {
            return abastecimentoQuociente(AbastecimentoCampo::litros, v.total, v.valorLitro);
        }
        return std::nullopt;
    case AbastecimentoCampo::litros:
        if (abastecimentoLe(v.valorLitro)) {
            return abastecimentoProduto(v.litros, v.valorLitro);
        }
        if (abastecimentoLe(v.total)) {
            return abastecimentoQuociente(AbastecimentoCampo::valorLitro, v.total, v.litros);
        }
        return std::nullopt;
    case AbastecimentoCampo::total:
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
        return std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15 ? static_cast<qint64>(d) : 0;
    }
    if (id.isString()) {
        bool ok = false;
        const qint64 parsed = id.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QString veiculoRotulo(const QJsonObject &veiculo, int maxChars) {
    QString rotulo = coletasValorTexto(veiculo.value(u"rotulo"_s));
    if (rotulo.isEmpty()) {
        rotulo = coletasValorTexto(veiculo.value(u"placa"_s));
    }
    if (rotulo.isEmpty()) {
        rotulo = QString::number(veiculoId(veiculo));
    }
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

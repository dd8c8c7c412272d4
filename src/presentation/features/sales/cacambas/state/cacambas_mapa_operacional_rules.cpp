/*
 * Turns allocation rows into what the operational map displays: which rows appear, their texts,
 * the panel height and which buttons are enabled. Field values come through the `alocacao` readers
 * and wording through MapaOperacionalTexts. The functions keep no state between calls, so each
 * result follows from its arguments alone. The address builders share one join helper that drops
 * blank parts, and their fallback texts rely on it returning an empty string when nothing is left.
 */
#include "presentation/features/sales/cacambas/state/cacambas_mapa_operacional_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_rotas_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qv::cacambas {

namespace {

using MapaOpTx = MapaOperacionalTexts;

// A blank part disappears together with its separator, so {"Rua A", ""} joined with ", " gives
// "Rua A" and not "Rua A, ". All parts blank gives an empty string, which callers test to choose a
// fallback.
QString mapaOpJuntar(const QStringList &parts, const QString &separator) {
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty()) {
            kept.append(part.trimmed());
        }
    }
    return kept.join(separator);
}

// The prefix goes only on a number that exists. A bare "nº " would count as non-blank in
// mapaOpJuntar and would show up in the address.
QString mapaOpNumero(const QJsonObject &row) {
    const QString numero = alocacao::numero(row);
    return numero.isEmpty() ? QString() : QStringLiteral("nº ") + numero;
}

// QString::number ignores the locale, so -23.5 reads "-23.500000" with a point even on a Brazilian
// system.
QString mapaOpGrau(std::optional<double> value) {
    return value ? QString::number(*value, 'f', 6) : MapaOpTx::traco;
}

}  // namespace

std::optional<GeoPoint> posicaoLinhaMapaOperacional(const QJsonObject &row) {
    const std::optional<double> lat = alocacao::latitude(row);
    const std::optional<double> lon = alocacao::longitude(row);
    // This tests presence, not value: 0.0 is a coordinate like any other, while one missing number
    // rejects the pair.
    if (!lat || !lon) {
        return std::nullopt;
    }
    return GeoPoint{*lat, *lon};
}

QList<QJsonObject> linhasMapaOperacional(const QList<QJsonObject> &itens) {
    QList<QJsonObject> kept;
    for (const QJsonObject &row : itens) {
        if (posicaoLinhaMapaOperacional(row)) {
            kept.append(row);
        }
    }
    return kept;
}

bool modoUmaLinhaMapaOperacional(int linhas) { return linhas == 1; }

// The upper bound is exclusive: with 3 rows, 2 stays and 3 becomes 0. No rows also gives 0, so the
// result is a usable index only when `linhas` is above 0.
int indiceInicialMapaOperacional(int indice, int linhas) {
    return indice < 0 || indice >= linhas ? 0 : indice;
}

// `focada` is read only in one-row mode. Zero rows take the plural form, "Caçambas no mapa (0)".
QString tituloMapaOperacional(int linhas, const QJsonObject &focada) {
    if (modoUmaLinhaMapaOperacional(linhas)) {
        const QString codigo = alocacao::codigo(focada);
        return MapaOpTx::tituloUmaPrefixo + (codigo.isEmpty() ? MapaOpTx::tituloUmaSemCodigo : codigo);
    }
    // The prefix already holds the opening parenthesis, so only the closing one is added.
    return MapaOpTx::tituloVariasPrefixo + QString::number(linhas) + QLatin1Char(')');
}

QString codigoMarcadorMapaOperacional(const QJsonObject &row) {
    const QString codigo = alocacao::codigo(row);
    return codigo.isEmpty() ? MapaOpTx::semCodigo : codigo;
}

QString codigoCompactoMapaOperacional(const QJsonObject &row) {
    const QString codigo = alocacao::codigo(row);
    return codigo.isEmpty() ? MapaOpTx::travessao : codigo;
}

EnderecoDesktopMapaOperacional enderecoDesktopMapaOperacional(const QJsonObject &row) {
    EnderecoDesktopMapaOperacional lines;
    lines.local = alocacao::nomeLocal(row);
    lines.rua = mapaOpJuntar({alocacao::rua(row), mapaOpNumero(row)}, QStringLiteral(", "));
    // A number without a street still fills the line, as "nº 12", so the fallback needs both to be
    // blank.
    if (lines.rua.isEmpty()) {
        lines.rua = MapaOpTx::ruaNaoInformada;
    }
    const QString cidade = alocacao::cidade(row);
    const QString uf = alocacao::uf(row);
    QString cidadeUf;
    if (!cidade.isEmpty() && !uf.isEmpty()) {
        cidadeUf = cidade + QStringLiteral(" - ") + uf;
    } else {
        // One of the two is blank here, so the other stands alone without the dash. A UF without a
        // city is kept, unlike in resumoEnderecoMapaCompacto.
        cidadeUf = cidade.isEmpty() ? uf : cidade;
    }
    lines.bairro = mapaOpJuntar({alocacao::bairro(row), cidadeUf}, QStringLiteral(" · "));
    lines.referencia = alocacao::enderecoDescricao(row);
    return lines;
}

QString resumoEnderecoMapaCompacto(const QJsonObject &row) {
    const QString local = alocacao::nomeLocal(row);
    const QString linha1 = mapaOpJuntar({local, alocacao::rua(row), mapaOpNumero(row)}, QStringLiteral(" · "));
    const QString cidade = alocacao::cidade(row);
    const QString uf = alocacao::uf(row);
    // A UF without a city is left out.
    const QString cidadeUf = cidade.isEmpty() || uf.isEmpty() ? cidade : cidade + QLatin1Char('/') + uf;
    const QString linha2 = mapaOpJuntar({alocacao::bairro(row), cidadeUf}, QStringLiteral(" · "));
    // Joining the lines with the same helper avoids an empty line when either one is blank.
    QString text = mapaOpJuntar({linha1, linha2}, QStringLiteral("\n"));
    const QString nota = alocacao::enderecoDescricao(row);
    // A note equal to the place name would repeat what the first line already shows. The
    // comparison is exact, so a difference in case counts as a different note.
    if (!nota.isEmpty() && nota != local) {
        // The line break is added only after earlier text, so a note on its own starts directly at
        // "Ref.: ".
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + MapaOpTx::referencia + nota;
    }
    return text.isEmpty() ? MapaOpTx::enderecoNaoInformado : text;
}

QString textoCoordenadasMapaOperacional(const QJsonObject &row) {
    return QStringLiteral("Lat ") + mapaOpGrau(alocacao::latitude(row)) + QStringLiteral(" · Lng ") +
           mapaOpGrau(alocacao::longitude(row));
}

QString valorOuTracoMapaOperacional(const QString &value) {
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? MapaOpTx::traco : trimmed;
}

int alturaPainelInferiorMapaMobile(int alturaTela) {
    using K = MapaOperacionalConstantes;
    // The share is rounded first and then limited: a screen of 800 gives 368, one of 500 gives 230
    // and is raised to 280, one of 1000 gives 460 and is cut to 400.
    const int altura = static_cast<int>(std::lround(alturaTela * K::kFracaoPainel));
    return std::clamp(altura, K::kAlturaPainelMin, K::kAlturaPainelMax);
}

bool podeAnteriorMapaOperacional(bool umaLinha, int focado) { return !umaLinha && focado >= 1; }

// `focado` counts from 0, so with 3 rows index 2 is the last and has no next. With no rows the
// limit is -1, which disables the button for index 0 too.
bool podeProximoMapaOperacional(bool umaLinha, int focado, int linhas) {
    return !umaLinha && focado < linhas - 1;
}

AcoesHabilitadasMapaOperacional acoesHabilitadasMapaOperacional(const ExecucaoMapaOperacional &execucao,
                                                               qint64 cacambaId) {
    AcoesHabilitadasMapaOperacional acoes;
    acoes.rotaCacamba = !execucao.rotaCacamba && !execucao.compartilhando;
    // A running company route blocks only its own button, while a running dumpster route or share
    // blocks all three of these actions.
    acoes.rotaEmpresa = !execucao.rotaEmpresa && !execucao.rotaCacamba && !execucao.compartilhando;
    acoes.compartilhar = !execucao.rotaCacamba && !execucao.compartilhando;
    // The pin colour depends on the dumpster's id alone, since the colour maps are keyed by ids
    // above 0; running actions do not disable it.
    acoes.corPino = cacambaId > 0;
    acoes.finalizar = true;
    return acoes;
}

double tempoEstimadoSegundosMapaOperacional(double metros) {
    return metros > 0 ? metros / kVelocidadeEstimadaMps : 0;
}

QString mensagemConfirmacaoRotaCacamba(double metros, double segundos) {
    return formatResumoRota(MapaOpTx::rotuloCacambaResumo, metros, segundos) + QStringLiteral("\n\n") +
           MapaOpTx::confirmarPergunta;
}

}  // namespace qv::cacambas

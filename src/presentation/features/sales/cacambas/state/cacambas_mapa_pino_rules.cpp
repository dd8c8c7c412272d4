/*
 * Holds the decisions of the pin picker's address search, from the typed fields to the pin's move
 * or a message. planejarBuscaMapaPino turns the fields and the postal-code address into a plan
 * whose candidates the caller searches for. The same plan then goes to avaliarResultadosMapaPino,
 * because ranking and scoring use its primary text and postal code. Searches that are empty, find
 * nothing or fail each have their own message function.
 */
#include "presentation/features/sales/cacambas/state/cacambas_mapa_pino_rules.h"

#include "core/http/api_failure.h"
#include "presentation/features/sales/cacambas/state/cacambas_enderecos_rules.h"

namespace qv::cacambas {

QString cepCompletoDoCampo(const QString &cepFieldText) {
    const QString digits = onlyDigits(cepFieldText);
    // A partial code counts as no code, so it never narrows a query or affects a score.
    return digits.size() == 8 ? digits : QString();
}

QString composeMapaPinoQuery(const QString &searchText, const QString &cepFieldText) {
    QStringList parts;
    const QString text = searchText.trimmed();
    if (!text.isEmpty()) {
        parts.append(text);
    }
    const QString cep = cepCompletoDoCampo(cepFieldText);
    if (!cep.isEmpty()) {
        parts.append(cep);
    }
    return parts.join(QStringLiteral(", ")).trimmed();
}

PlanoBuscaMapaPino planejarBuscaMapaPino(const QString &cepFieldText, const QString &searchText,
                                         const std::optional<QString> &cepAddress) {
    PlanoBuscaMapaPino plano;
    plano.cepDigits = cepCompletoDoCampo(cepFieldText);
    plano.typedText = searchText.trimmed();
    // The address counts only beside a complete postal code, so one left from an earlier lookup is
    // dropped once the field is incomplete. No address and a blank one end up the same.
    const QString endereco = plano.cepDigits.isEmpty() ? QString() : cepAddress.value_or(QString()).trimmed();
    plano.enderecoDoCep = endereco;
    // This runs before the candidates are built, so that with an empty search field they receive
    // the address as typed text too.
    if (plano.typedText.isEmpty() && !endereco.isEmpty()) {
        plano.preencherBusca = true;
        plano.typedText = endereco;
    }
    // The postal-code address outranks the typed text: "Centro" typed beside a found "Rua A" makes
    // "Rua A" primary, and "Centro" still reaches the candidates as the second argument.
    plano.primaryText = endereco.isEmpty() ? plano.typedText : endereco;
    plano.candidates = candidatosDeBusca(plano.primaryText, plano.typedText, plano.cepDigits);
    return plano;
}

QString mensagemBuscaVaziaMapaPino(const QString &cepFieldText) {
    // The digits are counted again because cepCompletoDoCampo returns "" both for no digits and
    // for a wrong count. Four or nine digits give the incomplete notice; none gives the general
    // one.
    const qsizetype digits = onlyDigits(cepFieldText).size();
    return digits > 0 && digits != 8 ? MapaPinoTexts::cepIncompleto : MapaPinoTexts::nadaParaBuscar;
}

QString mensagemSemResultadosMapaPino(const PlanoBuscaMapaPino &plano) {
    // A complete postal code the postal-code service did not know.
    const bool cepSemEndereco = !plano.cepDigits.isEmpty() && plano.enderecoDoCep.isEmpty();
    return cepSemEndereco ? MapaPinoTexts::cepInvalido : MapaPinoTexts::semResultados;
}

AvaliacaoBuscaMapaPino avaliarResultadosMapaPino(const QList<QJsonObject> &itens, const PlanoBuscaMapaPino &plano) {
    AvaliacaoBuscaMapaPino out;
    out.ordenados = sortResultsByRelevance(itens, plano.primaryText, plano.cepDigits);
    if (out.ordenados.isEmpty()) {
        out.mensagem = MapaPinoTexts::semResultados;
        return out;
    }
    // first() needs a non-empty list, which the return above ensures.
    const QJsonObject &topo = out.ordenados.first();
    // The sorted list carries no scores, so the top one is computed here with the same text and
    // postal code. A score of 20 lets the pin move; 19 gives the approximate notice.
    out.scoreTopo = computeResultScore(topo, plano.cepDigits, plano.primaryText);
    if (scoreMoveOPino(out.scoreTopo)) {
        out.moverPara = pontoDoItemMapaPino(topo);
    } else {
        out.mensagem = MapaPinoTexts::resultadoAproximado;
    }
    return out;
}

FalhaBuscaMapaPino falhaDaBuscaMapaPino(const std::exception_ptr &error) {
    try {
        // An exception_ptr can't be inspected directly, so it is rethrown to let the handlers
        // select by type. The first matching handler wins, which is why the specific one precedes
        // std::exception.
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const ApiFailure &failure) {
        const QString status =
            failure.response ? QString::number(failure.response->statusCode) : QStringLiteral("null");
        return {MapaPinoTexts::erroConexao, QStringLiteral("[MapaBusca] ") + status + u' ' + failure.message};
    } catch (const std::exception &other) {
        return {MapaPinoTexts::erroBusca,
                QStringLiteral("[MapaBusca] erro inesperado: ") + QString::fromUtf8(other.what())};
    } catch (...) {
    }
    // Reached by a null pointer, which throws nothing, and by a thrown object that is not a
    // std::exception.
    return {MapaPinoTexts::erroBusca, QStringLiteral("[MapaBusca] erro inesperado: desconhecido")};
}

QString rotuloSugestaoMapaPino(const QJsonObject &item, int index) {
    const QString name = item.value(QStringLiteral("display_name")).toString().trimmed();
    return name.isEmpty() ? MapaPinoTexts::resultadoPrefixo + QString::number(index + 1) : name;
}

std::optional<GeoPoint> pontoDoItemMapaPino(const QJsonObject &item) {
    const std::optional<double> lat = geoNumber(item.value(QStringLiteral("lat")));
    const std::optional<double> lon = geoNumber(item.value(QStringLiteral("lon")));
    // Both numbers or nothing, so the pin can't land on half a position.
    if (!lat || !lon) {
        return std::nullopt;
    }
    return GeoPoint{*lat, *lon};
}

QString textoCoordenadasMapaPino(const GeoPoint &point) {
    // Coordinates keep the point, as maps and GPS devices write them.
    return QStringLiteral("Latitude: ") + textoCoordenadaEndereco(point.latitude) + QStringLiteral(" · Longitude: ") +
           textoCoordenadaEndereco(point.longitude);
}

}  // namespace qv::cacambas

/*
 * Exercises the rules that turn a typed address and a postal code into map searches, and the
 * answers into a decision about the pin. A plan holds the candidate queries in the order to ask
 * them; the same plan is then used to score the rows that came back and to choose the message when
 * nothing was found. The top score decides whether the pin moves, and a row that scores well must
 * also have readable coordinates. Failures and labels are checked as exact Portuguese text, so a
 * change of wording fails here.
 */
#include "presentation/features/sales/cacambas/state/cacambas_mapa_pino_rules.h"

#include "core/http/api_failure.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::cacambas;
using namespace Qt::StringLiterals;

namespace {

// The road is the part of the name before the first comma, so "Rua Augusta, Curitiba" gives the
// road "Rua Augusta". An empty postcode leaves the key out altogether, which lets a test tell a
// row without a postal code from one with a different code.
QJsonObject pinoItem(const QString &name, const QString &postcode, const QString &lat, const QString &lon) {
    QJsonObject address{{u"road"_s, name.section(u',', 0, 0)}};
    if (!postcode.isEmpty()) {
        address.insert(u"postcode"_s, postcode);
    }
    return QJsonObject{{u"display_name"_s, name}, {u"lat"_s, lat}, {u"lon"_s, lon}, {u"address"_s, address}};
}

}  // namespace

// The postal code counts only with exactly eight digits: "01310-10" has seven and "013101000" has
// nine, so both are dropped and the text goes alone. Without text the digits stand alone, with no
// leading comma.
TEST(CacambasMapaPinoRules, QueryJoinsTrimmedTextAndACompletePostalCode) {
    const struct {
        QString text, cep, expected;
    } cases[] = {
        {u"  Rua Augusta, 100 "_s, u"01310-100"_s, u"Rua Augusta, 100, 01310100"_s},
        {u"Rua Augusta"_s, u"01310-10"_s, u"Rua Augusta"_s},
        {u"   "_s, u"01310-100"_s, u"01310100"_s},
        {QString(), u"0131"_s, QString()},
        {u"Centro"_s, u"013101000"_s, u"Centro"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(composeMapaPinoQuery(c.text, c.cep), c.expected) << c.text.toStdString() << " | " << c.cep.toStdString();
    }
}

TEST(CacambasMapaPinoRules, SearchPlanAsksTheCandidatesInOrder) {
    const QString a = u"Rua Augusta, Consolação, São Paulo, SP"_s;
    // The address found for the postal code outranks the typed text, and only that address is
    // paired with the digits. The bare postal code, the least specific query, comes last.
    const PlanoBuscaMapaPino full = planejarBuscaMapaPino(u"01310-100"_s, u" Rua Augusta, 100 "_s, a);
    EXPECT_EQ(full.primaryText, a);
    EXPECT_EQ(full.typedText, u"Rua Augusta, 100"_s);
    EXPECT_FALSE(full.preencherBusca);
    EXPECT_EQ(full.candidates, (QStringList{a + u", 01310100"_s, a, a + u", Brasil"_s, u"Rua Augusta, 100"_s,
                                            u"Rua Augusta, 100, Brasil"_s, u"01310100, Brasil"_s, u"01310100"_s}));

    // With no looked-up address the typed text is asked once plain and once with the country, and
    // no candidate is an empty postal code.
    const PlanoBuscaMapaPino noCep = planejarBuscaMapaPino(QString(), u"Rua Augusta, 100"_s, std::nullopt);
    EXPECT_EQ(noCep.candidates, (QStringList{u"Rua Augusta, 100"_s, u"Rua Augusta, 100, Brasil"_s}));

    // An empty search field takes the postal-code address, which then is both texts.
    const PlanoBuscaMapaPino fromCep = planejarBuscaMapaPino(u"01310100"_s, u"  "_s, a);
    // Both texts are now the same address, so five candidates remain instead of seven: the list
    // must not ask the same query twice.
    EXPECT_TRUE(fromCep.preencherBusca);
    EXPECT_EQ(fromCep.typedText, a);
    EXPECT_EQ(fromCep.candidates, (QStringList{a + u", 01310100"_s, a, a + u", Brasil"_s, u"01310100, Brasil"_s,
                                               u"01310100"_s}));

    // A postal code the lookup did not know leaves only its digits to ask.
    const PlanoBuscaMapaPino unknown = planejarBuscaMapaPino(u"01310100"_s, QString(), std::nullopt);
    EXPECT_FALSE(unknown.preencherBusca);
    EXPECT_EQ(unknown.candidates, (QStringList{u"01310100, Brasil"_s, u"01310100"_s}));
    // The invalid postal code message belongs to a plan that had only digits to ask. As soon as
    // there is some text, as in the other two plans, the general no-results message is used.
    EXPECT_EQ(mensagemSemResultadosMapaPino(unknown), MapaPinoTexts::cepInvalido);
    EXPECT_EQ(mensagemSemResultadosMapaPino(full), MapaPinoTexts::semResultados);
    EXPECT_EQ(mensagemSemResultadosMapaPino(noCep), MapaPinoTexts::semResultados);

    // Nothing to ask.
    EXPECT_TRUE(planejarBuscaMapaPino(u"0131010"_s, QString(), std::nullopt).candidates.isEmpty());
    // Seven digits give no candidate, and the message depends on whether any postal code was
    // typed.
    EXPECT_EQ(mensagemBuscaVaziaMapaPino(u"0131010"_s), u"CEP incompleto. Informe os 8 dígitos."_s);
    EXPECT_EQ(mensagemBuscaVaziaMapaPino(QString()), u"Informe um CEP ou endereço para buscar."_s);
}

TEST(CacambasMapaPinoRules, OnlyATopScoreOfTwentyMovesThePin) {
    EXPECT_TRUE(scoreMoveOPino(20));
    EXPECT_FALSE(scoreMoveOPino(19));

    // No looked-up address here, so rows are scored against the typed street and the digits
    // 01310100.
    const PlanoBuscaMapaPino plano = planejarBuscaMapaPino(u"01310-100"_s, u"Rua Augusta"_s, std::nullopt);
    // The street matches (45) under another postal code (-25): 20.
    const QList<QJsonObject> twenty{pinoItem(u"Rua Augusta, Curitiba"_s, u"80000-000"_s, u"-25.4"_s, u"-49.2"_s)};
    const AvaliacaoBuscaMapaPino moved = avaliarResultadosMapaPino(twenty, plano);
    EXPECT_EQ(moved.scoreTopo, 20);
    EXPECT_EQ(moved.moverPara, (GeoPoint{-25.4, -49.2}));
    EXPECT_EQ(moved.mensagem, std::nullopt);

    // The better one first; below 20 the pin stays and the notice shows.
    const QList<QJsonObject> weak{pinoItem(u"Avenida Paulista"_s, u"80000-000"_s, u"-1"_s, u"-2"_s),
                                  pinoItem(u"Praça da Sé"_s, QString(), u"-3"_s, u"-4"_s)};
    // The row given second must come out first, so an evaluation that kept the input order would
    // fail. Its -10 is the top score, well under 20.
    const AvaliacaoBuscaMapaPino approx = avaliarResultadosMapaPino(weak, plano);
    EXPECT_EQ(approx.scoreTopo, -10);
    EXPECT_EQ(approx.ordenados.first().value(u"display_name"_s).toString(), u"Praça da Sé"_s);
    EXPECT_EQ(approx.moverPara, std::nullopt);
    EXPECT_EQ(approx.mensagem, u"Resultado aproximado encontrado. Revise o pino antes de salvar."_s);

    // A good score whose coordinates do not read leaves the pin too.
    const QList<QJsonObject> noPoint{pinoItem(u"Rua Augusta"_s, u"01310100"_s, u"abc"_s, u"-46"_s)};
    // The notice about an approximate result follows the score and not the missing point, so this
    // row yields neither a move nor a message.
    const AvaliacaoBuscaMapaPino unread = avaliarResultadosMapaPino(noPoint, plano);
    EXPECT_GE(unread.scoreTopo, 20);
    EXPECT_EQ(unread.moverPara, std::nullopt);
    EXPECT_EQ(unread.mensagem, std::nullopt);
}

TEST(CacambasMapaPinoRules, FailuresAndShownTexts) {
    HttpRequest request;
    // The failure arrives as an exception_ptr, so one function can sort any exception type. The
    // user's message stays general while the detail goes to the debug line.
    const FalhaBuscaMapaPino http =
        falhaDaBuscaMapaPino(std::make_exception_ptr(ApiFailure(ApiFailureKind::connectionError, request, u"recusada"_s)));
    EXPECT_EQ(http.mensagem, u"Erro de conexão ao buscar endereço no mapa."_s);
    EXPECT_TRUE(http.linhaDebug.startsWith(u"[MapaBusca] "_s));
    EXPECT_TRUE(http.linhaDebug.contains(u"recusada"_s));
    const FalhaBuscaMapaPino other = falhaDaBuscaMapaPino(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(other.mensagem, u"Erro ao buscar endereço no mapa."_s);
    EXPECT_EQ(other.linhaDebug, u"[MapaBusca] erro inesperado: x"_s);

    // The index counts from zero and the label from one, so index 2 reads "Resultado 3". A name of
    // blanks counts as no name.
    EXPECT_EQ(rotuloSugestaoMapaPino(QJsonObject{{u"display_name"_s, u" "_s}}, 2), u"Resultado 3"_s);
    EXPECT_EQ(rotuloSugestaoMapaPino(QJsonObject{{u"display_name"_s, u"Rua A"_s}}, 0), u"Rua A"_s);
    EXPECT_EQ(textoCoordenadasMapaPino({-23.55052, -46.633308}), u"Latitude: -23.550520 · Longitude: -46.633308"_s);
    // A latitude without a longitude gives no point, rather than one with zero filled in.
    EXPECT_EQ(pontoDoItemMapaPino(QJsonObject{{u"lat"_s, u"-23.5"_s}}), std::nullopt);
}

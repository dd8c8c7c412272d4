/*
 * Pins how the vehicle weighing screen writes its numbers, its header and its timeline. Formatters
 * turn kilos and money into text, a rounding and threshold pair decides when the live weight is
 * worth redrawing, and two builders turn state and ticket JSON into ready strings. The header
 * builder takes the current time as an argument, which keeps its date checks fixed. Expected texts
 * are written out in full, so a change of separator, dash or number of decimals shows up here.
 */
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"

#include "domain/entities/pesagem_camera_operacional.h"
#include "presentation/features/pesagem/state/pesagem_veicular_state.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace pesagem_veicular_format_test {

// Parses an answer that the test expects to be valid. It uses EXPECT and not ASSERT, as a function
// that returns a value cannot hold a fatal assertion; on failure an empty ticket is returned and
// the test goes on, already marked as failed.
PesagemTicketOperacional ticketDe(const QJsonObject &answer) {
    const std::optional<PesagemTicketOperacional> ticket = PesagemTicketOperacional::fromJson(answer);
    EXPECT_TRUE(ticket);
    return ticket.value_or(PesagemTicketOperacional{});
}

TEST(PesagemVeicularFormat, WeightsAndMoneyAreWrittenTheBrazilianWay) {
    struct Case {
        QString got;
        QString expected;
    };
    // A plain weight drops needless decimals (15230 gives "15.230 kg"), while the live one keeps
    // two so that its width stays steady: 15230.004 gives "15.230,00 kg". The dash variant
    // replaces zero and negative weights, and money shows a dash for zero.
    const QList<Case> cases = {
        {pesagemFormatarKg(15230.5), u"15.230,5 kg"_s},
        {pesagemFormatarKg(15230), u"15.230 kg"_s},
        {pesagemFormatarKg(0.25), u"0,25 kg"_s},
        {pesagemFormatarKgAoVivo(15230.5), u"15.230,50 kg"_s},
        {pesagemFormatarKgAoVivo(15230.004), u"15.230,00 kg"_s},
        {pesagemFormatarKgAoVivo(0), u"0,00 kg"_s},
        {pesagemFormatarKgOuTraco(0), u"—"_s},
        {pesagemFormatarKgOuTraco(-3), u"—"_s},
        {pesagemFormatarMoeda(0), u"—"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
    // Start and end are checked apart, which leaves open what kind of space stands between the
    // symbol and the number.
    const QString money = pesagemFormatarMoeda(1234.5);
    EXPECT_TRUE(money.startsWith(u"R$"_s)) << money.toStdString();
    EXPECT_TRUE(money.endsWith(u"1.234,50"_s)) << money.toStdString();
}

TEST(PesagemVeicularFormat, OnlyAMoveOfTwoHundredthsRedrawsTheLiveWeight) {
    // Readings are rounded to hundredths before they are compared, so 15230.004 becomes 15230.00
    // and noise below a hundredth cannot add up to a redraw.
    const double lido = pesagemArredondarLeitura(15230.004);
    EXPECT_DOUBLE_EQ(lido, 15230.0);
    EXPECT_TRUE(pesagemLeituraMudaPeso(0, lido));
    EXPECT_FALSE(pesagemLeituraMudaPeso(lido, pesagemArredondarLeitura(15230.01)));
    // 15230.02 - 15230.00 is just under 0.02 in binary: it still counts.
    EXPECT_TRUE(pesagemLeituraMudaPeso(lido, pesagemArredondarLeitura(15230.02)));
    // The threshold works the same way downwards: 0.02 less counts as a move, 0.01 less does not.
    EXPECT_TRUE(pesagemLeituraMudaPeso(lido, pesagemArredondarLeitura(15229.98)));
    EXPECT_FALSE(pesagemLeituraMudaPeso(lido, pesagemArredondarLeitura(15229.99)));
}

TEST(PesagemVeicularFormat, TheHeaderPrefersWhatIsTypedAndFallsBackToTheTicket) {
    const QDateTime agora(QDate(2026, 3, 4), QTime(9, 15));
    PesagemVeicularState state;
    // The three typed values are plate, client and driver. Without a ticket the typed "abc" and
    // "Ana" are not shown: those fields hold a dash, and the date is the passed-in time.
    PesagemCabecalhoValores semTicket = pesagemCabecalhoValores(state, {u"abc"_s, u""_s, u"Ana"_s}, agora);
    EXPECT_EQ(semTicket.ticket, u"—"_s);
    EXPECT_EQ(semTicket.status, u"—"_s);
    EXPECT_EQ(semTicket.placa, u"—"_s);
    EXPECT_EQ(semTicket.cliente, u"—"_s);
    EXPECT_EQ(semTicket.motorista, u"—"_s);
    EXPECT_EQ(semTicket.pesoBalanca, u"0,00 kg"_s);
    EXPECT_EQ(semTicket.dataHora, u"04/03/2026 09:15"_s);

    state.ticket = ticketDe(QJsonObject{{"ticket", QJsonObject{{"id", 3},
                                                               {"codigo_ticket", "TK-3"},
                                                               {"status", "DESCARREGANDO"},
                                                               {"placa_veiculo", ""},
                                                               {"motorista_nome", "Bruno"},
                                                               {"criado_em", QJsonValue::Null},
                                                               {"data_entrada", "2026-02-01T07:30:00"}}}});
    state.pesoAoVivo = 15230.5;
    // The blank typed plate and driver fall back to the ticket, while the typed client is trimmed
    // and used.
    const PesagemCabecalhoValores vazio = pesagemCabecalhoValores(state, {u"  "_s, u" Sucata Sul "_s, u""_s}, agora);
    EXPECT_EQ(vazio.ticket, u"TK-3"_s);
    EXPECT_EQ(vazio.status, pesagemStatusLabel(u"DESCARREGANDO"_s));
    EXPECT_EQ(vazio.placa, QString()) << "an empty plate of the ticket shows empty, not a dash";
    EXPECT_EQ(vazio.cliente, u"Sucata Sul"_s);
    EXPECT_EQ(vazio.motorista, u"Bruno"_s);
    EXPECT_EQ(vazio.pesoBalanca, u"15.230,50 kg"_s);
    EXPECT_EQ(vazio.dataHora, u"01/02/2026 07:30"_s) << "data_entrada stands in for a null criado_em";

    // Typed values now win over the ticket: "Carla" replaces its "Bruno", and the plate is trimmed
    // and put in upper case.
    const PesagemCabecalhoValores digitado =
        pesagemCabecalhoValores(state, {u" abc1d23 "_s, u""_s, u" Carla "_s}, agora);
    EXPECT_EQ(digitado.placa, u"ABC1D23"_s);
    EXPECT_EQ(digitado.motorista, u"Carla"_s);

    // A date that is present but unreadable falls back to the current time, not to data_entrada,
    // which still holds 01/02/2026. Only the null value above went on to that second field.
    state.ticket->ticket.insert(u"criado_em"_s, u"not a date"_s);
    EXPECT_EQ(pesagemCabecalhoValores(state, {}, agora).dataHora, u"04/03/2026 09:15"_s);
}

TEST(PesagemVeicularFormat, TheTimelineListsUnloadsEventsAndTheFirstTwelveMedia) {
    QJsonArray midias;
    for (int i = 1; i <= 14; ++i) {
        midias.append(QJsonObject{{"tipo_camera", u"cam%1"_s.arg(i)}, {"caminho_arquivo", u"/m/%1.jpg"_s.arg(i)}});
    }
    // Each unload takes another fallback. The first has a description and a weight written as text
    // with a comma; the second has no description or net weight and uses classificacao and
    // peso_descarregado; the third has a null description and an unreadable weight.
    const PesagemTicketOperacional ticket = ticketDe(QJsonObject{
        {"ticket", QJsonObject{{"id", 1}}},
        {"descargas",
         QJsonArray{QJsonObject{{"descricao_material", "Cobre"},
                                {"peso_liquido", "1500,5"},
                                {"valor_total", 62.5},
                                {"criado_em", "2026-02-01T08:05:09"}},
                    QJsonObject{{"classificacao", "Misto"}, {"peso_descarregado", 800}},
                    QJsonObject{{"descricao_material", QJsonValue::Null}, {"peso_liquido", "abc"}}}},
        {"eventos", QJsonArray{QJsonObject{{"tipo_evento", "PESAGEM"}, {"descricao", "Entrada"}}, QJsonObject{}}},
        {"midias", midias}});

    const QList<PesagemTimelineSecao> secoes = pesagemTimelineSecoes(ticket);
    // The sections are indexed right after this, so a wrong count has to stop the test here.
    ASSERT_EQ(secoes.size(), 3);
    EXPECT_EQ(secoes[0].titulo, u"Descargas"_s);
    EXPECT_EQ(secoes[1].titulo, u"Eventos"_s);
    EXPECT_EQ(secoes[2].titulo, u"Midias"_s);

    const QList<PesagemTimelineEntrada> &descargas = secoes[0].entradas;
    ASSERT_EQ(descargas.size(), 3);
    EXPECT_EQ(descargas[0].titulo, u"Cobre"_s);
    EXPECT_TRUE(descargas[0].detalhe.startsWith(u"1.500,5 kg • R$"_s)) << descargas[0].detalhe.toStdString();
    ASSERT_TRUE(descargas[0].criadoEm);
    // The time is written with seconds, unlike the header's date, which stops at minutes.
    EXPECT_EQ(pesagemFormatarHoraTimeline(*descargas[0].criadoEm), u"08:05:09"_s);
    EXPECT_EQ(descargas[1].titulo, u"Misto"_s);
    EXPECT_EQ(descargas[1].detalhe, u"800 kg • —"_s);
    EXPECT_FALSE(descargas[1].criadoEm);
    EXPECT_EQ(descargas[2].titulo, u"Descarga"_s) << "a null description falls through to the word";
    EXPECT_EQ(descargas[2].detalhe, u"0 kg • —"_s) << "an unreadable weight reads 0";

    const QList<PesagemTimelineEntrada> &eventos = secoes[1].entradas;
    ASSERT_EQ(eventos.size(), 2);
    EXPECT_EQ(eventos[0].titulo, u"PESAGEM"_s);
    EXPECT_EQ(eventos[0].detalhe, u"Entrada"_s);
    // An empty event still gets a row, titled with the plain word and with no detail, so the count
    // stays 2.
    EXPECT_EQ(eventos[1].titulo, u"Evento"_s);
    EXPECT_EQ(eventos[1].detalhe, QString());

    const QList<PesagemTimelineEntrada> &fotos = secoes[2].entradas;
    // Fourteen media went in. The list is cut at the limit from the end: "cam1" must still be the
    // first entry.
    ASSERT_EQ(fotos.size(), kPesagemTimelineMaxMidias);
    EXPECT_EQ(fotos[0].titulo, u"cam1"_s);
    EXPECT_EQ(fotos[0].detalhe, u"/m/1.jpg"_s);
    EXPECT_EQ(fotos[0].icone, PesagemTimelineEntrada::Icone::camera);

    // A section without entries is left out instead of being shown with a bare title, so a ticket
    // with nothing but an id gives no sections at all.
    EXPECT_TRUE(pesagemTimelineSecoes(ticketDe(QJsonObject{{"ticket", QJsonObject{{"id", 2}}}})).isEmpty());
}

}  // namespace pesagem_veicular_format_test

/*
 * Checks the rules that turn allocation, container and address records, given as loose JSON rows,
 * into the lists, texts and dates shown for container rentals. Each test parses small literals
 * into rows, passes them to one or two rule functions and compares the exact result, separators
 * and placeholders included. Values that may be missing, blank, null or of another JSON type are
 * the main subject, since the rules must answer with a fallback and not fail. Current time is
 * passed in as an argument where elapsed time matters, so the results do not depend on the clock.
 */
#include "presentation/features/sales/cacambas/state/cacambas_alocacao_rules.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qv::cacambas {
namespace {

using namespace Qt::StringLiterals;

// A literal that does not parse yields an empty object and no error, so a typo in a case looks
// like a row with no fields.
QJsonObject alocacaoRow(const char *json) { return QJsonDocument::fromJson(json).object(); }

TEST(CacambasAlocacaoRules, OffersOnlyTheWordDisponivelTrimmedInAnyCase) {
    // The status must be the whole unaccented word once trimmed and case folded: "DISPONIVEL " and
    // " Disponivel" pass, while "disponível" with its accent and a row without status do not.
    const QList<QJsonObject> registro{
        alocacaoRow(R"({"id": 1, "status": "disponivel"})"),
        alocacaoRow(R"({"id": 2, "status": "DISPONIVEL "})"),
        alocacaoRow(R"({"id": 3, "status": "disponível"})"),
        alocacaoRow(R"({"id": 4, "status": "alocada"})"),
        alocacaoRow(R"({"id": 5})"),
        alocacaoRow(R"({"id": 6, "status": " Disponivel"})"),
    };
    QList<qint64> ids;
    for (const QJsonObject &row : cacambasOfertadas(registro)) {
        ids.append(row.value(u"id"_s).toInteger());
    }
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 6}));
}

TEST(CacambasAlocacaoRules, DropDownTextsJoinTheirPartsOrNameTheId) {
    // The empty model is skipped together with its separator, so no doubled dot appears between
    // code and measures.
    EXPECT_EQ(textoItemCacamba(alocacaoRow(R"({"id": 2, "codigo": "C-02", "modelo": "", "medidas": "3 x 1"})")),
              u"C-02 · 3 x 1"_s);
    // A code made only of blanks counts as missing, and the text falls back to the id.
    EXPECT_EQ(textoItemCacamba(alocacaoRow(R"({"id": 7, "codigo": " "})")), u"Caçamba #7"_s);
    EXPECT_EQ(textoItemEndereco(alocacaoRow(
                  R"({"id": 301, "nome_local": "Obra", "rua": "Av. Paulista", "numero": "10", "cidade": "SP"})")),
              u"Obra · Av. Paulista · 10 · SP"_s);
    // The district is not one of the joined parts, so a row that has nothing else is still named
    // by its id.
    EXPECT_EQ(textoItemEndereco(alocacaoRow(R"({"id": 9, "bairro": "Mooca"})")), u"Endereço #9"_s);
}

TEST(CacambasAlocacaoRules, OwnerClientOfAnAddressAndTheOfferedClients) {
    // A client id of 0 and an absent one both mean that the address has no owner, the same answer
    // as for an address id that is not in the list.
    const QList<QJsonObject> enderecos{
        alocacaoRow(R"({"id": 301, "cliente_id": 12})"),
        alocacaoRow(R"({"id": "302", "cliente_id": 0})"),
        alocacaoRow(R"({"id": 303})"),
    };
    EXPECT_EQ(clienteIdDoEndereco(enderecos, 301), 12);
    EXPECT_EQ(clienteIdDoEndereco(enderecos, 302), std::nullopt);
    EXPECT_EQ(clienteIdDoEndereco(enderecos, 303), std::nullopt);
    EXPECT_EQ(clienteIdDoEndereco(enderecos, 999), std::nullopt);
    EXPECT_EQ(clienteIdDoEndereco(enderecos, 0), std::nullopt);
    EXPECT_EQ(clienteIdDoEndereco(enderecos, std::nullopt), std::nullopt);

    // Only the first client has a usable id: " 12 " is trimmed and read as 12, while an empty id,
    // "0" and "abc" take their clients off the list.
    QList<ContactSummary> clientes(4);
    clientes[0].nome = u"Metais"_s;
    clientes[0].id = u" 12 "_s;
    clientes[1].nome = u"Sem id"_s;
    clientes[2].nome = u"Zero"_s;
    clientes[2].id = u"0"_s;
    clientes[3].nome = u"Texto"_s;
    clientes[3].id = u"abc"_s;
    EXPECT_EQ(clientesOfertados(clientes), (QList<ClienteOfertado>{{12, u"Metais"_s}}));
}

TEST(CacambasAlocacaoRules, LocalIsoTextAndTheExpectedPickUpStart) {
    const QDateTime entrega(QDate(2028, 2, 10), QTime(14, 30));
    // Milliseconds are written with three digits even when they are zero, so 42 ms becomes ".042"
    // below.
    EXPECT_EQ(dataHoraIsoLocal(entrega), u"2028-02-10T14:30:00.000"_s);
    EXPECT_EQ(dataHoraIsoLocal(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 42))), u"2024-05-01T09:05:07.042"_s);
    // A UTC moment is written in local time, without a zone.
    const QDateTime utc = entrega.toUTC();
    EXPECT_EQ(dataHoraIsoLocal(utc), u"2028-02-10T14:30:00.000"_s);

    // With nothing chosen yet, the picker starts seven days after delivery at the same time of
    // day: 10 February 14:30 gives 17 February 14:30.
    EXPECT_EQ(inicioSelecaoPrevisao(std::nullopt, entrega), QDateTime(QDate(2028, 2, 17), QTime(14, 30)));
    const QDateTime escolhida(QDate(2028, 3, 1), QTime(8, 0));
    // A date already chosen is returned unchanged, and the delivery date plays no part.
    EXPECT_EQ(inicioSelecaoPrevisao(escolhida, entrega), escolhida);
}

TEST(CacambasAlocacaoRules, ElapsedTimeFromTheFirstStartThatReads) {
    const QDateTime agora(QDate(2028, 2, 10), QTime(14, 30));
    struct Case {
        const char *row;
        QString expected;
    };
    // From 9 February 12:27 to 10 February 14:30 is 26 h 3 min, hence 1d 2h 3min. A start later
    // than now gives zeros, never a negative time. "ontem" cannot be read as a date, so the
    // delivery date is tried next, and the creation date serves when it is the only one present.
    const Case cases[] = {
        {R"({"data_alocacao": "2028-02-09T12:27:00"})", u"1d 2h 3min"_s},
        {R"({"data_alocacao": "2028-02-10T14:30:59"})", u"0d 0h 0min"_s},
        {R"({"data_alocacao": "2028-03-01T00:00:00"})", u"0d 0h 0min"_s},
        {R"({"data_alocacao": "ontem", "data_entrega": "2028-02-08T14:30:00"})", u"2d 0h 0min"_s},
        {R"({"created_at": "07/02/2028 13:25"})", u"3d 1h 5min"_s},
        {R"({"data_entrega": "", "created_at": null})", u"-"_s},
        {R"({})", u"-"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatTempoAlocada(alocacaoRow(c.row), agora), c.expected) << c.row;
    }
    // A start in UTC is compared as the moment it is.
    const QDateTime inicio = agora.addSecs(-(26 * 3600 + 3 * 60)).toUTC();
    // The ISO text of a UTC time ends in Z, so the row carries its zone; reading it as local time
    // would shift the result wherever local time differs from UTC.
    QJsonObject utc{{u"data_alocacao"_s, inicio.toString(Qt::ISODate)}};
    EXPECT_EQ(formatTempoAlocada(utc, agora), u"1d 2h 3min"_s);
}

TEST(CacambasAlocacaoRules, SummaryDateHeaderAndDatesLine) {
    struct Case {
        const char *row;
        QString resumo;
    };
    // The delivery date wins even over an allocation date in the same row; a blank one gives way
    // to "alocado_em", which comes before "created_at". A value without a time is shown without
    // one.
    const Case cases[] = {
        {R"({"data_entrega": "2028-02-10T14:30:00", "data_alocacao": "2028-01-01T00:00:00"})", u"10/02/2028 14:30"_s},
        {R"({"data_entrega": "  ", "alocado_em": "2028-01-05T08:00:00", "created_at": "2028-01-01T00:00:00"})",
         u"05/01/2028 08:00"_s},
        {R"({"created_at": "05/01/2028"})", u"05/01/2028"_s},
        {R"({"data_entrega": null})", u"-"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dataResumoAlocada(alocacaoRow(c.row)), c.resumo) << c.row;
    }

    // Carries both "codigo_cacamba" and "codigo" to show that the first is the one used in the
    // header.
    const QJsonObject completa = alocacaoRow(R"({"alocacao_id": 501, "codigo_cacamba": "C-01", "codigo": "X",
        "modelo": "5 m³", "nome_cliente": "Metais", "data_entrega": "2028-02-09T12:27:00",
        "previsao_coleta": "2028-02-16T12:00:00"})");
    EXPECT_EQ(cabecalhoCartaoAlocada(completa), u"ID 501 · C-01 · 5 m³ · Metais · 09/02/2028 12:27"_s);
    // Container, client and date have placeholders, but a missing model is simply left out; the
    // plain "id" stands in for the allocation id.
    EXPECT_EQ(cabecalhoCartaoAlocada(alocacaoRow(R"({"id": 7})")), u"ID 7 · Sem caçamba · Sem cliente · -"_s);
    // This row has no allocation date, so the elapsed time counts from the delivery date.
    EXPECT_EQ(linhaDatasAlocada(completa, QDateTime(QDate(2028, 2, 10), QTime(14, 30))),
              u"Entrega: 09/02/2028 12:27 · Coleta prev.: 16/02/2028 12:00 · Tempo: 1d 2h 3min"_s);
    EXPECT_EQ(linhaDatasAlocada(alocacaoRow("{}"), QDateTime(QDate(2028, 2, 10), QTime(14, 30))),
              u"Entrega: - · Coleta prev.: - · Tempo: -"_s);
}

TEST(CacambasAlocacaoRules, AddressLineFillsMissingPartsAndAddsTheReference) {
    // A blank "rua" gives way to "logradouro", and a number stored as a JSON number is written as
    // text. The reference goes on a second line, which is absent when there is no description, as
    // the next check shows.
    EXPECT_EQ(buildEnderecoCacambaAlocada(alocacaoRow(R"({"nome_local": "Obra", "rua": " ", "logradouro": "Rua A",
        "numero": 10, "cidade": "São Paulo", "uf": "SP", "endereco_descricao": "portão azul"})")),
              u"Local: Obra · Rua: Rua A · Numero: 10 · Bairro: - · Cidade: São Paulo · UF: SP\nRef: portão azul"_s);
    EXPECT_EQ(buildEnderecoCacambaAlocada(alocacaoRow("{}")),
              u"Local: - · Rua: - · Numero: - · Bairro: - · Cidade: - · UF: -"_s);
}

TEST(CacambasAlocacaoRules, CoordinatesForTheMapNeedTwoPointNumbers) {
    struct Case {
        const char *row;
        bool usable;
    };
    // Zero is a real coordinate and must not be taken for a missing one. Text is accepted with a
    // decimal point but not with a comma, and both values are needed.
    const Case cases[] = {
        {R"({"latitude": 0, "longitude": 0})", true},
        {R"({"latitude": "-23.5", "longitude": "-46.6"})", true},
        {R"({"latitude": "-23,5", "longitude": "-46.6"})", false},
        {R"({"latitude": "", "longitude": "-46.6"})", false},
        {R"({"latitude": -23.5})", false},
        {R"({"latitude": null, "longitude": 1})", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(temCoordenadasParaMapa(alocacaoRow(c.row)), c.usable) << c.row;
    }
}

}  // namespace
}  // namespace qv::cacambas

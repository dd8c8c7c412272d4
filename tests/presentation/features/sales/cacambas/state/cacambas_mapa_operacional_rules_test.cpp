/*
 * Decides what the operational map shows for a set of rows: which have a position, which one opens
 * first, and the titles, address texts and enabled actions. The tests pass JSON rows and plain
 * flags to free functions and compare what comes back, with no widget or shared state. Rows hold
 * loosely typed fields, so numbers may come as text and names may be blank, and the expectations
 * fix which fallback applies in each case.
 */
#include "presentation/features/sales/cacambas/state/cacambas_mapa_operacional_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::cacambas;
using namespace Qt::StringLiterals;

TEST(CacambasMapaOperacionalRules, KeepsOnlyRowsWithBothCoordinatesInOrder) {
    // B lacks a longitude, C uses a decimal comma and E has a null latitude, so those three drop
    // out. D stays: zero is a real coordinate and must not be taken for a missing one.
    const QList<QJsonObject> itens{
        {{u"codigo"_s, u"A"_s}, {u"latitude"_s, -23.5}, {u"longitude"_s, -46.6}},
        {{u"codigo"_s, u"B"_s}, {u"latitude"_s, -23.5}},
        {{u"codigo"_s, u"C"_s}, {u"latitude"_s, u"-23,5"_s}, {u"longitude"_s, -46.6}},
        {{u"codigo"_s, u"D"_s}, {u"latitude"_s, u"0"_s}, {u"longitude"_s, 0}},
        {{u"codigo"_s, u"E"_s}, {u"latitude"_s, QJsonValue()}, {u"longitude"_s, -46.6}},
        {{u"codigo"_s, u"F"_s}, {u"latitude"_s, u" -22.9 "_s}, {u"longitude"_s, u"-43.2"_s}},
    };
    const QList<QJsonObject> kept = linhasMapaOperacional(itens);
    QStringList codes;
    for (const QJsonObject &row : kept) {
        codes << row.value(u"codigo"_s).toString();
    }
    EXPECT_EQ(codes, (QStringList{u"A"_s, u"D"_s, u"F"_s}));
    // Index 2 of the kept rows is F, whose text coordinates are trimmed and parsed to the same
    // numbers a numeric field would give.
    EXPECT_EQ(posicaoLinhaMapaOperacional(kept.at(2)), (GeoPoint{-22.9, -43.2}));
}

TEST(CacambasMapaOperacionalRules, StartIndexTitleAndNavigation) {
    EXPECT_EQ(indiceInicialMapaOperacional(-1, 3), 0);
    // Indexes start at zero, so 3 is already past the end of three rows and falls back to the
    // first, as -1 does.
    EXPECT_EQ(indiceInicialMapaOperacional(3, 3), 0);
    EXPECT_EQ(indiceInicialMapaOperacional(2, 3), 2);
    EXPECT_EQ(indiceInicialMapaOperacional(0, 1), 0);

    const QJsonObject comCodigo{{u"codigo_cacamba"_s, u" C-7 "_s}, {u"codigo"_s, u"X"_s}};
    // A blank codigo_cacamba counts as missing, so the title moves on to codigo and shows X.
    const QJsonObject codigoEmBranco{{u"codigo_cacamba"_s, u"  "_s}, {u"codigo"_s, u"X"_s}};
    const QJsonObject semCodigo{{u"id"_s, 3}};
    EXPECT_EQ(tituloMapaOperacional(1, comCodigo), u"Caçamba C-7"_s);
    EXPECT_EQ(tituloMapaOperacional(1, codigoEmBranco), u"Caçamba X"_s);
    EXPECT_EQ(tituloMapaOperacional(1, semCodigo), u"Caçamba no mapa"_s);
    // Above one row the title gives the count and the row's own code is not used.
    EXPECT_EQ(tituloMapaOperacional(4, comCodigo), u"Caçambas no mapa (4)"_s);
    EXPECT_EQ(codigoMarcadorMapaOperacional(semCodigo), u"Sem código"_s);
    // The compact form uses a dash where the marker form spells out the missing code.
    EXPECT_EQ(codigoCompactoMapaOperacional(semCodigo), u"—"_s);
    EXPECT_EQ(codigoMarcadorMapaOperacional(comCodigo), u"C-7"_s);

    EXPECT_FALSE(podeAnteriorMapaOperacional(true, 0));
    EXPECT_FALSE(podeProximoMapaOperacional(true, 0, 1));
    EXPECT_FALSE(podeAnteriorMapaOperacional(false, 0));
    EXPECT_TRUE(podeProximoMapaOperacional(false, 0, 3));
    // Index 2 is the last of three rows, so going back is possible and going forward is not.
    EXPECT_TRUE(podeAnteriorMapaOperacional(false, 2));
    EXPECT_FALSE(podeProximoMapaOperacional(false, 2, 3));
}

TEST(CacambasMapaOperacionalRules, DesktopAddressLines) {
    // A filled rua wins over logradouro, and a blank one lets logradouro through. The number may
    // be a JSON number and can stand without a street. In the first row the note equals the place
    // name and is still returned, unlike in the compact summary.
    const struct {
        QJsonObject row;
        QString local, rua, bairro, referencia;
    } cases[] = {
        {{{u"nome_local"_s, u"Obra Centro"_s},
          {u"rua"_s, u"Rua A"_s},
          {u"logradouro"_s, u"Avenida B"_s},
          {u"numero"_s, 12},
          {u"bairro"_s, u"Sé"_s},
          {u"cidade"_s, u"São Paulo"_s},
          {u"uf"_s, u"SP"_s},
          {u"endereco_descricao"_s, u"Obra Centro"_s}},
         u"Obra Centro"_s, u"Rua A, nº 12"_s, u"Sé · São Paulo - SP"_s, u"Obra Centro"_s},
        {{{u"rua"_s, u" "_s}, {u"logradouro"_s, u"Avenida B"_s}, {u"cidade"_s, u"Santos"_s}},
         QString(), u"Avenida B"_s, u"Santos"_s, QString()},
        {{{u"numero"_s, u"5"_s}, {u"uf"_s, u"RJ"_s}}, QString(), u"nº 5"_s, u"RJ"_s, QString()},
        {{{u"bairro"_s, u"Centro"_s}}, QString(), u"Rua não informada"_s, u"Centro"_s, QString()},
    };
    for (const auto &c : cases) {
        const EnderecoDesktopMapaOperacional lines = enderecoDesktopMapaOperacional(c.row);
        EXPECT_EQ(lines.local, c.local);
        EXPECT_EQ(lines.rua, c.rua);
        EXPECT_EQ(lines.bairro, c.bairro);
        EXPECT_EQ(lines.referencia, c.referencia);
    }
}

TEST(CacambasMapaOperacionalRules, CompactAddressSummary) {
    // The summary has up to three lines: place, street and number; district and city; then the
    // note. An empty line is dropped with its break, so a lone note starts the text. City and
    // state are joined by a slash here, where the desktop lines use a dash.
    const struct {
        QJsonObject row;
        QString expected;
    } cases[] = {
        {{{u"nome_local"_s, u"Obra"_s},
          {u"rua"_s, u"Rua A"_s},
          {u"numero"_s, u"12"_s},
          {u"bairro"_s, u"Sé"_s},
          {u"cidade"_s, u"São Paulo"_s},
          {u"uf"_s, u"SP"_s},
          {u"endereco_descricao"_s, u"Portão azul"_s}},
         u"Obra · Rua A · nº 12\nSé · São Paulo/SP\nRef.: Portão azul"_s},
        // The note equal to the place name is left out; a UF without a city too.
        {{{u"nome_local"_s, u"Obra"_s}, {u"uf"_s, u"SP"_s}, {u"endereco_descricao"_s, u"Obra"_s}}, u"Obra"_s},
        {{{u"bairro"_s, u"Centro"_s}, {u"uf"_s, u"SP"_s}}, u"Centro"_s},
        {{{u"endereco_descricao"_s, u"Atrás do posto"_s}}, u"Ref.: Atrás do posto"_s},
        {{{u"cidade"_s, u"Santos"_s}}, u"Santos"_s},
        {{{u"uf"_s, u"SP"_s}}, u"Endereço não informado"_s},
        {{}, u"Endereço não informado"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resumoEnderecoMapaCompacto(c.row), c.expected);
    }
}

TEST(CacambasMapaOperacionalRules, CoordinatesAndChipValues) {
    // Both coordinates are written with six decimals, whether they came as number or text, so
    // -23.55052 gains a trailing zero.
    EXPECT_EQ(textoCoordenadasMapaOperacional({{u"latitude"_s, -23.55052}, {u"longitude"_s, u"-46.633308"_s}}),
              u"Lat -23.550520 · Lng -46.633308"_s);
    // The missing longitude shows a dash while the zero latitude is printed as a value.
    EXPECT_EQ(textoCoordenadasMapaOperacional({{u"latitude"_s, 0}}), u"Lat 0.000000 · Lng -"_s);
    EXPECT_EQ(valorOuTracoMapaOperacional(u"  "_s), u"-"_s);
    EXPECT_EQ(valorOuTracoMapaOperacional(u" 1d 2h 3min "_s), u"1d 2h 3min"_s);
}

TEST(CacambasMapaOperacionalRules, CompactPanelHeightIsBounded) {
    EXPECT_EQ(alturaPainelInferiorMapaMobile(400), 280);
    // The middle value is 46 percent of the height: 700 gives 322. At 400 that share would be 184,
    // which is raised to 280, and at 1200 it would be 552, which is cut to 400.
    EXPECT_EQ(alturaPainelInferiorMapaMobile(700), 322);
    EXPECT_EQ(alturaPainelInferiorMapaMobile(1200), 400);
}

TEST(CacambasMapaOperacionalRules, ActionsFollowTheThreeRunningFlags) {
    // The running flags do not block alike. A company route disables just its own action, while
    // sharing or a route to the caçamba disables both routes and sharing. The pin colour ignores
    // the flags and depends on the id, with 0 disabling it, and finishing stays enabled in each
    // row.
    const struct {
        ExecucaoMapaOperacional execucao;
        qint64 cacambaId;
        bool rotaCacamba, rotaEmpresa, compartilhar, corPino;
    } cases[] = {
        {{}, 5, true, true, true, true},
        {{}, 0, true, true, true, false},
        {{.rotaEmpresa = true}, 5, true, false, true, true},
        {{.compartilhando = true}, 5, false, false, false, true},
        {{.rotaCacamba = true}, 5, false, false, false, true},
    };
    for (const auto &c : cases) {
        const AcoesHabilitadasMapaOperacional acoes = acoesHabilitadasMapaOperacional(c.execucao, c.cacambaId);
        EXPECT_EQ(acoes.rotaCacamba, c.rotaCacamba);
        EXPECT_EQ(acoes.rotaEmpresa, c.rotaEmpresa);
        EXPECT_EQ(acoes.compartilhar, c.compartilhar);
        EXPECT_EQ(acoes.corPino, c.corPino);
        EXPECT_TRUE(acoes.finalizar);
    }
    // A distance of 1111 taking 100 seconds means 11.11 units per second. The comparison allows
    // for floating-point rounding in that division.
    EXPECT_DOUBLE_EQ(tempoEstimadoSegundosMapaOperacional(1111), 100);
    EXPECT_EQ(tempoEstimadoSegundosMapaOperacional(0), 0);
}

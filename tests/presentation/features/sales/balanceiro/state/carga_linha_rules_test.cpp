/*
 * Checks the rules for adding material lines to a load: reading the typed quantity, finding the
 * material, building the request body, and recovering a line that was stored under a key the
 * screen does not show yet. The key sent as `linha_key` is what lets that line be found again.
 * `SugestoesMaterialEstado` keeps state between calls, so its steps depend on their order; the
 * functions work only on what they are given.
 */
#include "presentation/features/sales/balanceiro/state/carga_linha_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace carga_linha_rules_test {

MaterialItem material(int id, const QString &code, const QString &name, const QString &status = u"Ativo"_s) {
    MaterialItem item;
    item.id = QString::number(id);
    item.code = code;
    item.name = name;
    item.status = status;
    return item;
}

// `pesado` follows from whether a weight is given, so this helper cannot build a weighed line
// without a weight.
ItemCargaRascunho linha(const QString &key, std::optional<qint64> id, std::optional<double> peso = std::nullopt) {
    ItemCargaRascunho item;
    item.key = key;
    item.id = id;
    item.materialNome = u"Cobre"_s;
    item.pesado = peso.has_value();
    item.pesoKg = peso;
    return item;
}


TEST(CargaLinhaRulesTest, TheQuantityIsAWeightAboveZeroReadAsTypedNumbersAreOrNothingForNoWeight) {
    struct Case {
        QString texto;
        bool invalida;
        std::optional<double> peso;
    };
    // Blank is valid and means no weight, while zero is an error. In `1.500` the point marks
    // thousands and gives 1500, but in `12.5` it is a decimal point. `0,0001` is refused although
    // it is above zero, and so is the exponent form `1e3`.
    const Case cases[] = {
        {u""_s, false, std::nullopt},      {u"   "_s, false, std::nullopt}, {u"2,5"_s, false, 2.5},
        {u"12.5"_s, false, 12.5},          {u"1.500"_s, false, 1500.0},    {u"1.234,5"_s, false, 1234.5},
        {u" 7 "_s, false, 7.0},            {u"0"_s, true, std::nullopt},   {u"0,0"_s, true, std::nullopt},
        {u"2,5,1"_s, true, std::nullopt},  {u"abc"_s, true, std::nullopt}, {u"1..2"_s, true, std::nullopt},
        {u"1e3"_s, true, std::nullopt},    {u"0,0001"_s, true, std::nullopt},
    };
    for (const Case &c : cases) {
        const QuantidadeLinhaLida lida = lerQuantidadeLinha(c.texto);
        EXPECT_EQ(lida.invalida, c.invalida) << c.texto.toStdString();
        EXPECT_EQ(lida.pesoKg, c.peso) << c.texto.toStdString();
    }
}

TEST(CargaLinhaRulesTest, SuggestionsAreTheFirstFortyActiveMatchesInCatalogueOrder) {
    // The inactive material stands first and matches by name, so a missing status filter would
    // show up in `first()`. The fifty active ones have ids 100 to 149, and the limit of forty ends
    // the result at 139.
    QList<MaterialItem> catalogo{material(1, u"99"_s, u"Cobre inativo"_s, u"Inativo"_s)};
    for (int n = 0; n < 50; ++n) {
        catalogo.append(material(100 + n, QString::number(100 + n), u"Cobre %1"_s.arg(n)));
    }
    catalogo.append(material(2, u"02"_s, u"Alumínio"_s));

    const QList<MaterialItem> achados = materiaisFiltrados(catalogo, u"  COBRE "_s);
    ASSERT_EQ(achados.size(), kMaxSugestoesMaterial);
    EXPECT_EQ(achados.first().id, u"100"_s);
    EXPECT_EQ(achados.last().id, u"139"_s);
    // By code as well.
    ASSERT_EQ(materiaisFiltrados(catalogo, u"149"_s).size(), 1);
    EXPECT_EQ(materiaisFiltrados(catalogo, u"ALUM"_s).first().id, u"2"_s);
    EXPECT_TRUE(materiaisFiltrados(catalogo, u"  "_s).isEmpty());

    // Enter without the list looks at the whole catalogue, past the forty.
    EXPECT_EQ(primeiroMaterialCorrespondente(catalogo, u"cobre 45"_s)->id, u"145"_s);
    // A text that only an inactive material holds finds nothing.
    EXPECT_FALSE(primeiroMaterialCorrespondente(catalogo, u"inativo"_s));
    EXPECT_FALSE(primeiroMaterialCorrespondente(catalogo, u""_s));
}

TEST(CargaLinhaRulesTest, TheHighlightMovesWithinTheRowsAndEscapeOrLeavingHidesTheList) {
    using Tecla = SugestoesMaterialEstado::Tecla;
    // The result of `aoTeclar` tells whether the list used the key; false leaves it to the text
    // field.
    SugestoesMaterialEstado estado;
    // Hidden: the arrows and Escape are the field's.
    EXPECT_FALSE(estado.aoTeclar(Tecla::baixo, 3));
    EXPECT_FALSE(estado.aoTeclar(Tecla::escape, 3));

    // The state does not hold the matches. The current row count is passed in with each call, and
    // the bounds of the highlight follow from it.
    estado.aoMudarTexto(u"co"_s, 3);
    EXPECT_TRUE(estado.mostrada(3));
    EXPECT_EQ(estado.destacado, 0);
    // An arrow at either end is still used by the list although the highlight stays put. Five
    // presses of Down over three rows end at index 2.
    EXPECT_TRUE(estado.aoTeclar(Tecla::cima, 3));
    EXPECT_EQ(estado.destacado, 0) << "no wrap-around at the top";
    for (int n = 0; n < 5; ++n) {
        EXPECT_TRUE(estado.aoTeclar(Tecla::baixo, 3));
    }
    EXPECT_EQ(estado.destacado, 2) << "Down at the last row stays there";

    // Typing resets the highlight; a text without matches highlights nothing.
    estado.aoMudarTexto(u"cox"_s, 0);
    // -1 stands for no row. Without matches the list is not shown, yet `visivel` remains set,
    // which is why Escape is still used below and clears it.
    EXPECT_EQ(estado.destacado, -1);
    EXPECT_FALSE(estado.mostrada(0));
    EXPECT_FALSE(estado.aoTeclar(Tecla::baixo, 0));
    // Escape still counts while the list is meant to be visible.
    EXPECT_TRUE(estado.aoTeclar(Tecla::escape, 0));
    EXPECT_FALSE(estado.visivel);

    estado.aoMudarFoco(true, u"co"_s, 2);
    EXPECT_TRUE(estado.mostrada(2));
    // Losing the focus hides the list and drops the highlight, even though the text and its two
    // matches are unchanged.
    estado.aoMudarFoco(false, u"co"_s, 2);
    EXPECT_FALSE(estado.visivel);
    EXPECT_EQ(estado.destacado, -1);
    estado.aoMudarFoco(true, u"  "_s, 0);
    EXPECT_FALSE(estado.visivel) << "focus on a blank text shows nothing";
    estado.aoMudarTexto(u" "_s, 0);
    EXPECT_FALSE(estado.visivel);
}

TEST(CargaLinhaRulesTest, ANewLineIsSentWithItsWeightOnlyWhenWeighedAndTheOptionalPartiesOnlyWhenSet) {
    NovaLinhaCarga nova;
    nova.placa = u"ABC1D23"_s;
    nova.caminhaoId = 5;
    nova.saidaEm = QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9));
    nova.sentido = u"SAIDA"_s;
    nova.material = material(12, u"01"_s, u"Cobre"_s);
    nova.usuarioLogin = u"balanca"_s;
    nova.linhaKey = u"l4"_s;
    nova.motoristaNome = u"   "_s;

    // The time goes out as ISO text with milliseconds and no offset, and the material name joins
    // code and name. `pesado` is sent even when false, whereas weight, client and driver are left
    // out when unset; a driver name of blanks counts as unset.
    QJsonObject body = corpoNovaLinhaCarga(nova);
    EXPECT_EQ(body.value("saida_em").toString(), u"2026-03-04T07:05:09.000"_s);
    EXPECT_EQ(body.value("material_id").toInteger(), 12);
    EXPECT_EQ(body.value("material_nome").toString(), u"01 - Cobre"_s);
    EXPECT_EQ(body.value("pesado"), QJsonValue(false));
    EXPECT_FALSE(body.contains("peso_kg"));
    EXPECT_FALSE(body.contains("cliente_nome"));
    EXPECT_FALSE(body.contains("motorista_id"));
    EXPECT_FALSE(body.contains("motorista_nome"));
    EXPECT_EQ(body.value("linha_key").toString(), u"l4"_s);
    EXPECT_EQ(body.value("caminhao_id").toInteger(), 5);

    // Setting a weight is enough to turn `pesado` to true in the body; the caller sets no flag of
    // its own.
    nova.pesoKg = 1500;
    nova.clienteNome = u"Usuário não identificado"_s;
    nova.motoristaId = 3;
    nova.motoristaNome = u" João "_s;
    nova.material.id = u"abc"_s;
    body = corpoNovaLinhaCarga(nova);
    EXPECT_EQ(body.value("pesado"), QJsonValue(true));
    EXPECT_DOUBLE_EQ(body.value("peso_kg").toDouble(), 1500);
    EXPECT_EQ(body.value("cliente_nome").toString(), u"Usuário não identificado"_s);
    EXPECT_EQ(body.value("motorista_id").toInteger(), 3);
    EXPECT_EQ(body.value("motorista_nome").toString(), u"João"_s);
    // `isNull` is false for a missing key, so this also proves that `material_id` is still in the
    // body.
    EXPECT_TRUE(body.value("material_id").isNull()) << "an id that is not a number is sent as none";
}

TEST(CargaLinhaRulesTest, AnswersGiveIntegersAsNumbersOrTexts) {
    EXPECT_EQ(inteiroDaResposta(QJsonValue(41)), 41);
    EXPECT_EQ(inteiroDaResposta(QJsonValue(u" 41 "_s)), 41);
    // A fraction gives no value instead of a rounded 4, and unreadable text gives no value instead
    // of 0, so neither can pass for a real id.
    EXPECT_FALSE(inteiroDaResposta(QJsonValue(4.5)));
    EXPECT_FALSE(inteiroDaResposta(QJsonValue(u"x"_s)));
    EXPECT_FALSE(inteiroDaResposta(QJsonValue()));
    EXPECT_FALSE(inteiroDaResposta(QJsonValue(QJsonValue::Undefined)));
}

TEST(CargaLinhaRulesTest, ALineStoredUnderTheLostKeyJoinsOnceAndNeverTwice) {
    const QList<ItemCargaRascunho> atuais{linha(u"l1"_s, 10)};
    const QList<ItemCargaRascunho> grupo{linha(u"l1"_s, 10), linha(u"l2"_s, 11, 7.5)};

    const std::optional<ItemCargaRascunho> achada = linhaGravadaSobChave(atuais, grupo, u"l2"_s);
    ASSERT_TRUE(achada);
    EXPECT_EQ(achada->id, 11);
    EXPECT_EQ(achada->pesoKg, 7.5);
    // Nothing stored under the key: nothing to add.
    EXPECT_FALSE(linhaGravadaSobChave(atuais, grupo, u"l3"_s));
    EXPECT_FALSE(linhaGravadaSobChave(atuais, {}, u"l2"_s));
    // Already on screen (by key or by id): not listed again.
    EXPECT_FALSE(linhaGravadaSobChave(grupo, grupo, u"l2"_s));
    // The key differs, but id 11 is the same stored line, so comparing keys alone would list it
    // twice.
    QList<ItemCargaRascunho> mesmoId{linha(u"x9"_s, 11)};
    EXPECT_FALSE(linhaGravadaSobChave(mesmoId, grupo, u"l2"_s));
}

TEST(CargaLinhaRulesTest, LinesAndTheSummaryWriteWeightsPackagingAndPartiesAsTheOperatorReadsThem) {
    // At least one decimal is written, and more when the weight has them: 1200 gives `1.200,0`,
    // 0.125 gives `0,125`.
    EXPECT_EQ(pesoLinhaTexto(linha(u"l1"_s, 1, 1200.0)), u"1.200,0 kg"_s);
    EXPECT_EQ(pesoLinhaTexto(linha(u"l1"_s, 1, 12.5)), u"12,5 kg"_s);
    EXPECT_EQ(pesoLinhaTexto(linha(u"l1"_s, 1, 0.125)), u"0,125 kg"_s);
    EXPECT_EQ(pesoLinhaTexto(linha(u"l1"_s, 1)), u"sem peso"_s);

    // 1000 + 234.5 is 1234.5, and the unweighed line adds nothing. Unlike a line's weight, the
    // total has two decimals and its unit in capitals.
    const QList<ItemCargaRascunho> linhas{linha(u"l1"_s, 1, 1000.0), linha(u"l2"_s, 2, 234.5), linha(u"l3"_s, 3)};
    EXPECT_EQ(pesoTotalTexto(pesoTotalItens(linhas)), u"1.234,50 KG"_s);

    ItemCargaRascunho embalada = linha(u"l1"_s, 1);
    EXPECT_EQ(embalagemLinhaTexto(embalada), u"Bags/pallets (opcional)"_s);
    embalada.embalagemItemId = 8;
    embalada.embalagemNome = u" Big bag "_s;
    embalada.embalagemQtd = 2.5;
    // The quantity 2.5 is shown as the whole number 3, and the name is trimmed.
    EXPECT_EQ(embalagemLinhaTexto(embalada), u"3 Big bag"_s);
    embalada.embalagemQtd = 0;
    EXPECT_EQ(embalagemLinhaTexto(embalada), u"Bags/pallets (opcional)"_s) << "a quantity of 0 is no packaging";

    EXPECT_EQ(sentidoResumoTexto(u"ENTRADA"_s), u"Entrada"_s);
    EXPECT_EQ(sentidoResumoTexto(u"SAIDA"_s), u"Saída"_s);
    // The flag wins over a name that is still filled in.
    EXPECT_EQ(clienteResumoTexto(true, u"Sucata Sul"_s), u"Não identificado"_s);
    EXPECT_EQ(clienteResumoTexto(false, u"  "_s), u"—"_s);
    EXPECT_EQ(clienteResumoTexto(false, u" Sucata Sul "_s), u"Sucata Sul"_s);
    EXPECT_EQ(dataResumoTexto(QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9))), u"04/03/2026 07:05"_s);
}

}  // namespace carga_linha_rules_test

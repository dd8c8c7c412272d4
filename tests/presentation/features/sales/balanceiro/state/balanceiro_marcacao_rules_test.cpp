/*
 * Pins the rules for the items of a marking: reading typed weights, writing them back, numbering
 * items, labelling materials and choosing and naming pictures. Each test hands plain values or
 * JSON items to free functions and compares what they return, so nothing is shared and order
 * doesn't matter. A small builder supplies the catalogue entries for the label and typed-text
 * tests.
 */
#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::balanceiro_marcacao;
using namespace Qt::StringLiterals;

namespace balanceiro_marcacao_rules_test {

MaterialItem material(const QString &id, const QString &code, const QString &name) {
    MaterialItem item;
    item.id = id;
    item.code = code;
    item.name = name;
    item.status = u"Ativo"_s;
    return item;
}

TEST(BalanceiroMarcacaoRulesTest, TypedWeightsAreReadAsTheSalesFormsReadThem) {
    // A dot is read by its context: "1.500" is fifteen hundred, "12.5" is twelve and a half, and
    // with a comma present it separates thousands. Zero, negatives, exponents, a second comma and
    // the tiny "0,0001" give no weight at all.
    const QList<std::pair<QString, std::optional<double>>> cases{
        {u"12,5"_s, 12.5},      {u"1.500"_s, 1500.0},   {u"1.234,5"_s, 1234.5}, {u"12.5"_s, 12.5},
        {u" 80 "_s, 80.0},      {u"0"_s, std::nullopt}, {u"0,0"_s, std::nullopt},
        {u"12,5,3"_s, std::nullopt}, {u""_s, std::nullopt}, {u"abc"_s, std::nullopt}, {u"-3"_s, std::nullopt},
        {u"1e3"_s, std::nullopt}, {u"0,0001"_s, std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<double> read = pesoDigitado(text);
        // The assertion ends the test on a mismatch, so an empty result is never dereferenced
        // below.
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (expected) {
            EXPECT_DOUBLE_EQ(*read, *expected);
        }
    }
}

TEST(BalanceiroMarcacaoRulesTest, RowWeightsHaveOneDecimalAndTheDecimalComma) {
    EXPECT_EQ(pesoItemTexto(12.5), u"12,5 kg"_s);
    EXPECT_EQ(pesoItemTexto(80), u"80,0 kg"_s);
    EXPECT_EQ(pesoItemTexto(1500), u"1.500,0 kg"_s);
    EXPECT_EQ(pesoParaEdicao(125.5), u"125,5"_s);
    // The editing text has no thousands separator, unlike the row text "1.500,0 kg".
    EXPECT_EQ(pesoParaEdicao(1500), u"1500,0"_s);
    // What the field opens with reads back to the same weight.
    EXPECT_EQ(pesoDigitado(pesoParaEdicao(1500)), 1500.0);
}

TEST(BalanceiroMarcacaoRulesTest, AnItemsNumberIsItsPositionOrTheCountWhenUnknown) {
    // Ids match whether stored as number or text. The unknown 77 gives 3, the size of the list.
    const QList<QJsonObject> items{QJsonObject{{"id", 4}}, QJsonObject{{"id", "9"}}, QJsonObject{{"id", 11}}};
    EXPECT_EQ(numeroItem(items, 4), 1);
    EXPECT_EQ(numeroItem(items, 9), 2);
    EXPECT_EQ(numeroItem(items, 77), 3);
}

TEST(BalanceiroMarcacaoRulesTest, LabelsComeFromTheCatalogueThenTheItemThenItsId) {
    const QList<MaterialItem> catalogue{material(u"7"_s, u"07"_s, u"Cobre"_s), material(u"8"_s, u""_s, u"Latão"_s)};
    // The catalogue wins over the item's name, and an entry without a code shows its name alone. A
    // name that merely repeats "material" and a number counts as no name, so the id makes the
    // label; an id of 0 leaves the bare word.
    const QList<std::pair<QJsonObject, QString>> cases{
        {QJsonObject{{"material_id", "7 "}, {"material_nome", "ignored"}}, u"07 - Cobre"_s},
        {QJsonObject{{"material_id", 8}}, u"Latão"_s},
        {QJsonObject{{"material_id", 12}, {"material_nome", " Alumínio "}}, u"Alumínio"_s},
        {QJsonObject{{"material_id", 12}, {"material_nome", "MATERIAL 12"}}, u"Material #12"_s},
        {QJsonObject{{"material_id", 12}, {"material_nome", "material   12"}}, u"Material #12"_s},
        {QJsonObject{{"material_id", 0}, {"material_nome", "material 12"}}, u"Material"_s},
        {QJsonObject{}, u"Material"_s},
    };
    for (const auto &[item, label] : cases) {
        SCOPED_TRACE(label.toStdString());
        EXPECT_EQ(rotuloMaterial(item, catalogue), label);
    }
    EXPECT_EQ(nomeMaterialImpressao(material(u"1"_s, u"01"_s, u" Cobre "_s)), u"Cobre"_s);
    EXPECT_EQ(nomeMaterialImpressao(MaterialItem{}), u"Material"_s);
}

TEST(BalanceiroMarcacaoRulesTest, TypedTextNamesTheChosenMaterialByNameCodeOrLabel) {
    const MaterialItem cobre = material(u"7"_s, u"07"_s, u"Cobre"_s);
    for (const QString &typed : {u"cobre"_s, u" 07 "_s, u"07 - COBRE"_s}) {
        EXPECT_TRUE(textoNomeiaMaterial(typed, cobre)) << typed.toStdString();
    }
    // The whole text must match; starting with the material's name is not enough.
    EXPECT_FALSE(textoNomeiaMaterial(u"Cobre mel"_s, cobre));
}

TEST(BalanceiroMarcacaoRulesTest, AnItemShowsOnlyItsOwnPictureRecords) {
    // The record without an item id is kept, the one for item 6 is left out, and the element that
    // isn't an object is skipped.
    const QJsonObject item{{"id", 5},
                           {"imagens", QJsonArray{QJsonObject{{"tipo", "material"}, {"content_url", "/a"}},
                                                  QJsonObject{{"tipo", "balanca"}, {"balanceiro_item_id", "5"}},
                                                  QJsonObject{{"tipo", "balanca"}, {"balanceiro_item_id", 6}},
                                                  QJsonValue(u"not a record"_s)}}};
    const QList<QJsonObject> imagens = imagensDoItem(item);
    ASSERT_EQ(imagens.size(), 2);
    EXPECT_EQ(imagens.at(0).value("content_url").toString(), u"/a"_s);
    EXPECT_EQ(imagens.at(1).value("balanceiro_item_id").toString(), u"5"_s);
    // Pictures that aren't an array read as none.
    EXPECT_FALSE(itemTemImagens(QJsonObject{{"id", 5}, {"imagens", "none"}}));
}

TEST(BalanceiroMarcacaoRulesTest, PictureNamesCarryTheKindCodeItemAndTime) {
    // The kind sets the prefix, the code is trimmed and put in upper case, and the time is passed
    // in, which keeps the name predictable.
    EXPECT_EQ(nomeArquivoFoto(kTipoPainel, u" ab12 "_s, 41, 1700000000123), u"material_AB12_41_1700000000123.jpg"_s);
    EXPECT_EQ(nomeArquivoFoto(kTipoPlataforma, u"AB12"_s, 41, 5), u"balanca_AB12_41_5.jpg"_s);
}

}  // namespace balanceiro_marcacao_rules_test

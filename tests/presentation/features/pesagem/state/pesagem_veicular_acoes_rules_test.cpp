/*
 * Pins the rules behind the unload form: reading the typed price and discount, suggesting a price
 * for a picked material, and finding the ids that go with the request. The number reader gives
 * either both numbers or the name of the bad field with its message, never a mix. The other rules
 * answer with an empty optional when there is nothing usable to fill in or send.
 */
#include "presentation/features/pesagem/state/pesagem_veicular_acoes_rules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

TEST(PesagemVeicularAcoesRules, UnloadNumbersAreReadAsTypedAndABadOneIsNamed) {
    using Campo = LeituraNumerosDescarga::Campo;
    struct Case {
        const char *valor;
        const char *desconto;
        std::optional<double> valorKg;
        std::optional<double> pesoDesconto;
        Campo campo;
    };
    // Blank text reads as 0. A comma is the decimal mark and a dot may group thousands, so "1.500"
    // is 1500, yet "2.35" stays 2.35. Signs, exponents and a second comma are refused. The price
    // takes four decimals and not five; the discount takes three ("0,125") and not four
    // ("0,0005").
    const QList<Case> cases = {
        {"", "  ", 0.0, 0.0, Campo::nenhum},
        {"12,5", "30", 12.5, 30.0, Campo::nenhum},
        {"1.234,5", "1.500", 1234.5, 1500.0, Campo::nenhum},
        {"2.35", "0,5", 2.35, 0.5, Campo::nenhum},
        {"abc", "", std::nullopt, std::nullopt, Campo::valorKg},
        {"-1", "", std::nullopt, std::nullopt, Campo::valorKg},
        {"12", "2,5,1", std::nullopt, std::nullopt, Campo::desconto},
        {"12", "-3", std::nullopt, std::nullopt, Campo::desconto},
        {"1e3", "", std::nullopt, std::nullopt, Campo::valorKg},
        {"0,12345", "", std::nullopt, std::nullopt, Campo::valorKg},
        {"0,1234", "0,125", 0.1234, 0.125, Campo::nenhum},
        {"12", "0,0005", std::nullopt, std::nullopt, Campo::desconto},
        {"12", "2e1", std::nullopt, std::nullopt, Campo::desconto},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.valor) + " / " + c.desconto);
        const LeituraNumerosDescarga leitura = lerNumerosDescarga(c.valor, c.desconto);
        EXPECT_EQ(leitura.campoInvalido, c.campo);
        if (c.campo == Campo::nenhum) {
            ASSERT_TRUE(leitura.numeros.has_value());
            // Rows with Campo::nenhum carry both expected numbers, so the dereferences here hold;
            // a new row of that kind must fill both too.
            EXPECT_DOUBLE_EQ(leitura.numeros->valorKg, *c.valorKg);
            EXPECT_DOUBLE_EQ(leitura.numeros->pesoDesconto, *c.pesoDesconto);
            EXPECT_TRUE(leitura.erro.isEmpty());
        } else {
            EXPECT_FALSE(leitura.numeros.has_value());
            EXPECT_EQ(leitura.erro, c.campo == Campo::valorKg ? "Valor / kg inválido." : "Desconto (kg) inválido.");
        }
    }
}

TEST(PesagemVeicularAcoesRules, MaterialIdsPricesAndTheLatestWeighing) {
    EXPECT_EQ(materialIdInteiro(" 11 "), 11);
    EXPECT_FALSE(materialIdInteiro("cobre-1").has_value());
    EXPECT_FALSE(materialIdInteiro("").has_value());

    // The suggestion has at least two decimals and keeps up to four, without a thousands dot: 1.5
    // gives "1,50" and 1234.5678 gives "1234,5678". A price already typed, or a material price of
    // 0, gives no suggestion.
    EXPECT_EQ(precoSugeridoDescarga("", 1.5), "1,50");
    EXPECT_EQ(precoSugeridoDescarga("  ", 2.35), "2,35");
    EXPECT_EQ(precoSugeridoDescarga("", 1234.5678), "1234,5678");
    EXPECT_FALSE(precoSugeridoDescarga("3,10", 2.35).has_value());
    EXPECT_FALSE(precoSugeridoDescarga("", 0).has_value());

    auto ticketCom = [](const QJsonArray &pesagens) {
        return *PesagemTicketOperacional::fromJson(QJsonObject{{"ticket", QJsonObject{{"id", 7}}}, {"pesagens", pesagens}});
    };
    // The last weighing in the list wins, here 5 and not 3. An id sent as text is accepted when it
    // is a whole number; 2.5 is refused, not cut to 2.
    EXPECT_EQ(ultimaPesagemId(ticketCom({QJsonObject{{"id", 3}}, QJsonObject{{"id", 5}}})), 5);
    EXPECT_EQ(ultimaPesagemId(ticketCom({QJsonObject{{"id", "12"}}})), 12);
    EXPECT_FALSE(ultimaPesagemId(ticketCom({QJsonObject{{"id", "x"}}})).has_value());
    EXPECT_FALSE(ultimaPesagemId(ticketCom({QJsonObject{{"id", 2.5}}})).has_value());
    EXPECT_FALSE(ultimaPesagemId(ticketCom({})).has_value());
}

/*
 * Feeds the panel with tickets parsed from JSON and with a live weight, and checks the texts and
 * colours it derives from them, including the dash where there is nothing to show.
 */
#include "presentation/features/pesagem/widgets/pesagem_hero_panel.h"

#include "domain/entities/pesagem_camera_operacional.h"
#include "domain/entities/pesagem_ticket_operacional.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace pesagem_hero_panel_test {

TEST(PesagemHeroPanel, TheChipsShowTheTicketsWeightsAndOnlyAGainIsGreen) {
    PesagemHeroPanel hero;
    EXPECT_EQ(hero.legendaEtapa(), pesagemCameraLegendaEtapa(PesagemCameraOperacional::entradaFrontal));
    EXPECT_EQ(hero.chipPesoAnterior(), u"Peso anterior: —"_s);
    EXPECT_EQ(hero.pesoTexto(), u"0,00 kg"_s);
    EXPECT_EQ(hero.pesoCor(), PesagemHeroPanel::kLaranja);

    // The last entry of pesagens, 18000.5, must reach the chip, not the first one, 9000.
    const auto ticket = PesagemTicketOperacional::fromJson(QJsonObject{
        {"ticket", QJsonObject{{"id", 5}, {"status", "CONFIRMAR_DESCARGA"}}},
        {"pesagens", QJsonArray{QJsonObject{{"peso_atual", 9000}}, QJsonObject{{"peso_atual", 18000.5}}}},
        {"peso_anterior", 12000},
        {"ultima_diferenca", 6000.5}});
    ASSERT_TRUE(ticket);
    hero.setTicket(&*ticket);
    EXPECT_EQ(hero.legendaEtapa(), pesagemCameraLegendaEtapa(pesagemCameraDaEtapa(u"CONFIRMAR_DESCARGA"_s)));
    // Chips write only the decimals there are: 12000 becomes 12.000 and 18000.5 becomes 18.000,5.
    // The live weight keeps two, so 15230.5 becomes 15.230,50.
    EXPECT_EQ(hero.chipPesoAnterior(), u"Peso anterior: 12.000 kg"_s);
    EXPECT_EQ(hero.chipUltimaPesagem(), u"Ultima pesagem: 18.000,5 kg"_s);
    EXPECT_EQ(hero.chipDiferenca(), u"Diferenca: 6.000,5 kg"_s);
    EXPECT_EQ(hero.corDiferenca(), PesagemHeroPanel::kVerde);

    const auto perda = PesagemTicketOperacional::fromJson(
        QJsonObject{{"ticket", QJsonObject{{"id", 5}}}, {"ultima_diferenca", -300}});
    ASSERT_TRUE(perda);
    // Replaces the gain of the first ticket. The -300 is present in the data, yet the chip shows
    // the same dash as for no difference.
    hero.setTicket(&*perda);
    EXPECT_EQ(hero.chipDiferenca(), u"Diferenca: —"_s);
    EXPECT_NE(hero.corDiferenca(), PesagemHeroPanel::kVerde);

    hero.setPesoAoVivo(15230.5, true);
    EXPECT_EQ(hero.pesoTexto(), u"15.230,50 kg"_s);
    EXPECT_EQ(hero.pesoCor(), PesagemHeroPanel::kVerde);
}

}  // namespace pesagem_hero_panel_test

// The HR summary panel of the period's invalidations.
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/employees/widgets/ponto_rh_invalidacao_panel.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Each test builds the panel from a JSON summary, shows it in a real window and reads back what it
// drew. The category chips and the pending label are looked up by object name, so renaming either
// in the panel breaks the lookups here. The panel takes an optional summary and a review callback,
// and the tests cover a summary with nothing pending, one with pending entries, and those that
// leave the panel hidden.
QJsonObject rhPainelResumo(const char *json) { return QJsonDocument::fromJson(json).object(); }

// The search is recursive and also finds hidden labels, so an empty list means that no chip was
// built at all.
QStringList rhPainelChips(QWidget *panel) {
    QStringList textos;
    for (QLabel *chip : panel->findChildren<QLabel *>(u"pontoRhInvalidacaoCategoria"_s)) {
        textos.append(chip->text());
    }
    return textos;
}

}  // namespace

TEST(PontoRhInvalidacaoPanelTest, NothingPendingShowsNeitherTheChipNorTheReviewButton) {
    int revisoes = 0;
    // The callback is given even here, so the missing button follows from the zero pending count.
    // The total of 3 is enough to keep the panel itself on screen.
    PontoRhInvalidacaoPanel panel(
        rhPainelResumo(R"({"total_invalidacoes": 3, "pendentes_confirmacao": 0,
                           "por_categoria": [{"categoria": "DUPLICATA", "total": 3, "pendentes": 0}]})"),
        [&] { ++revisoes; });
    panel.resize(600, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(findLabel(&panel, u"Invalidacoes no periodo"_s));
    // A null result means the label does not exist, which is stricter than being hidden.
    EXPECT_FALSE(panel.findChild<QLabel *>(u"pontoRhInvalidacaoPendentes"_s));
    EXPECT_FALSE(panel.revisarButton());
    EXPECT_FALSE(findButton(&panel, u"Revisar pendentes na lista"_s));
    EXPECT_EQ(rhPainelChips(&panel), QStringList{u"Duplicata: 3"_s});
}

TEST(PontoRhInvalidacaoPanelTest, PendingInvalidationsShowTheirCountAndTheReviewCallsBack) {
    int revisoes = 0;
    // The pending count comes as the text "2" and must still be read as a number. The bare string
    // among the categories is skipped, which leaves two chips.
    PontoRhInvalidacaoPanel panel(
        rhPainelResumo(R"({"total_invalidacoes": 4, "pendentes_confirmacao": "2",
                           "por_categoria": [{"categoria": "ERRO_IMPORTACAO", "total": 2, "pendentes": 1},
                                             "lixo", {"categoria": "AJUSTE_FOLHA", "total": 2, "pendentes": 1}]})"),
        [&] { ++revisoes; });
    panel.resize(600, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto *pendentes = panel.findChild<QLabel *>(u"pontoRhInvalidacaoPendentes"_s);
    ASSERT_TRUE(pendentes);
    EXPECT_EQ(pendentes->text(), u"2 pendente(s)"_s);
    // Chips follow the order of the array. The second category appears as its code with the
    // underscore turned into a space.
    EXPECT_EQ(rhPainelChips(&panel),
              (QStringList{u"Erro de importação: 2 (1 pend.)"_s, u"AJUSTE FOLHA: 2 (1 pend.)"_s}));
    ASSERT_TRUE(panel.revisarButton());
    clickThroughWindow(panel.revisarButton());
    EXPECT_EQ(revisoes, 1);
}

// In a shown window, as the tab holds it.
TEST(PontoRhInvalidacaoPanelTest, NoSummaryOrBothCountsZeroShowsNothing) {
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *semResumo = new PontoRhInvalidacaoPanel(std::nullopt, {}, &janela);
    // The category still carries a total of 1, so the two zero counts alone decide that the panel
    // stays hidden.
    auto *zerado = new PontoRhInvalidacaoPanel(
        rhPainelResumo(R"({"total_invalidacoes": 0, "pendentes_confirmacao": 0,
                           "por_categoria": [{"categoria": "TESTE", "total": 1}]})"),
        {}, &janela);
    layout->addWidget(semResumo);
    layout->addWidget(zerado);
    // A child of an unshown window is never visible, so without this the two visibility checks
    // below would pass for any panel.
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_FALSE(semResumo->isVisible());
    EXPECT_FALSE(zerado->isVisible());
    EXPECT_TRUE(rhPainelChips(zerado).isEmpty());
}

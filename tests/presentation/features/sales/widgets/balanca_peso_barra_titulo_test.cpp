/*
 * Covers the weight bar in three steps: how a number becomes text, how a scale state becomes a
 * frame colour, and how a live bar takes states from the hub. The first two are plain static
 * calls; the last depends on the quantity input mode set before the bar is built.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST(BalancaPesoBarraTituloTest, WeightsAreShownWithTwoDecimalsAndACommaWithoutGrouping) {
    EXPECT_EQ(BalancaPesoBarraTitulo::formatarPeso(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(BalancaPesoBarraTitulo::formatarPeso(12.3), QStringLiteral("12,30"));
    EXPECT_EQ(BalancaPesoBarraTitulo::formatarPeso(0), QStringLiteral("0,00"));
    EXPECT_EQ(BalancaPesoBarraTitulo::formatarPeso(-5), QStringLiteral("-5,00"));
}

TEST(BalancaPesoBarraTituloTest, TheFrameColourFollowsTheScalesState) {
    const AppColors &colors = AppColors::current();
    struct Case {
        const char *name;
        BalancaPesoAoVivoEstado estado;
        QColor expected;
    };
    // Connection is decided first: "off" carries 12.3 and still gets the outline colour. A
    // connected weight of zero or below comes next, and only a positive one is split by its flags,
    // which is why the last three cases share 12.3.
    const Case cases[] = {
        {"off", {.peso = 12.3, .conectada = false}, colors.outline},
        {"empty", {.peso = 0, .conectada = true}, colors.outlineVariant},
        {"negative", {.peso = -5, .conectada = true}, colors.outlineVariant},
        {"stable", {.peso = 12.3, .conectada = true, .estavel = true}, QColor::fromRgba(0xFF4CAF50)},
        {"motion", {.peso = 12.3, .conectada = true, .instavelRecente = true}, QColor::fromRgba(0xFFEF5350)},
        {"unsettled", {.peso = 12.3, .conectada = true}, QColor::fromRgba(0xFFFF9800)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BalancaPesoBarraTitulo::corStatus(c.estado), c.expected);
    }
}

TEST(BalancaPesoBarraTituloTest, HiddenInManualModeAndShowingTheHubOtherwise) {
    runTask(SalesMobileSpecialPreferences::ensureLoaded());
    BalancaPesoBarraTitulo manual;
    EXPECT_FALSE(manual.isShown());
    EXPECT_FALSE(manual.isVisibleTo(nullptr));

    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
    // A new bar is built after the mode changes; the first one is not looked at again.
    BalancaPesoBarraTitulo bar;
    ASSERT_TRUE(bar.isShown());
    // The released hub: 0,00 kg in the outline colour, with the scale icon.
    EXPECT_EQ(bar.textoPeso(), QStringLiteral("0,00"));
    EXPECT_EQ(bar.statusColor(), AppColors::current().outline);
    EXPECT_FALSE(bar.mostraProgresso());

    // The state goes straight into the bar, past the hub. It is disconnected like the released one
    // above, yet with this message it shows progress.
    bar.mostrar({.peso = 0, .conectada = false, .mensagem = QStringLiteral("Abrindo /dev/ttyS0 @ 9600...")});
    EXPECT_TRUE(bar.mostraProgresso());
    // What the hub publishes reaches the bar.
    Q_EMIT BalancaPesoAoVivoHub::instancia().estadoPublicado({.peso = 12.3, .conectada = true, .estavel = true});
    // Checked right after the emit with no event loop between, so the bar must handle the signal
    // synchronously.
    EXPECT_EQ(bar.textoPeso(), QStringLiteral("12,30"));
    EXPECT_EQ(bar.statusColor(), QColor::fromRgba(0xFF4CAF50));
    EXPECT_FALSE(bar.mostraProgresso());
    // The label beside the weight.
    EXPECT_TRUE(bar.findChild<QLabel *>(QStringLiteral("balancaPesoUnidade"))->text() == QStringLiteral("kg"));
}

/*
 * Checks the profile picker dialog through real widgets, then the styling helpers for sales
 * fields. A picker test holds the dialog's task, waits for its route to appear, acts on the rows
 * or buttons and only then runs the task to collect the answer. Profiles come from stored
 * preferences, so they must be written before the dialog is asked for. The styling test needs no
 * dialog and compares against the current theme.
 */
#include "quarv_dialog_test_helpers.h"

#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/widgets/balanca_dvr_perfil_picker_dialog.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class BalancaDvrPerfilPicker : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 900);
        host.show();
        // A fatal failure here makes gtest skip the test body, so no dialog is opened over an
        // unexposed host.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    static void storeTwoProfiles() {
        KeyValuePreferences::instance().setString(
            BalancaDvrPerfisPreferences::kPerfisKey,
            QStringLiteral(R"([{"id":"a","nome":"Entrada","canal1":1,"canal2":2},
                               {"id":"b","nome":"Saida","canal1":3,"canal2":4}])"));
    }
    QWidget host;
};

TEST_F(BalancaDvrPerfilPicker, WithoutProfilesNothingOpens) {
    // With no profile stored, the task must finish by itself, since nobody is there to click.
    EXPECT_EQ(runTask(showBalancaDvrPerfilPickerDialog(&host)), std::nullopt);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(BalancaDvrPerfilPicker, ActiveRowIsMarkedAndATapChoosesWithoutActivating) {
    storeTwoProfiles();
    runTask(BalancaDvrOperacaoSessao::prepararParaOperacao());  // "a" becomes active
    auto task = showBalancaDvrPerfilPickerDialog(&host);
    QPointer<QuarvDialogRoute> route = waitForRoute(kBalancaDvrPerfilPickerTitle);
    ASSERT_TRUE(route);
    auto *rowA = route->findChild<BalancaDvrPerfilPickerRow *>(QStringLiteral("balancaDvrPerfilRow_a"));
    auto *rowB = route->findChild<BalancaDvrPerfilPickerRow *>(QStringLiteral("balancaDvrPerfilRow_b"));
    ASSERT_TRUE(rowA && rowB);
    EXPECT_TRUE(rowA->isAtivo());
    EXPECT_FALSE(rowB->isAtivo());
    // The subtitle is built from the stored channels: canal1 3 and canal2 4 of "b".
    EXPECT_EQ(rowB->subtitle(), QStringLiteral("Canal 3 \u00B7 Canal 4"));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Saida")));

    tapBarrier(route);
    ASSERT_TRUE(stillOpen(route)) << "a tap outside must not close it";

    QTest::mouseClick(rowB, Qt::LeftButton);
    const std::optional<BalancaDvrPerfil> chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, QStringLiteral("b"));
    // The choice is only returned: "b" is the answer while "a" stays active, so switching profiles
    // is left to the caller.
    EXPECT_EQ(BalancaDvrOperacaoSessao::perfilAtivoId(), QStringLiteral("a"));
}

TEST_F(BalancaDvrPerfilPicker, CancelAnswersNothing) {
    storeTwoProfiles();
    auto task = showBalancaDvrPerfilPickerDialog(&host);
    QPointer<QuarvDialogRoute> route = waitForRoute(kBalancaDvrPerfilPickerTitle);
    ASSERT_TRUE(route);
    click(findButton(route, QStringLiteral("Cancelar")));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

}  // namespace

#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/widgets/sales_operation_field_style.h"

#include <QLayout>

namespace {

TEST(SalesOperationFieldStyle, PanelPaddingAndFieldColoursFollowTheTheme) {
    auto *child = new QWidget;
    // The panel becomes the child's parent, so freeing the panel frees the child too.
    std::unique_ptr<QWidget> panel(painelCamposOperacao(child));
    EXPECT_EQ(child->parentWidget(), panel.get());
    // Default margins run left, top, right, bottom, so only the bottom is 8.
    EXPECT_EQ(panel->layout()->contentsMargins(), QMargins(12, 12, 12, 8));
    std::unique_ptr<QWidget> other(painelCamposOperacao(new QWidget, QMargins(4, 4, 4, 4)));
    EXPECT_EQ(other->layout()->contentsMargins(), QMargins(4, 4, 4, 4));

    const AppColors &colors = AppColors::current();
    const OperacaoCampoDecoracao decoracao = decoracaoCampoOperacao(nullptr, QStringLiteral("Quantidade"));
    EXPECT_EQ(decoracao.label, QStringLiteral("Quantidade"));
    EXPECT_EQ(decoracao.labelColor, colors.onSurfaceVariant);
    // HexArgb writes the colour as #AARRGGBB, and the match is on text, so the style sheet must
    // use that same form.
    EXPECT_TRUE(decoracao.editorStyleSheet.contains(colors.error.name(QColor::HexArgb)));
    EXPECT_TRUE(decoracao.editorStyleSheet.contains(QStringLiteral("2px solid ") + colors.primary.name(QColor::HexArgb)));
    EXPECT_EQ(estiloTextoCampoOperacao(nullptr), colors.onSurface);
}

}  // namespace

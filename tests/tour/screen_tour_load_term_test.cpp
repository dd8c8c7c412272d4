// A stop of the screen tour in the scale operator's section: "Balanceiro" ›
// "Operações finalizadas", a finished load's "Ações" › "Gerar termo", and the
// load term's dialog on the yard's 1366x768 screen. The program's window as
// main() builds it, on an X server of its own with a window manager
// (tests/tools/run_with_display.sh), against the seeded yard with one
// finished truck load; at the stop the screen checks of the tour and a
// picture under <build>/tour.

#include "quarv_dialog_test_helpers.h"
#include "seeded_yard.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core_ui/window/desktop_window.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_operacoes_finalizadas_tab.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "presentation/features/velmora/widgets/termo_digital_session_dialog.h"
#include "presentation/routing/app_router.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// A fault of the shared dialog buttons that this stop meets and another
// change mends: white on the filled default button (#3b82f6) reads 3.7:1.
const QList<KnownFault> kLoadTermKnownFaults{
    {"", "contrast", "termoSessionCancel", "white on the shared filled default button at 3.7:1"},
};

// One truck visit that left the yard: two lines of group "g-41", the plate
// and the driver on them.
QJsonArray loadTermTourFinishedLoad() {
    const auto linha = [](int id, const char *material, const char *peso) {
        return QJsonObject{{"id", id},
                           {"operacao_grupo_id", "g-41"},
                           {"numero_operacao", 41},
                           {"sentido", "SAIDA"},
                           {"status", "ATIVA"},
                           {"placa", "ABC1D23"},
                           {"motorista_nome", "José Pereira"},
                           {"cliente_nome", "Fundição Paulista Ltda"},
                           {"responsavel_marcacao_nome", "Ana"},
                           {"material_nome", material},
                           {"pesado", true},
                           {"peso_kg", peso},
                           {"saida_em", "2026-12-29T16:40:00"},
                           {"criado_em", "2026-12-29T15:10:00"}};
    };
    return {linha(410, "Cobre misto", "120,5"), linha(411, "Latão", "80")};
}

class LoadTermTour : public ProgramTour {
protected:
    LoadTermTour() : ProgramTour({.prefix = QStringLiteral("termo-carga-"), .known = kLoadTermKnownFaults}) {}

    // The seeded yard with the finished load and what its term asks for.
    void seedTheYard() {
        serveTheYard([this] {
            service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga"),
                       FakeReply::json(QJsonObject{{"items", loadTermTourFinishedLoad()}}));
            service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/rascunho/g-41/termo"),
                       FakeReply::json(QJsonObject{{"exists", false}}));
            service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/410/imagens"),
                       FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
            service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/411/imagens"),
                       FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
            service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/rascunho/g-41/imagens-operacao"),
                       FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
            service.on("GET", QStringLiteral("/api/velmora/dispositivos"),
                       FakeReply::json(QJsonObject{{"dispositivos", QJsonArray{}}}));
        });
    }
};

TEST_F(LoadTermTour, TheLoadTermDialogOfAFinishedLoadStandsOnTheDialogSurface) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();
    ASSERT_TRUE(waitUntil([&] { return window->width() == 1366; }, 5000ms)) << window->width();

    // "Balanceiro", then its tab "Operações finalizadas" by a click on the tab.
    appRouterProvider(AppScope::root()).go(QStringLiteral("/sales/balanceiro"));
    BalanceiroSection *section = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (section = shownAnywhere<BalanceiroSection>()) != nullptr; }, 15000ms));
    ASSERT_TRUE(waitUntil([&] { return section->tabBar() && !section->state().opening; }, 15000ms));
    settle();
    QTabBar *tabs = section->tabBar();
    const QPoint tab = tabs->mapTo(tabs->window(), tabs->tabRect(2).center());
    QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, tab);
    BalanceiroOperacoesFinalizadasTab *finished = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            finished = shownAnywhere<BalanceiroOperacoesFinalizadasTab>();
            return finished && !section->state().loadingOperacoes && finished->model()->rowCount() > 0;
        },
        15000ms));
    settle();
    int row = -1;
    for (int i = 0; i < finished->model()->operacoes().size(); ++i) {
        if (finished->model()->operacoes().at(i).value(QStringLiteral("codigo_operacao")).toString() ==
            QStringLiteral("GC-41")) {
            row = i;
        }
    }
    ASSERT_GE(row, 0) << "the finished load is listed";
    stop(QStringLiteral("balanceiro-operacoes-finalizadas"), windowsNow());

    // Its "Ações" button, then "Gerar termo".
    QListView *list = finished->lista();
    list->scrollTo(finished->model()->index(row));
    const QRect rowRect = list->visualRect(finished->model()->index(row));
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(list->window(), BalanceiroOperacaoRow::acoesRect(rowRect).center()));
    const QList<QPointer<QWidget>> before = windowsNow();
    QuarvDialogRoute *menu = waitForRoute(BalanceiroOperacoesFinalizadasTab::kAcoes);
    ASSERT_TRUE(menu);
    QAbstractButton *gerar = findButton(menu, QStringLiteral("Gerar termo"));
    ASSERT_TRUE(gerar);
    clickThroughWindow(gerar);

    QuarvDialogRoute *dialog = waitForRoute(QStringLiteral("Termo de carga (saída) — GC-41"));
    ASSERT_TRUE(dialog);
    auto *content = dialog->findChild<TermoDigitalSessionDialog *>();
    ASSERT_TRUE(content);
    ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }, 15000ms));
    settle();
    // The shared rounded surface carries the title and the buttons.
    auto *frame = dialog->findChild<QuarvDialogFrame *>();
    ASSERT_TRUE(frame) << "the term's dialog stands on the dialog surface";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isAncestorOf(content));
    EXPECT_TRUE(findButton(frame, QStringLiteral("Cancelar")));
    EXPECT_EQ(frame->width(), content->width()) << "the surface is the dialog's, not the window's";
    stop(QStringLiteral("balanceiro-gerar-termo-carga"), before, {dialog});

    clickThroughWindow(findButton(dialog, QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
    settle();
}

}  // namespace

// The drivers' home at 1366x768 with collections waiting on this computer,
// and the question "Enviar agora" asks about those that name no company: at
// each stop no text clipped or covered, every text legible, and a picture of
// the screen under <build>/tour ("coleta-…").

#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "seeded_yard_coletas.h"
#include "service_test_fixture.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "presentation/features/coletas/state/coletas_wizard_rules.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>


using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace qv {
namespace {

class ScreenTourColetaTest : public test::ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        test::saveTestSession(u"T"_s, u"1005"_s);
        yard = test::seedYardColetas(service);
    }

    void TearDown() override {
        home = nullptr;
        window.reset();
    }

    // A picture of the screen, and the faults a person would see in each window.
    void parada(const QString &nome, const QList<QWidget *> &janelas) {
        test::pumpEvents(60ms);
        test::lookAtStop({.stem = u"coleta-"_s + nome, .windows = janelas});
    }

    std::shared_ptr<test::YardColetas> yard;
    std::unique_ptr<QWidget> window;
    ColetasHomeScreen *home = nullptr;
};

TEST_F(ScreenTourColetaTest, TheDriversHomeAndTheQuestionAboutCollectionsWithoutACompany) {
    const QList<ColetasItemLinha> linha{ColetasItemLinha{u"CATALOGO"_s, u"Cobre"_s, 3, 10.0, {}, {}}};
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Metais Paraná Ltda"_s, u"ABC1D23"_s, 12, linha, {}));
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Sucataria Boa Vista"_s, u"QWE4R56"_s, 13, linha, {}));
    // One of this company's own, refused by the service with its reason.
    ColetasOfflineQueue::enqueue(coletasRegistroFinalLocal(u"Ferro Velho Central"_s, u"FGH7J89"_s, 14, linha, {}),
                                 u"k-recusada"_s, u"1005"_s);
    service.refuseNext(u"POST"_s, u"/api/coletas/operacoes"_s, 422);

    window = std::make_unique<QWidget>();
    window->setWindowTitle(u"Quarvex Coletas"_s);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    home = new ColetasHomeScreen(AppScope::root(), window.get());
    int passes = 0;
    QObject::connect(home, &ColetasHomeScreen::filaEnviada, home, [&] { ++passes; });
    layout->addWidget(home);
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(test::waitUntil([&] { return passes == 1; }, 30s));
    ASSERT_EQ(home->filaResumo()->text(), u"3 coleta(s) aguardando envio"_s);
    ASSERT_TRUE(home->filaDetalhe()->text().contains(u"2 sem empresa registrada"_s));
    parada(u"home-fila"_s, {window.get()});

    test::clickThroughWindow(home->enviarAgoraButton());
    QuarvDialogRoute *route = test::waitForRoute(ColetasHomeScreen::textoAntigas(2));
    ASSERT_TRUE(route);
    const QList<QCheckBox *> marcas = route->findChildren<QCheckBox *>();
    ASSERT_EQ(marcas.size(), 2);
    parada(u"sem-empresa"_s, {route});
    test::clickThroughWindow(marcas.at(0));
    parada(u"sem-empresa-marcada"_s, {route});
    ASSERT_NO_FATAL_FAILURE(test::answerRoute(ColetasHomeScreen::textoAntigas(2), ColetasHomeScreen::kAntigasCancelar));
    ASSERT_TRUE(test::waitUntil([&] { return passes == 2; }, 30s));
}

}  // namespace
}  // namespace qv

// The collection screens against the fake service: the detail of one
// collection (its failure text, items under either key, the titles of lots
// and materials), and the home and the yard's list, which load and show
// their notice whatever came back.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "presentation/features/coletas/view/coletas_detalhe_screen.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "presentation/features/coletas/view/erp_coletas_screen.h"
#include "presentation/routing/coletas_router.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The screens are built and shown directly, without a router. Each test scripts its answer, shows
// the screen, waits for the load to end, and then compares the screen's own state with the text
// its widgets show.
class ColetasScreensTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"T"_s, u"1005"_s);
    }

    // Takes any screen with isLoading(). A load that has not begun looks the same as one that has
    // ended, so the tests call show() first. A failed load ends the wait too, so the outcome is
    // checked separately.
    template <typename Screen>
    bool waitLoaded(Screen &screen) {
        return waitUntil([&screen] { return !screen.isLoading(); }, 15s);
    }
};

TEST_F(ColetasScreensTest, ANonNumericIdAsksCollectionZeroAndShowsTheFailureText) {
    // A 404 with a message in its body: the message is what the driver should read, not a general
    // text for the code.
    service.on(u"GET"_s, u"/api/coletas/operacoes/0"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Coleta não encontrada."_s}}, 404));
    RouteMatch match;
    // "abc" is no number, so coletasDetalheId() gives 0 and the request goes to /operacoes/0
    // instead of being skipped.
    match.params.insert(u"id"_s, u"abc"_s);
    ColetasDetalheScreen screen(AppScope::root(), coletasDetalheId(match));
    screen.show();
    ASSERT_TRUE(waitLoaded(screen));
    EXPECT_EQ(service.count(u"GET"_s, u"/api/coletas/operacoes/0"_s), 1);
    EXPECT_EQ(screen.errorText(), u"Coleta não encontrada."_s);
    EXPECT_TRUE(visibleText(&screen).contains(u"Coleta não encontrada."_s));
    // With no collection loaded there is no code to show, and the title stays the plain word.
    EXPECT_EQ(screen.titleText(), u"Coleta"_s);
}

TEST_F(ColetasScreensTest, ItemsUnderItemsAreListedWithLotAndMaterialTitlesAndWeights) {
    // Each entry tries one case: a mixed lot with no weight, a named material, a bare 7 that is no
    // object, a material without a name whose weight is under the camel-case key, and a mixed lot
    // with a description.
    const QJsonArray items{QJsonObject{{u"modo"_s, u"LOTE_MISTO"_s}},
                           QJsonObject{{u"modo"_s, u"CATALOGO"_s}, {u"material_nome"_s, u"Cobre"_s},
                                       {u"peso_estimado_kg"_s, 120}},
                           7,
                           QJsonObject{{u"modo"_s, u"CATALOGO"_s}, {u"pesoEstimadoKg"_s, 12.5}},
                           QJsonObject{{u"modo"_s, u"LOTE_MISTO"_s}, {u"descricao"_s, u"sucata mista"_s}}};
    // "itens" is present but null, so the list has to be taken from "items"; a check that only
    // asked whether the first key exists would show no items.
    service.on(u"GET"_s, u"/api/coletas/operacoes/12"_s,
               FakeReply::json(QJsonObject{{u"operacao"_s, QJsonObject{{u"id"_s, 12},
                                                                        {u"codigoOperacao"_s, u"COL-12"_s},
                                                                        {u"status"_s, u"REGISTRADA"_s},
                                                                        {u"clienteNome"_s, u"Ferro Sul"_s},
                                                                        {u"itens"_s, QJsonValue::Null},
                                                                        {u"items"_s, items}}}}));
    ColetasDetalheScreen screen(AppScope::root(), 12);
    screen.show();
    ASSERT_TRUE(waitLoaded(screen));
    EXPECT_EQ(screen.titleText(), u"COL-12"_s);
    const QString text = visibleText(&screen);
    // A missing weight reads "—", a missing material name reads "Material", and weights keep only
    // the decimals they have: 120 and 12.5.
    for (const QString &piece : {u"REGISTRADA"_s, u"Ferro Sul"_s, u"Itens"_s, u"LOTE MISTO"_s, u"Peso: — kg"_s,
                                 u"Cobre"_s, u"Peso: 120 kg"_s, u"Material"_s, u"Peso: 12.5 kg"_s,
                                 u"sucata mista"_s, u"Não move estoque nem cria pedido."_s}) {
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << " in " << text.toStdString();
    }
    // No plate: the vehicle line reads "—".
    EXPECT_TRUE(text.contains(u"Veículo"_s));
    // Five entries less the bare 7 leave four. The pattern is anchored at both ends, so child
    // widgets whose names merely begin the same way are not counted.
    EXPECT_EQ(screen.findChildren<QWidget *>(QRegularExpression(u"^coletaItem\\d+$"_s)).size(), 4);
}

TEST_F(ColetasScreensTest, TheYardListAsksForTwoHundredAndTheHomeShowsItsNoticeWithoutTheService) {
    service.on(u"GET"_s, u"/api/coletas/operacoes"_s,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}}}}));
    ErpColetasScreen erp(AppScope::root());
    erp.show();
    ASSERT_TRUE(waitLoaded(erp));
    const RecordedRequest sent = service.lastRequest(u"GET"_s, u"/api/coletas/operacoes"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"limit"_s), u"200"_s);
    // The yard's list asks for every status by leaving the filter out, not by sending it empty.
    EXPECT_FALSE(sent.query.hasQueryItem(u"status"_s));
    EXPECT_EQ(erp.operacoes().size(), 1);
    EXPECT_TRUE(visibleText(&erp).contains(u"Coletas registradas"_s));
    EXPECT_TRUE(visibleText(&erp).contains(u"Em desenvolvimento"_s));

    QTcpServer probe;
    // Port 0 lets the system pick a free port. Once the probe is closed nothing listens there, so
    // a connection is refused quickly instead of waiting for a timeout.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();
    // The address is changed only after the yard's list has loaded, since that half of the test
    // needs the fake service.
    setApiBaseUrlOverride(u"http://127.0.0.1:"_s + QString::number(closed));
    ColetasHomeScreen home(AppScope::root());
    home.show();
    ASSERT_TRUE(waitLoaded(home));
    EXPECT_EQ(home.errorText(), u"Sem conexão. A coleta pode ficar na fila offline."_s);
    // The failure leaves an empty list and a message, while the title and the notice are still
    // shown.
    EXPECT_TRUE(home.operacoes().isEmpty());
    EXPECT_TRUE(visibleText(&home).contains(u"Quarvex_ Coletas"_s));
    EXPECT_TRUE(visibleText(&home).contains(u"Em desenvolvimento"_s));
}

}  // namespace

// The mock emission offscreen against the loopback fake service: the number
// sent only when whole, the result card and the history reloaded after it.
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/fiscal/view/fiscal_mock_emissao_screen.h"

#include <QCheckBox>
#include <QFrame>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace fiscal_mock_emissao_screen_test {

const QString kEmitir = u"/api/fiscal/nfe/mock/emitir"_s;
// A GET on this path reads the history, and the count of those GETs is how the fixture knows that
// a load or a reload has happened.
const QString kHistorico = u"/api/fiscal/nfe/mock"_s;

// The fake service keeps its state in historico: a POST appends to it and a GET returns it, so the
// list on the screen shows what the earlier emissions of the same test produced.
class FiscalMockEmissaoScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // The array is read when the request arrives, not when the route is set, so a reload after
        // an emission sees the new entry.
        service.on(u"GET"_s, kHistorico, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"items", historico}});
        });
        service.on(u"POST"_s, kEmitir, [this](const RecordedRequest &request) {
            // A missing flag converts to false and is answered as authorised.
            const bool rejeitar = request.json().toObject().value(u"simular_rejeicao"_s).toBool();
            // A rejected document carries a null key, which the first test expects to see as
            // "Chave: —".
            const QJsonObject doc{{"status", rejeitar ? "rejeitado" : "autorizado"},
                                  {"chave_acesso", rejeitar ? QJsonValue() : QJsonValue("3525")},
                                  {"x_motivo", rejeitar ? "Rejeicao simulada" : "Autorizado o uso"}};
            // The entry has no order number, so the list shows "pedido —" even for the emission
            // sent with number 12.
            historico.append(QJsonObject{{"status", doc.value(u"status"_s)}, {"x_motivo", doc.value(u"x_motivo"_s)}});
            return FakeReply::json(QJsonObject{{"documento", doc}});
        });
    }
    void TearDown() override {
        screen.reset();
        pumpEvents();
    }
    void abrir() {
        screen = std::make_unique<FiscalMockEmissaoScreen>();
        screen->resize(600, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // The screen reads the history by itself once opened, and that first read is the baseline
        // for the later counts.
        ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kHistorico) == 1; }));
        pumpEvents();
    }
    // Needs abrir first. It returns after a further history read, so it suits emissions that end
    // in a reload; the failing emission below is clicked by hand instead.
    void emitir(const QString &numero, bool rejeitar) {
        screen->findChild<QLineEdit *>(u"fiscalMockNumero"_s)->setText(numero);
        screen->findChild<QCheckBox *>(u"fiscalMockRejeicao"_s)->setChecked(rejeitar);
        // Taken before the click, so that an earlier read cannot satisfy the wait.
        const int historicos = service.count(u"GET"_s, kHistorico);
        clickThroughWindow(screen->findChild<QPushButton *>(u"fiscalMockEmitir"_s));
        ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kHistorico) > historicos; }));
        pumpEvents();
    }

    QJsonArray historico;
    std::unique_ptr<FiscalMockEmissaoScreen> screen;
};

// "12a" is left out of the request rather than cut to 12, while " 12 " is trimmed and sent as the
// number 12.
TEST_F(FiscalMockEmissaoScreenTest, SendsTheNumberOnlyWhenWholeAndShowsTheAnswer) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    ASSERT_NO_FATAL_FAILURE(emitir(u"12a"_s, true));
    // The whole object is compared, so a numero_pedido key would fail here even with a null value.
    EXPECT_EQ(service.lastRequest(u"POST"_s, kEmitir).json().toObject(), (QJsonObject{{"simular_rejeicao", true}}));
    EXPECT_TRUE(screen->findChild<QFrame *>(u"fiscalMockResultado"_s)->isVisible());
    EXPECT_TRUE(findLabel(screen.get(), u"Resultado: rejeitado"_s));
    EXPECT_TRUE(findLabel(screen.get(), u"Chave: —"_s));

    ASSERT_NO_FATAL_FAILURE(emitir(u" 12 "_s, false));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kEmitir).json().toObject(),
              (QJsonObject{{"numero_pedido", 12}, {"simular_rejeicao", false}}));
    EXPECT_TRUE(findLabel(screen.get(), u"Resultado: autorizado"_s));
    auto *lista = screen->findChild<QListWidget *>(u"fiscalMockHistorico"_s);
    // One entry per emission, in the order the service returns them: row 0 is the rejected one and
    // row 1 the authorised one.
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(1)->text(), u"autorizado · pedido —\nAutorizado o uso"_s);
}

TEST_F(FiscalMockEmissaoScreenTest, AFailedEmissionHidesTheCardAndTheButtonIsOffWhileItRuns) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    // A successful emission shows the card first; without it the final check for a hidden card
    // would pass without proving anything.
    ASSERT_NO_FATAL_FAILURE(emitir(QString(), false));
    ASSERT_TRUE(screen->findChild<QFrame *>(u"fiscalMockResultado"_s)->isVisible());

    service.on(u"POST"_s, kEmitir, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    // Holding the answer keeps the emission in flight long enough to look at the button.
    service.hold(kEmitir);
    QPushButton *botao = screen->findChild<QPushButton *>(u"fiscalMockEmitir"_s);
    clickThroughWindow(botao);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kEmitir) == 1; }));
    EXPECT_FALSE(botao->isEnabled());
    // The direct call goes round the disabled button. It has to return without posting while the
    // first emission is held, so the total stays at two POSTs: the successful one and the failed
    // one.
    runTask(screen->emitir());
    service.release(kEmitir);
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    pumpEvents();
    EXPECT_EQ(service.count(u"POST"_s, kEmitir), 2);
    EXPECT_FALSE(screen->findChild<QFrame *>(u"fiscalMockResultado"_s)->isVisible());
}

}  // namespace fiscal_mock_emissao_screen_test

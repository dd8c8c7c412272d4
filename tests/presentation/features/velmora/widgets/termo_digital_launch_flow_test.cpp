// Starting an order's term: the question before replacing attached terms, and
// the term built from the order, its payee and its items, shown in the session
// dialog.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "presentation/features/velmora/widgets/termo_digital_session_dialog.h"
#include "presentation/features/velmora/state/termo_digital_order_reading.h"
#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "services/termo_digital/termo_speech.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for the speech engine: speak finishes at once with a default outcome, so nothing a
// session dialog says holds up a test or makes a sound.
class LaunchQuietSpeech final : public SpeechEngine {
public:
    QCoro::Task<SpeechOutcome> speak(QString) override { co_return SpeechOutcome{}; }
    void stop() override {}
};

// Every flow here runs against replies registered on the service and shows its dialogs over host.
// A test registers its replies before it starts the flow, because the flow begins to run as soon
// as it is called.
class TermoLaunchFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. The wrapper stops
        // this one too, so the lines below never run on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-4"_s);
        // Put in scope before any dialog exists, so that a session dialog opened later finds the
        // quiet engine.
        putInScope<SpeechEngine, LaunchQuietSpeech>();
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // An empty device list is registered for the whole fixture, so the tests that open a
        // session dialog need not register one themselves.
        service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
                   FakeReply::json(QJsonObject{{u"dispositivos"_s, QJsonArray{}}}));
    }
    // Closes routes that are still open, for instance after an ASSERT returned early from a test,
    // and gives them no result. The pump then lets the closing run while host still exists.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }
    QWidget host;
};

}  // namespace

// The kind of an attachment is matched without regard to case: "termo" and "TERMO" count and "pix"
// does not, so three attachments give the "2 termos" of the question.
TEST_F(TermoLaunchFlowTest, TwoAttachedTermsAskFirstAndCancellingOpensNothing) {
    service.on(u"GET"_s, u"/api/orders/77/attachments"_s,
               FakeReply::json(QJsonObject{{u"attachments"_s,
                                            QJsonArray{QJsonObject{{u"name"_s, u"a.pdf"_s}, {u"tipo"_s, u"termo"_s}},
                                                       QJsonObject{{u"name"_s, u"b.pdf"_s}, {u"tipo"_s, u"TERMO"_s}},
                                                       QJsonObject{{u"name"_s, u"c.png"_s}, {u"tipo"_s, u"pix"_s}}}}}));
    bool done = false;
    // Starts as the opposite of the expected answer, so the EXPECT_FALSE below passes only if the
    // flow really returned false.
    bool result = true;
    // The lambda captures nothing on purpose of lifetime: captures would live in the temporary
    // closure, which is gone after this statement while the coroutine is still suspended.
    // Parameters are kept in the coroutine frame, and the references point to locals that must
    // outlive the wait for done.
    auto flow = [](QWidget *host, bool &done, bool &result) -> QCoro::Task<> {
        auto opening = abrirTermoDigitalParaPedido(host, u"joao"_s, u"77"_s);
        result = co_await std::move(opening);
        done = true;
    }(&host, done, result);
    QuarvDialogRoute *ask = waitForRoute(u"Este pedido ja possui 2 termos anexados. Gerar outro termo ira substituir os "
                                         u"antigos (os PDFs atuais serao removidos)."_s);
    ASSERT_TRUE(ask);
    EXPECT_TRUE(routeShows(ask, u"Termo ja existe"_s));
    click(findButton(ask, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
    // The question comes before the order is loaded, so a cancelled question costs no request for
    // the order.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/77"_s), 0);
    // A single attached term has its own singular sentence, checked on the function itself without
    // opening a dialog.
    EXPECT_EQ(termo_order::textoTermoExistente(1),
              u"Este pedido ja possui um termo de responsabilidade anexado. Gerar outro termo ira substituir o antigo "
              u"(o PDF atual sera removido)."_s);
}

// Follows the chain of requests: no attached term means no question, the order's pagamento_id
// leads to the payee record, and the details give the items. The payee's values sit one level
// down, under "data".
TEST_F(TermoLaunchFlowTest, TheTermTakesThePayeeOfTheOrderAndItsItems) {
    service.on(u"GET"_s, u"/api/orders/77/attachments"_s, FakeReply::json(QJsonObject{{u"attachments"_s, QJsonArray{}}}));
    // The total arrives as grouped text, "1.234,56", and must end up as the number 1234.56. The
    // payee id is text here, while the next test sends it as a number.
    service.on(u"GET"_s, u"/api/orders/77"_s,
               FakeReply::json(QJsonObject{{u"orderNumber"_s, u"77"_s}, {u"total"_s, u"1.234,56"_s},
                                           {u"pagamento_id"_s, u"7"_s}, {u"type"_s, u"entrada"_s}}));
    // The first line has a decimal comma and a blank unit, which become 12.5 and "kg". The second
    // uses the other key names, quantidade and nome, with nothing usable in either, and is
    // dropped.
    service.on(u"GET"_s, u"/api/orders/77/details"_s,
               FakeReply::json(QJsonArray{QJsonObject{{u"materialName"_s, u"Cobre"_s}, {u"quantity"_s, u"12,5"_s},
                                                      {u"unit"_s, u"  "_s}},
                                          QJsonObject{{u"quantidade"_s, 0}, {u"nome"_s, u""_s}}}));
    service.on(u"GET"_s, u"/api/usuarios-pagamento/7"_s,
               FakeReply::json(QJsonObject{{u"data"_s, QJsonObject{{u"nome_completo"_s, u"Maria Lima"_s},
                                                                   {u"cpf_cnpj"_s, u"123.456.789-09"_s},
                                                                   {u"chave_pix"_s, u"maria@pix.com"_s}}}}));
    bool done = false;
    bool result = true;
    auto flow = [](QWidget *host, bool &done, bool &result) -> QCoro::Task<> {
        // The second argument is empty in this test, and the session still gets an operador, the
        // word "operador" checked below.
        auto opening = abrirTermoDigitalParaPedido(host, QString(), u"77"_s);
        result = co_await std::move(opening);
        done = true;
    }(&host, done, result);
    QuarvDialogRoute *dialog = waitForRoute(u"Termo digital — 77"_s);
    ASSERT_TRUE(dialog);
    auto *content = dialog->findChild<TermoDigitalSessionDialog *>();
    ASSERT_TRUE(content);
    const TermoDigitalSession &s = content->controller().session();
    EXPECT_EQ(s.payload.nomeBeneficiario, u"Maria Lima"_s);
    EXPECT_EQ(s.payload.documentoBeneficiario, u"123.456.789-09"_s);
    EXPECT_EQ(s.payload.chavePix, u"maria@pix.com"_s);
    // With nobody named as the one who brought the material, the payee's name fills this field as
    // well.
    EXPECT_EQ(s.payload.nomeQuemTrouxe, u"Maria Lima"_s);
    EXPECT_EQ(s.payload.nomeEmpresa, u"Empresa"_s);
    // Fatal rather than EXPECT, because first() below must not be called on an empty list.
    ASSERT_EQ(s.payload.itens.size(), 1) << "a line without name and quantity is left out";
    EXPECT_EQ(s.payload.itens.first().quantidade, 12.5);
    EXPECT_EQ(s.payload.itens.first().unidade, u"kg"_s);
    EXPECT_EQ(s.payload.totalPedido, 1234.56);
    EXPECT_EQ(s.operador, u"operador"_s);
    EXPECT_TRUE(s.vincularPedido);
    // The dialog is on screen before its session has finished starting, so the shown text and the
    // Cancel button are used only after iniciando has ended.
    ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }));
    EXPECT_TRUE(routeShows(dialog, u"Beneficiario: Maria Lima"_s));
    click(findButton(dialog, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Cancelling the session dialog gives the same false as cancelling the question.
    EXPECT_FALSE(result);
}

// Nobody named as who brought the material: the term names the order's own
// PIX beneficiary and document, not the other values of the payee record;
// what the order lacks comes from the record.
TEST_F(TermoLaunchFlowTest, WhoBroughtItIsTheOrdersPayeeBeforeThePayeeRecord) {
    service.on(u"GET"_s, u"/api/orders/78/attachments"_s, FakeReply::json(QJsonObject{{u"attachments"_s, QJsonArray{}}}));
    service.on(u"GET"_s, u"/api/orders/78/details"_s,
               FakeReply::json(QJsonArray{QJsonObject{{u"materialName"_s, u"Cobre"_s}, {u"quantity"_s, 3}}}));
    service.on(u"GET"_s, u"/api/usuarios-pagamento/7"_s,
               FakeReply::json(QJsonObject{{u"data"_s, QJsonObject{{u"nome_completo"_s, u"Sucataria Lima Ltda"_s},
                                                                   {u"cpf_cnpj"_s, u"12.345.678/0001-90"_s}}}}));
    service.on(u"GET"_s, u"/api/orders/78"_s,
               FakeReply::json(QJsonObject{{u"orderNumber"_s, u"78"_s}, {u"pagamento_id"_s, 7}}));
    // The order's own PIX beneficiary comes with its payment.
    struct Case {
        const char *what;
        QJsonObject payment;
        // The expected name and document apply to both the beneficiary and the person who brought
        // the material.
        QString nome;
        QString documento;
    };
    // Name and document fall back separately. In the second case the payment has no cpf_cnpj, so
    // the term pairs "José Lima" from the order with 12.345.678/0001-90 from the payee record.
    const Case cases[] = {
        {"the order names both",
         QJsonObject{{u"pagamento_id"_s, 7}, {u"nome_pix"_s, u"José Lima"_s}, {u"cpf_cnpj"_s, u"123.456.789-09"_s}},
         u"José Lima"_s, u"123.456.789-09"_s},
        {"the order names only the person", QJsonObject{{u"pagamento_id"_s, 7}, {u"nome_pix"_s, u"José Lima"_s}},
         u"José Lima"_s, u"12.345.678/0001-90"_s},
    };
    for (const Case &c : cases) {
        // Both cases fail on the same lines, so the trace tells which one it was.
        SCOPED_TRACE(c.what);
        // Registered again on each pass for the same path. The second case depends on the newer
        // reply being served, since the first one carries a document.
        service.on(u"GET"_s, u"/api/orders/78/payment"_s, FakeReply::json(c.payment));
        bool done = false;
        bool result = true;
        auto flow = [](QWidget *host, bool &done, bool &result) -> QCoro::Task<> {
            auto opening = abrirTermoDigitalParaPedido(host, u"joao"_s, u"78"_s);
            result = co_await std::move(opening);
            done = true;
        }(&host, done, result);
        QuarvDialogRoute *dialog = waitForRoute(u"Termo digital — 78"_s);
        ASSERT_TRUE(dialog);
        // The session dialog stands on the dialogs' surface.
        auto *content = dialog->findChild<TermoDigitalSessionDialog *>();
        ASSERT_TRUE(content);
        const TermoDigitalSession &s = content->controller().session();
        EXPECT_EQ(s.payload.nomeBeneficiario, c.nome);
        EXPECT_EQ(s.payload.documentoBeneficiario, c.documento);
        EXPECT_EQ(s.payload.nomeQuemTrouxe, c.nome);
        EXPECT_EQ(s.payload.documentoQuemTrouxe, c.documento);
        ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }));
        click(findButton(dialog, u"Cancelar"_s));
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE(result);
        // Both passes wait for the same title, "Termo digital — 78". Without this wait the next
        // pass could pick up the dialog that is still closing.
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    }
}

// The readers turn unreadable input into a default instead of failing: "doze" gives 0. toInt cuts
// the fraction, so 7.9 gives 7 and not 8, and it ignores spaces around the digits.
TEST(TermoOrderReadingTest, ValueReadersAndItemLines) {
    EXPECT_EQ(termo_order::toDouble(u"12,5"_s), 12.5);
    EXPECT_EQ(termo_order::toDouble(u"doze"_s), 0);
    EXPECT_EQ(termo_order::toInt(QVariant(7.9)), 7);
    EXPECT_EQ(termo_order::toInt(u" 7 "_s), 7);
    // pick returns the first value that is not blank, in the order of the keys given, as text: "a"
    // holds only a space, so the number 3 under "b" comes back as "3".
    EXPECT_EQ(termo_order::pick(QVariantMap{{u"a"_s, u" "_s}, {u"b"_s, 3}}, {u"a"_s, u"b"_s}), u"3"_s);
    // An item line needs a name or an amount. With only a peso of 2 it is kept and called "Item";
    // with a blank name and quantity 0 there is no item at all.
    const auto unnamed = termo_order::itemDoPedido(QJsonObject{{u"peso"_s, 2}});
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->nome, u"Item"_s);
    EXPECT_FALSE(termo_order::itemDoPedido(QJsonObject{{u"nome"_s, u" "_s}, {u"quantity"_s, 0}}));
}

namespace {

// A load with just what the flow demands: a driver, a plate and one line. The texts carry outer
// spaces to show the trimming, operador is blank to show its default, and no operacaoGrupoId is
// set.
TermoConfirmacaoCargaSaida cargaSaida() {
    TermoConfirmacaoCargaSaida d;
    d.codigoOperacao = u" gc-7 "_s;
    d.motoristaNome = u" Zé "_s;
    d.placa = u" abc1d23 "_s;
    d.itens = {TermoDigitalItem{.nome = u"Cobre"_s, .quantidade = 10}};
    d.operador = u" "_s;
    return d;
}

}  // namespace

TEST_F(TermoLaunchFlowTest, ALoadTermWithoutGroupSkipsTheStoredTermCheckAndIsNotStoredWithTheLoad) {
    TermoConfirmacaoCargaSaida d = cargaSaida();
    // A blank code falls back to "GC", which is seen both in the dialog title and in the order
    // number.
    d.codigoOperacao = u"  "_s;
    d.embalagemCargaNome = u" Bag "_s;
    d.embalagemCargaQtd = 4;
    bool done = false;
    // The load is taken by value, so the coroutine frame owns a copy that it can move into the
    // call.
    auto flow = [](QWidget *host, TermoConfirmacaoCargaSaida d, bool &done) -> QCoro::Task<> {
        auto opening = abrirTermoConfirmacaoCargaSaida(host, std::move(d));
        co_await std::move(opening);
        done = true;
    }(&host, d, done);
    QuarvDialogRoute *dialog = waitForRoute(u"Termo de carga (saída) — GC"_s);
    ASSERT_TRUE(dialog);
    auto *content = dialog->findChild<TermoDigitalSessionDialog *>();
    ASSERT_TRUE(content);
    // The load term stands on the rounded surface of the shared dialogs.
    EXPECT_TRUE(qobject_cast<QuarvDialogFrame *>(dialog->content()));
    EXPECT_EQ(content->parentWidget(), dialog->content());
    const TermoDigitalSession &s = content->controller().session();
    EXPECT_EQ(s.payload.orderNumber, u"GC"_s);
    // The load names no recipient, so both name fields get the same placeholder, just as the
    // missing document becomes "-" below.
    EXPECT_EQ(s.payload.nomeBeneficiario, u"Não identificado"_s);
    EXPECT_EQ(s.payload.destinatarioNome, u"Não identificado"_s);
    // The plate is trimmed and put in capitals: " abc1d23 " becomes "ABC1D23".
    EXPECT_EQ(s.payload.placa, u"ABC1D23"_s);
    EXPECT_EQ(s.payload.motoristaNome, u"Zé"_s);
    EXPECT_EQ(s.payload.documentoQuemTrouxe, u"-"_s);
    // Only the opening is compared: the sentence with the trimmed driver's name, then a blank line
    // and the start of the declaration.
    EXPECT_TRUE(s.payload.textoLegal.startsWith(
        u"Eu (Zé) confirmo que todos os materiais listados anteriormente foram carregados.\n\nDeclaro"_s));
    EXPECT_EQ(s.payload.embalagemCargaNome, u"Bag"_s);
    EXPECT_EQ(s.payload.embalagemCargaQtd, 4.0);
    EXPECT_FALSE(s.payload.totalPedido);
    EXPECT_EQ(s.operador, u"operador"_s);
    // Storing with the load needs a group, and this load has none. It is not tied to an order
    // either.
    EXPECT_FALSE(s.vincularSaidaCarga);
    EXPECT_FALSE(s.vincularPedido);
    // The lookup of a stored term goes to a path ending in "/termo", so no recorded request may
    // contain it.
    for (const RecordedRequest &r : service.requests()) {
        EXPECT_FALSE(r.path.contains(u"/termo"_s)) << r.path.toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }));
    click(findButton(dialog, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// Each case lacks what its message names and also everything checked after it. The first lacks
// driver, plate and lines at once, so getting the driver's message proves the order of the checks.
TEST_F(TermoLaunchFlowTest, ALoadTermIsRefusedWithoutDriverThenPlateThenLines) {
    struct Case {
        std::function<void(TermoConfirmacaoCargaSaida &)> change;
        QString message;
    };
    const QList<Case> cases{
        {[](TermoConfirmacaoCargaSaida &d) {
             d.motoristaNome = u" "_s;
             d.placa.clear();
             d.itens.clear();
         },
         TermoCargaSaidaTexts::kSemMotorista},
        {[](TermoConfirmacaoCargaSaida &d) {
             d.placa = u" "_s;
             d.itens.clear();
         },
         TermoCargaSaidaTexts::kSemPlaca},
        {[](TermoConfirmacaoCargaSaida &d) { d.itens.clear(); }, TermoCargaSaidaTexts::kSemMateriais},
    };
    for (const Case &c : cases) {
        TermoConfirmacaoCargaSaida d = cargaSaida();
        c.change(d);
        // A refused load opens no dialog, so the task can be run to its end right here. A flow
        // that waits for a click needs the done flag of the other tests.
        EXPECT_FALSE(runTask(abrirTermoConfirmacaoCargaSaida(&host, d)));
        ASSERT_TRUE(lastFeedback());
        EXPECT_EQ(lastFeedback()->message, c.message);
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }
}

TEST_F(TermoLaunchFlowTest, AStoredLoadTermIsAskedAboutAndCancellingOpensNothing) {
    // The reply says exists is false but still names a file, and the question is asked all the
    // same: a stored path is enough.
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/rascunho/g-9/termo"_s,
               FakeReply::json(QJsonObject{{u"exists"_s, false}, {u"caminho_arquivo"_s, u"termos/g-9.pdf"_s}}));
    TermoConfirmacaoCargaSaida d = cargaSaida();
    // The group is trimmed before it goes into the request path, so " g-9 " reaches the reply
    // registered for g-9. The question shows the code " gc-7 " as GC-7.
    d.operacaoGrupoId = u" g-9 "_s;
    bool done = false;
    bool result = true;
    auto flow = [](QWidget *host, TermoConfirmacaoCargaSaida d, bool &done, bool &result) -> QCoro::Task<> {
        auto opening = abrirTermoConfirmacaoCargaSaida(host, std::move(d));
        result = co_await std::move(opening);
        done = true;
    }(&host, d, done, result);
    QuarvDialogRoute *ask = waitForRoute(
        u"A operação GC-7 já possui um termo de carga. Gerar outro substituirá o antigo (o PDF atual será removido)."_s);
    ASSERT_TRUE(ask);
    EXPECT_TRUE(routeShows(ask, u"Termo já existe"_s));
    click(findButton(ask, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
}

TEST(TermoImagemVelmoraTest, BytesBecomeAJpegDataAddressOfTheirKind) {
    // Empty bytes give no image instead of an empty data address.
    EXPECT_FALSE(runTask(imagemBytesParaVelmora(QByteArray(), u"foto_carga"_s)));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    // The buffer writes straight into bytes and has to be open for writing before save can use it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    const std::optional<TermoDigitalItemImagem> foto = runTask(imagemBytesParaVelmora(bytes, u"foto_carga"_s));
    ASSERT_TRUE(foto);
    EXPECT_EQ(foto->tipo, u"foto_carga"_s);
    // Cutting off the prefix by its length leaves the base64 part. Decoding it to the very same
    // bytes shows that this small JPEG was not encoded again.
    EXPECT_EQ(QByteArray::fromBase64(foto->dataUrl.mid(QStringLiteral("data:image/jpeg;base64,").size()).toLatin1()),
              bytes)
        << "a small photo is sent as it is";
}

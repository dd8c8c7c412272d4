// "PDF A4" of a finished load: its refusals, the signature question, the data
// read from the record and its photos, and the document in the preview.
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_pdf_flow.h"
#include "utils/access/permission_service.h"
#include "utils/pdf/operacao_carga_pdf.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The colour is a parameter so that photos can be told apart by their bytes. Encoding the same
// colour again gives the same bytes, which is how a test recognises a downloaded photo.
QByteArray pdfJpeg(QColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Sets the role in the permission service and in the signed-in account together. Tests call it
// again to switch from the manager of SetUp to another role.
void pdfSignIn(const QString &privilegio) {
    permissionServiceProvider().setFromLogin(false, {}, false, privilegio);
    UserAccount account;
    account.userId = 3;
    account.usuarioLogin = u"carla"_s;
    account.privilegio = privilegio;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = account;
    AppScope::root().get<AuthController>().setState(state);
}

// The values are untidy on purpose: a weight and a count as text, a decimal comma, padded plate
// and packaging, a client of one space, and a time in UTC. The second line has no material name,
// holds a weight although it is marked as not weighed, and has a packaging count of 0.
QJsonObject pdfOperacao() {
    const QList<QJsonObject> linhas{
        QJsonObject{{u"id"_s, 10}, {u"operacao_grupo_id"_s, u"grp-1"_s}, {u"numero_operacao"_s, 41},
                    {u"material_nome"_s, u"Cobre"_s}, {u"pesado"_s, true}, {u"peso_kg"_s, u"1250,5"_s},
                    {u"placa"_s, u" ABC1D23 "_s}, {u"cliente_nome"_s, u" "_s}, {u"motorista_nome"_s, u"Zé"_s},
                    {u"responsavel_marcacao_nome"_s, u"Ana"_s}, {u"saida_em"_s, u"2026-12-30T03:11:00Z"_s},
                    {u"embalagem_nome"_s, u" Bag "_s}, {u"embalagem_qtd"_s, u"3"_s}},
        QJsonObject{{u"id"_s, 11}, {u"operacao_grupo_id"_s, u"grp-1"_s}, {u"pesado"_s, false}, {u"peso_kg"_s, 50},
                    {u"embalagem_qtd"_s, 0}},
    };
    // Maps the lines of one group directly, so the result is a single operation and not a list.
    return balanceiro_carga::mapGrupoSaidaCargaParaOperacaoFinalizada(linhas);
}

class CargaPdfFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-4"_s);
        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        section = window->router().currentPage();
        pdfSignIn(u"gerente"_s);
        QJsonArray cinco;
        // The hue is i * 60, from 60 to 300, so the five images differ and their order can be
        // checked.
        for (int i = 1; i <= 5; ++i) {
            cinco.append(QJsonObject{{u"id"_s, i}, {u"content_url"_s, u"/f/%1.jpg"_s.arg(i)}});
            service.on(u"GET"_s, u"/f/%1.jpg"_s.arg(i), FakeReply::text(pdfJpeg(QColor::fromHsv(i * 60, 200, 200)), 200,
                                                                          "image/jpeg"));
        }
        // The list now holds six entries, of which the last cannot be downloaded.
        cinco.append(QJsonObject{{u"id"_s, 6}, {u"content_url"_s, u"/f/x.jpg"_s}});
        service.on(u"GET"_s, u"/f/x.jpg"_s, FakeReply::empty(404));
        service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/10/imagens"_s,
                   FakeReply::json(QJsonObject{{u"items"_s, cinco}}));
        service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/11/imagens"_s,
                   FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    }
    void TearDown() override {
        // Open dialogs are closed and their events handled before the window goes, so that no flow
        // resumes with a `section` that has been destroyed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        window.reset();
    }

    // A departure at 00:11 in Sao Paulo is 03:11 in UTC.
    PinnedTimeZone saoPaulo;
    std::unique_ptr<RoutedWindow> window;
    QWidget *section = nullptr;
};

}  // namespace

TEST_F(CargaPdfFlowTest, TheDocumentsDataComesFromTheRecordAndThePhotosThatDownloaded) {
    // Builds the data without any dialog. The final `true` is the signature choice, which must
    // come back as `assinaturaMotorista`.
    const OperacaoCargaPdfDados dados =
        runTask(operacaoCargaPdfDadosDaOperacao(SalesLocalDataSource(), pdfOperacao(), true));
    EXPECT_EQ(dados.codigoOperacao, u"GC-41"_s);
    EXPECT_EQ(dados.sentidoRotulo, u"Saída"_s);
    // Neither line has a status, and the operation still counts as active.
    EXPECT_EQ(dados.status, u"ATIVA"_s);
    EXPECT_EQ(dados.dataHora, u"30/12/2026 00:11"_s) << "the yard's hour, not UTC";
    EXPECT_EQ(dados.placa, u"ABC1D23"_s);
    EXPECT_EQ(dados.responsavel, u"Ana"_s);
    EXPECT_FALSE(dados.cliente) << "a blank client is none";
    EXPECT_EQ(dados.motorista, u"Zé"_s);
    EXPECT_TRUE(dados.assinaturaMotorista);
    ASSERT_EQ(dados.linhas.size(), 2);
    const OperacaoCargaPdfLinha &cobre = dados.linhas.at(0);
    EXPECT_EQ(cobre.materialNome, u"Cobre"_s);
    EXPECT_TRUE(cobre.pesado);
    // The text "1250,5" is read with its comma as the decimal mark. The result has an exact binary
    // value, so plain equality is enough.
    EXPECT_EQ(cobre.pesoKg, 1250.5);
    EXPECT_EQ(cobre.embalagemNome, u"Bag"_s);
    EXPECT_EQ(cobre.embalagemQtd, 3.0);
    // Six photos are listed and one answers 404, which leaves five.
    ASSERT_EQ(cobre.fotos.size(), 5) << "the failed download is left out";
    EXPECT_EQ(cobre.fotos.first(), pdfJpeg(QColor::fromHsv(60, 200, 200))) << "in the service's order";
    const OperacaoCargaPdfLinha &segunda = dados.linhas.at(1);
    // A line with no material name gets this general one.
    EXPECT_EQ(segunda.materialNome, u"Material"_s);
    // The line holds `peso_kg` 50, but `pesado` is false and that decides.
    EXPECT_FALSE(segunda.pesoKg) << "not weighed: no weight";
    EXPECT_FALSE(segunda.embalagemNome);
    // A packaging count of 0 is treated as no count, not as a zero to print.
    EXPECT_FALSE(segunda.embalagemQtd);
    EXPECT_TRUE(segunda.fotos.isEmpty());
}

TEST_F(CargaPdfFlowTest, RefusalsAndDecliningTheQuestionProduceNothing) {
    pdfSignIn(u"balanceiro"_s);
    // The task is run to its end with no click, so the refusal has to come before the signature
    // question.
    runTask(gerarPdfOperacaoCarga(section, pdfOperacao()));
    EXPECT_EQ(lastFeedback()->message, BalanceiroCargaPdfTexts::kSemPermissao);

    // A master passes the permission check, so only the draft status can be the reason for the
    // next refusal.
    pdfSignIn(u"master"_s);
    QJsonObject rascunho = pdfOperacao();
    rascunho.insert(u"_carga_status"_s, u"RASCUNHO"_s);
    runTask(gerarPdfOperacaoCarga(section, rascunho));
    EXPECT_EQ(lastFeedback()->message, BalanceiroCargaPdfTexts::kIndisponivel);
    // The request log has not been cleared, so this covers both refusals.
    EXPECT_TRUE(service.requests().isEmpty());

    // The question comes before any photo is fetched. That is why the log is still empty after
    // "Cancelar".
    auto generating = gerarPdfOperacaoCarga(section, pdfOperacao());
    QuarvDialogRoute *ask = waitForRoute(BalanceiroCargaPdfTexts::kAssinatura);
    ASSERT_TRUE(ask);
    EXPECT_TRUE(routeShows(ask, BalanceiroCargaPdfTexts::kTituloPergunta));
    click(findButton(ask, BalanceiroCargaPdfTexts::kCancelar));
    runTask(std::move(generating));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(window->findChild<PdfPreviewScreen *>());
}

TEST_F(CargaPdfFlowTest, GerarOpensTheA4DocumentWithTheSignatureSpace) {
    // The text of the document is read with an external tool, so a machine without it skips the
    // test instead of failing it.
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    auto generating = gerarPdfOperacaoCarga(section, pdfOperacao());
    QuarvDialogRoute *ask = waitForRoute(BalanceiroCargaPdfTexts::kAssinatura);
    ASSERT_TRUE(ask);
    auto *assinatura = ask->findChild<QCheckBox *>(u"cargaPdfAssinatura"_s);
    ASSERT_TRUE(assinatura);
    // The signature space is off until the user asks for it; the click below turns it on, and the
    // printed text is then checked for it.
    EXPECT_FALSE(assinatura->isChecked());
    click(assinatura);
    click(findButton(ask, BalanceiroCargaPdfTexts::kGerar));
    PdfPreviewScreen *preview = nullptr;
    // The predicate also stores the screen it finds, so `preview` is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (preview = window->findChild<PdfPreviewScreen *>()) != nullptr; }));
    auto *title = preview->findChild<QLabel *>(u"pdfPreviewTitle"_s);
    ASSERT_TRUE(title);
    // The bar may elide the title to its width.
    QString shown = title->text();
    // Removes the ellipsis, so that a shortened title becomes a plain beginning of the full one.
    // The check for an empty text is needed because every string starts with the empty string.
    shown.remove(QChar(0x2026));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(u"Operação GC-41"_s.startsWith(shown)) << shown.toStdString();
    // The screen appears before its document is ready, so the bytes are awaited separately and
    // with a longer limit.
    ASSERT_TRUE(waitUntil([&] { return !preview->currentPdf().isEmpty(); }, std::chrono::milliseconds(15000)));
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"a4.pdf"_s, preview->currentPdf());
    const std::optional<QString> text = PdfTools::text(path);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(u"Operação de carga GC-41"_s)) << text->toStdString();
    EXPECT_TRUE(text->contains(u"Assinatura do motorista"_s));
    // The line has five photos, so "+3" means that two are drawn and the other three are only
    // counted.
    EXPECT_TRUE(text->contains(u"+3"_s));
    EXPECT_TRUE(text->contains(u"30/12/2026 00:11"_s)) << "the departure in the yard's hour";
    EXPECT_TRUE(text->contains(u"Bag × 3"_s)) << "the packaging count as a person writes it";
    EXPECT_FALSE(text->contains(u"× 3.0"_s));
    // The preview is closed before the task is run to its end, so that no task is left over when
    // the window is destroyed.
    preview->closeScreen();
    runTask(std::move(generating));
}

// Closing the preview comes back to the tab it was opened from: the section
// takes the preview's close for no re-entry.
TEST_F(CargaPdfFlowTest, ClosingThePreviewLeavesTheSectionOnItsFinishedOperationsTab) {
    BalanceiroSection::Content content;
    // A plain label serves as the tab's page. It is a child of the section, which therefore
    // deletes it.
    content.operacoesTab = [](BalanceiroSection &s) -> QWidget * {
        return new QLabel(BalanceiroSection::kTabFinalizadas, &s);
    };
    // The section opens an operation when it starts. This reply, with no items, lets it get as far
    // as showing its tabs.
    service.on(u"POST"_s, u"/api/balanceiro/operacao/open"_s,
               FakeReply::json(QJsonObject{{"codigo_operacao", "B7Q2"}, {"itens", QJsonArray{}}}, 201));
    auto *balanceiro = new BalanceiroSection(nullptr, std::move(content), SalesLocalDataSource());
    RoutedWindow routed(balanceiro);
    routed.resize(1000, 800);
    routed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&routed));
    QTabBar *tabs = balanceiro->tabBar();
    ASSERT_TRUE(waitUntil([&] { return tabs->isVisible(); })) << "the section opened";
    pumpEvents();
    const int finalizadas = 2;
    // Checks the caption at the fixed index first, so that a change in the tab order fails here
    // and not as a click on the wrong tab.
    ASSERT_EQ(tabs->tabText(finalizadas), BalanceiroSection::kTabFinalizadas);
    // The click is sent to the window, so the middle of the tab has to be converted from the tab
    // bar's coordinates to the window's.
    QTest::mouseClick(routed.windowHandle(), Qt::LeftButton, {},
                      tabs->mapTo(&routed, tabs->tabRect(finalizadas).center()));
    ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == finalizadas; }));
    // A QPointer turns null when its widget is deleted. If the page were rebuilt, the last check
    // would compare null with the new page, while a raw pointer could match by chance at a reused
    // address.
    QPointer<QWidget> page = balanceiro->tabPage(finalizadas);
    ASSERT_TRUE(page);

    auto generating = gerarPdfOperacaoCarga(page, pdfOperacao());
    QuarvDialogRoute *ask = waitForRoute(BalanceiroCargaPdfTexts::kAssinatura);
    ASSERT_TRUE(ask);
    click(findButton(ask, BalanceiroCargaPdfTexts::kGerar));
    QPointer<PdfPreviewScreen> preview;
    ASSERT_TRUE(waitUntil([&] { return (preview = routed.findChild<PdfPreviewScreen *>()) != nullptr; }));
    // Waits until the section is really hidden. Without this, the later wait for it to be visible
    // could succeed before the preview had ever covered it.
    ASSERT_TRUE(waitUntil([&] { return preview->isVisible() && !balanceiro->isVisible(); }));
    auto *close = preview->findChild<QToolButton *>(u"pdfPreviewClose"_s);
    ASSERT_TRUE(close);
    clickThroughWindow(close);
    runTask(std::move(generating));
    ASSERT_TRUE(waitUntil([&] { return balanceiro->isVisible(); }));
    // Lets events still queued after the return run, so that a late change of tab would be seen by
    // the checks below.
    pumpEvents();
    EXPECT_EQ(tabs->currentIndex(), finalizadas) << "the section stays on \"Operações finalizadas\"";
    EXPECT_EQ(balanceiro->tabPage(finalizadas), page.data()) << "with the same page";
}

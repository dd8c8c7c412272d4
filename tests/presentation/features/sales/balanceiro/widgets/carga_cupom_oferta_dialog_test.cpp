/*
 * Checks the offer made for a load's document: decline it, print a thermal coupon or open an A4
 * PDF. Each test starts the offer on a routed window, answers its question and watches three
 * outcomes, which are the notices, the preview screen and the flag telling that the offer has
 * ended. A saved printer id decides whether the coupon goes to the printer or to a preview. One
 * test sends the coupon through a real private CUPS server, the others that need a printer use a
 * recording one.
 */
#include "async_helpers.h"
#include "pdf_tools.h"
#include "private_cupsd.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_oferta_dialog.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using OfertaTestTexts = CargaCupomOfertaTexts;

// The values are the ones looked for later: GC-12 in the question, titles and ticket, and the
// client and driver in the PDF text. The single line of 100 kg agrees with the total.
CargaCupomDados ofertaCupomDeSaida() {
    CargaCupomDados dados;
    dados.titulo = u"Saída de carga"_s;
    dados.codigoOperacao = u"GC-12"_s;
    dados.dataHora = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
    dados.placa = u"ABC1D23"_s;
    dados.responsavelMarcacao = u"Ana"_s;
    dados.cliente = u"Sucata Sul"_s;
    dados.motorista = u"João"_s;
    dados.pesoTotalKg = 100;
    dados.linhas = {BalanceiroCargaCupomLinha{u"Cobre"_s, 100.0, true, u"Pallet"_s, 3.0}};
    return dados;
}

// Works without the fake service, since the load's data is handed over directly. Printers are put
// in scope by the tests that need them.
class CargaCupomOfertaTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Starts the offer and waits for its question.
    QuarvDialogRoute *offer() {
        // Each offer gets a new flag, and the callback holds its own copy. A test can therefore
        // offer twice without the first ending being taken for the second.
        done = std::make_shared<bool>(false);
        auto flag = done;
        QCoro::connect(oferecerDocumentoCarga(window.get(), ofertaCupomDeSaida(),
                                              [this](const QString &text) { notices.append(text); }),
                       window.get(), [flag] { *flag = true; });
        return waitForRoute(OfertaTestTexts::titulo);
    }

    // Gives nullptr while no preview is open, which tests use both to wait for one and to prove
    // that none came.
    PdfPreviewScreen *preview() const { return window->findChild<PdfPreviewScreen *>(); }

    // Needs an open preview, as the pointer is used unchecked; call it after waiting for
    // preview().
    QString previewTitle() const {
        auto *title = preview()->findChild<QLabel *>(u"pdfPreviewTitle"_s);
        return title ? title->toolTip() : QString();
    }

    std::unique_ptr<RoutedWindow> window;
    QStringList notices;
    std::shared_ptr<bool> done;
};

}  // namespace

TEST_F(CargaCupomOfertaTest, TheQuestionNamesTheLoadAndNaoOrAClickBesideItDoNothing) {
    RecordingRawPrinter &printer = putInScope<RawPrinter, RecordingRawPrinter>();
    // A printer is configured on purpose: the empty job list below then shows that declining
    // prevented the print, not the lack of a printer.
    runTask(BalanceiroPrinterPreferences::setPrinterId(u"termica"_s));

    QuarvDialogRoute *route = offer();
    ASSERT_TRUE(route);
    // The title "Saída de carga" is put in lower case to fit inside the sentence, followed by the
    // load's code.
    EXPECT_TRUE(routeShows(route, u"Escolha o formato para saída de carga GC-12."_s));
    auto *assinatura = route->findChild<QCheckBox *>(u"cargaCupomOfertaAssinatura"_s);
    ASSERT_TRUE(assinatura);
    EXPECT_FALSE(assinatura->isChecked());
    click(findButton(route, OfertaTestTexts::nao));
    ASSERT_TRUE(waitUntil([&] { return *done; }));

    route = offer();
    ASSERT_TRUE(route);
    tapBarrier(route);
    ASSERT_TRUE(waitUntil([&] { return *done; }));

    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_EQ(preview(), nullptr);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CargaCupomOfertaTest, CupomTermicoReachesTheRawQueueOfTheScaleHousePrinter) {
    // The test needs a CUPS server of its own, and is skipped with the reason where one cannot be
    // started.
    PrivateCupsd cupsd;
    if (!cupsd.start()) {
        GTEST_SKIP() << cupsd.reason().toStdString();
    }
    // The listener stands for the printer and comes first, because the queue is created with its
    // port.
    RawQueueListener device;
    ASSERT_TRUE(cupsd.addRawQueue(u"balanca"_s, device.port())) << cupsd.reason().toStdString();
    // From here the offer finds a printer service bound to the private server. The id saved next
    // must equal the queue's name for the job to reach it.
    AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(cupsd.server()));
    runTask(BalanceiroPrinterPreferences::setPrinterId(u"balanca"_s));

    QuarvDialogRoute *route = offer();
    ASSERT_TRUE(route);
    click(findButton(route, OfertaTestTexts::cupom));
    // The job passes through a separate server process, hence the wait of up to 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return *done; }, std::chrono::milliseconds(30000)));
    EXPECT_EQ(notices, QStringList{OfertaTestTexts::enviado});
    EXPECT_EQ(preview(), nullptr);
    const QByteArray arrived = device.waitForBytes(64);
    // The ticket carries the title in capitals without accents, so "Saída de carga" arrives as
    // SAIDA DE CARGA.
    EXPECT_TRUE(arrived.contains("SAIDA DE CARGA")) << cupsd.errorLog().toStdString();
    EXPECT_TRUE(arrived.contains("GC-12"));
}

TEST_F(CargaCupomOfertaTest, WithoutAPrinterTheCouponOpensIn80mmUntilThePreviewCloses) {
    // A printer service is present but no printer id is saved here, and that is enough to send the
    // coupon to the preview.
    putInScope<RawPrinter, RecordingRawPrinter>();
    QuarvDialogRoute *route = offer();
    ASSERT_TRUE(route);
    click(findButton(route, OfertaTestTexts::cupom));
    ASSERT_TRUE(waitUntil([&] { return preview() != nullptr; }));
    EXPECT_EQ(preview()->currentFormat(), CouponFormat::mm80);
    EXPECT_EQ(previewTitle(), u"Cupom GC-12"_s);
    // Gives the offer a chance to end too early, which would make the next check fail.
    pumpEvents();
    EXPECT_FALSE(*done);  // the offer waits for the preview
    preview()->closeScreen();
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CargaCupomOfertaTest, PdfA4WithTheSignatureSpaceShowsTheDriversSignatureLine) {
    // The PDF's text is read with an external tool, so the test is skipped where it is missing.
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    QuarvDialogRoute *route = offer();
    ASSERT_TRUE(route);
    click(route->findChild<QCheckBox *>(u"cargaCupomOfertaAssinatura"_s));
    // (the checkbox's text starts with the button's)
    click(route->findChild<QAbstractButton *>(u"cargaCupomOfertaPdf"_s));
    ASSERT_TRUE(waitUntil([&] { return preview() != nullptr; }));
    EXPECT_EQ(preview()->mode(), PdfPreviewScreen::Mode::document);
    EXPECT_EQ(previewTitle(), u"PDF GC-12"_s);
    // The preview opens before its PDF is ready; reading it straight away could give an empty
    // file.
    ASSERT_TRUE(waitUntil([&] { return !preview()->currentPdf().isEmpty(); }, std::chrono::milliseconds(15000)));
    QTemporaryDir dir;
    const std::optional<QString> text =
        PdfTools::text(PdfTools::writeFile(dir.path(), u"a4.pdf"_s, preview()->currentPdf()));
    ASSERT_TRUE(text);
    // The heading is built from the load's title, while the signature line depends on the box
    // ticked above.
    EXPECT_TRUE(text->contains(u"Comprovante de Saída de carga"_s)) << text->toStdString();
    EXPECT_TRUE(text->contains(u"Assinatura do motorista"_s));
    EXPECT_TRUE(text->contains(u"Sucata Sul"_s));
    EXPECT_TRUE(text->contains(u"João"_s));
    preview()->closeScreen();
    ASSERT_TRUE(waitUntil([&] { return *done; }));
}

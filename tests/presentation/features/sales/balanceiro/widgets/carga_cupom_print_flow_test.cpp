/*
 * Covers reprinting the coupon of a load that is already stored, starting from its JSON record.
 * The action first refuses loads that may not be printed, then tries the configured printer, and
 * opens an 80 mm preview when there is none or when printing fails. Tests start it, wait for the
 * running flag to drop and compare the notices, the recorded print jobs and the preview screen.
 */
#include "async_helpers.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "test_environment.h"

#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_print_flow.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// As it stands the record is printable, so each refusal test spoils one thing: the status or the
// code.
QJsonObject cupomFlowCargaFinalizada(const QString &status = u"ATIVA"_s) {
    return QJsonObject{
        {u"codigo_operacao"_s, u"GC-41"_s},
        {u"_carga_status"_s, status},
        {u"finalizado_em"_s, u"2026-03-07T12:05:04"_s},
        {u"_carga_linhas"_s,
         QJsonArray{QJsonObject{{u"material_nome"_s, u"Cobre"_s}, {u"pesado"_s, true}, {u"peso_kg"_s, 100}}}},
    };
}

class CargaCupomPrintFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scope provides the printer to the action, while this pointer lets tests read its
        // jobs and make it fail.
        printer = &putInScope<RawPrinter, RecordingRawPrinter>();
        window = std::make_unique<RoutedWindow>();
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Starts the action and gives the notices it showed so far.
    void start(QJsonObject operacao) {
        auto task = imprimirCupomOperacaoCarga(window.get(), std::move(operacao),
                                               [this](const QString &text) { notices.append(text); });
        running = std::make_shared<bool>(true);
        // The callback keeps its own reference to this run's flag, so a run ending late cannot
        // mark a newer one as finished.
        auto flag = running;
        QCoro::connect(std::move(task), window.get(), [flag] { *flag = false; });
    }

    PdfPreviewScreen *preview() const { return window->findChild<PdfPreviewScreen *>(); }

    RecordingRawPrinter *printer = nullptr;
    std::unique_ptr<RoutedWindow> window;
    QStringList notices;
    std::shared_ptr<bool> running;
};

}  // namespace

TEST_F(CargaCupomPrintFlowTest, DraftsDiscardedLoadsAndMissingCodesAreRefused) {
    // The two spellings show that the status is compared without regard to case. Each run ends
    // before the next starts, which keeps the notices in order.
    for (const QString &status : {u"rascunho"_s, u"DESCARTADA"_s}) {
        start(cupomFlowCargaFinalizada(status));
        ASSERT_TRUE(waitUntil([&] { return !*running; }));
    }
    QJsonObject semCodigo = cupomFlowCargaFinalizada();
    // A code made of spaces counts as missing.
    semCodigo[u"codigo_operacao"_s] = u"  "_s;
    start(semCodigo);
    ASSERT_TRUE(waitUntil([&] { return !*running; }));
    // `status` counts when `_carga_status` is absent.
    QJsonObject porStatus = cupomFlowCargaFinalizada();
    porStatus.remove(u"_carga_status"_s);
    porStatus[u"status"_s] = u"Rascunho"_s;
    start(porStatus);
    ASSERT_TRUE(waitUntil([&] { return !*running; }));

    // One notice for each of the four runs, in order: draft, discarded, blank code, then the draft
    // found through "status". The status notice appears three times and the code notice once.
    EXPECT_EQ(notices, (QStringList{CargaCupomPrintTexts::kNaoRegistrada, CargaCupomPrintTexts::kNaoRegistrada,
                                    CargaCupomPrintTexts::kSemCodigo, CargaCupomPrintTexts::kNaoRegistrada}));
    EXPECT_TRUE(printer->jobs.isEmpty());
    EXPECT_EQ(preview(), nullptr);
}

TEST_F(CargaCupomPrintFlowTest, WithAPrinterTheTicketIsSentAndNoPreviewOpens) {
    runTask(BalanceiroPrinterPreferences::setPrinterId(u"termica"_s));
    start(cupomFlowCargaFinalizada());
    ASSERT_TRUE(waitUntil([&] { return !*running; }));
    EXPECT_EQ(notices, QStringList{CargaCupomPrintTexts::kEnviado});
    // Must be fatal, because the next line reads the first job.
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].docName, u"Cupom carga GC-41"_s);
    EXPECT_EQ(preview(), nullptr);
}

TEST_F(CargaCupomPrintFlowTest, WithoutAPrinterOrWhenTheTicketFailsThe80mmPreviewOpensUntilClosed) {
    // The order matters: the printer id saved in the second pass stays saved, so the case without
    // a printer has to come first.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing printer" : "no printer");
        if (failing) {
            runTask(BalanceiroPrinterPreferences::setPrinterId(u"termica"_s));
            // Makes the recording printer reject the ticket, so the second pass reaches the
            // preview by way of the failure.
            printer->failWith = u"Nao foi possivel abrir a impressora."_s;
        }
        start(cupomFlowCargaFinalizada());
        ASSERT_TRUE(waitUntil([&] { return preview() != nullptr; }));
        PdfPreviewScreen *screen = preview();
        EXPECT_EQ(screen->mode(), PdfPreviewScreen::Mode::fixedFormat);
        EXPECT_EQ(screen->currentFormat(), CouponFormat::mm80);
        auto *title = screen->findChild<QLabel *>(u"pdfPreviewTitle"_s);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->toolTip(), u"Cupom GC-41"_s);
        EXPECT_TRUE(*running);  // the action waits for the preview

        // Becomes null when the screen is destroyed. Waiting for that keeps the next pass from
        // finding the old preview and taking it for its own.
        QPointer<PdfPreviewScreen> guard(screen);
        auto *close = screen->findChild<QToolButton *>(u"pdfPreviewClose"_s);
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !*running; }));
        ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    }
    // Falling back to the preview is silent, even after a printer failure, and a rejected ticket
    // is not recorded as a job.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(printer->jobs.isEmpty());
}

// The withdrawals history's delivery report from the listed withdrawals to
// the print service: the job's name and document, the chosen printer, nothing
// sent without a delivery, a closed printer choice kept quiet and a failed
// job said; and once through a CUPS server of the test's own.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"
#include "private_cupsd.h"
#include "recording_pdf_printer.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "presentation/features/supplies/widgets/epi_entregas_report_flow.h"
#include "services/printing/cups_print_job.h"
#include "services/printing/pdf_printer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {
namespace epi_flow_test {

const QString kPeriodo = u"01/03/2025 até 31/03/2025"_s;
const QString kArquivo = u"relatorio_entrega_epi_01_03_2025_at_31_03_2025.pdf"_s;

QList<QJsonObject> retiradas(const char *json) {
    QList<QJsonObject> out;
    for (const QJsonValue &value : QJsonDocument::fromJson(QByteArray(json)).array()) {
        out.append(value.toObject());
    }
    return out;
}

// What the history lists: ana first, Bruno later, a consumption between.
QList<QJsonObject> listadas() {
    return retiradas(R"([
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "ana", "item_nome": "Luva", "quantidade": 2,
         "data_movimentacao": "2025-03-03T08:00:00"},
        {"origem": "CONSUMO", "usuario_login": "joao", "item_nome": "Papel toalha", "quantidade": 1},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Bruno", "item_nome": "Bota", "quantidade": 1.5,
         "cracha": "123", "data_movimentacao": "2025-03-04T09:15:00"}
    ])");
}

class EpiEntregasReportFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        service.on(u"GET"_s, u"/company/profile"_s,
                   FakeReply::json(QJsonObject{{u"found"_s, true},
                                               {u"profile"_s, QJsonObject{{u"razao_social"_s, u"Reciclagem Sul Ltda"_s},
                                                                          {u"nome_fantasia"_s, u"Sucata Sul"_s}}}}));
        installPrinters();
        context = std::make_unique<QWidget>();
        context->resize(800, 600);
        context->show();
    }
    void TearDown() override { context.reset(); }

    virtual void installPrinters() {
        printer = &putInScope<PdfPrinter, RecordingPdfPrinter>();
        printer->available = {{u"escritorio"_s, u"Escritório"_s, true}, {u"galpao"_s, u"Galpão"_s, false}};
        picker = &putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
        picker->answer = u"galpao"_s;
    }

    static QString pdfText(const QByteArray &pdf) {
        QTemporaryDir dir;
        const QString path = PdfTools::writeFile(dir.path(), u"epi.pdf"_s, pdf);
        return PdfTools::text(path).value_or(QString());
    }

    PinnedTimeZone zone;
    std::unique_ptr<QWidget> context;
    RecordingPdfPrinter *printer = nullptr;
    ScriptedPdfPrinterPicker *picker = nullptr;
};

TEST_F(EpiEntregasReportFlowTest, TheDeliveriesGoToTheChosenPrinterUnderTheSuggestedName) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    runTask(imprimirRelatorioEpi(context.get(), listadas(), kPeriodo));
    ASSERT_EQ(picker->shown.size(), 1);
    EXPECT_EQ(picker->shown[0].size(), 2);
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].printer, u"galpao"_s);
    EXPECT_EQ(printer->jobs[0].jobName, kArquivo);
    EXPECT_FALSE(lastFeedback()) << lastFeedback()->message.toStdString();

    const QString text = pdfText(printer->jobs[0].pdf);
    EXPECT_TRUE(text.contains(u"Sucata Sul"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Período: 01/03/2025 até 31/03/2025"_s));
    const qsizetype bruno = text.indexOf(u"Bruno"_s);
    const qsizetype ana = text.indexOf(u"ana "_s);
    ASSERT_GE(bruno, 0);
    ASSERT_GE(ana, 0);
    EXPECT_LT(bruno, ana) << "capitals sort first";
    EXPECT_TRUE(text.simplified().contains(u"Bota 1.5"_s)) << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(u"Luva 2"_s));
    EXPECT_FALSE(text.contains(u"Papel toalha"_s));
    EXPECT_TRUE(text.contains(u"Crachá: 123"_s));
}

TEST_F(EpiEntregasReportFlowTest, WithoutADeliveryListedItSaysSoAndSendsNothing) {
    const QList<QList<QJsonObject>> cases{
        {},
        retiradas(R"([{"origem": "CONSUMO", "funcionario_nome": "Ana", "item_nome": "Luva"},
                      {"origem": "AJUSTE", "item_nome": "Bota"}])"),
    };
    for (const QList<QJsonObject> &lista : cases) {
        SCOPED_TRACE(lista.size());
        runTask(imprimirRelatorioEpi(context.get(), lista, kPeriodo));
        ASSERT_TRUE(lastFeedback());
        EXPECT_EQ(lastFeedback()->message, u"Nenhuma entrega de EPI no período/filtro atual"_s);
        EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    }
    EXPECT_TRUE(picker->shown.isEmpty());
    EXPECT_TRUE(printer->jobs.isEmpty());
    EXPECT_EQ(service.count(u"GET"_s, u"/company/profile"_s), 0);
}

TEST_F(EpiEntregasReportFlowTest, AClosedPrinterChoiceIsQuietAndARefusedJobIsSaid) {
    picker->answer = std::nullopt;
    runTask(imprimirRelatorioEpi(context.get(), listadas(), kPeriodo));
    EXPECT_EQ(picker->shown.size(), 1);
    EXPECT_TRUE(printer->jobs.isEmpty());
    EXPECT_FALSE(lastFeedback());

    picker->answer = u"escritorio"_s;
    printer->failWith = u"Impressora offline"_s;
    runTask(imprimirRelatorioEpi(context.get(), listadas(), kPeriodo));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Falha ao gerar relatório de EPI"_s);
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));

    // No printer at all is a failure too, not a silent end.
    printer->failWith.reset();
    printer->available.clear();
    runTask(imprimirRelatorioEpi(context.get(), listadas(), kPeriodo));
    EXPECT_EQ(lastFeedback()->message, u"Falha ao gerar relatório de EPI"_s);
    EXPECT_TRUE(printer->jobs.isEmpty());
}

TEST_F(EpiEntregasReportFlowTest, ATabClosedWhileItPrintsHearsNothing) {
    printer->failWith = u"Impressora offline"_s;
    QCoro::Task<> task = imprimirRelatorioEpi(context.get(), listadas(), kPeriodo);
    context.reset();
    runTask(std::move(task));
    EXPECT_FALSE(lastFeedback());
}

// The same report through a CUPS server of the test's own: the chosen queue
// receives the PDF.
class EpiEntregasReportCupsTest : public EpiEntregasReportFlowTest {
protected:
    static void SetUpTestSuite() {
        s_cupsd = new PrivateCupsd;
        if (!s_cupsd->start()) {
            s_skip = s_cupsd->reason();
        }
    }
    static void TearDownTestSuite() {
        delete s_cupsd;
        s_cupsd = nullptr;
    }
    void SetUp() override {
        if (!s_skip.isEmpty()) {
            GTEST_SKIP() << s_skip.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(EpiEntregasReportFlowTest::SetUp());
    }
    void installPrinters() override {
        AppScope::root().overrideInstance<PdfPrinter>(std::make_shared<CupsPdfPrinter>(s_cupsd->server()));
        picker = &putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
        picker->answer = u"epi_a4"_s;
    }

    static PrivateCupsd *s_cupsd;
    static QString s_skip;
};

PrivateCupsd *EpiEntregasReportCupsTest::s_cupsd = nullptr;
QString EpiEntregasReportCupsTest::s_skip;

TEST_F(EpiEntregasReportCupsTest, TheChosenQueueReceivesTheReport) {
    RawQueueListener device;
    ASSERT_TRUE(s_cupsd->addRawQueue(u"epi_a4"_s, device.port())) << s_cupsd->reason();
    runTask(imprimirRelatorioEpi(context.get(), listadas(), kPeriodo), std::chrono::seconds(30));
    EXPECT_FALSE(lastFeedback()) << lastFeedback()->message.toStdString();
    ASSERT_EQ(picker->shown.size(), 1);
    const QByteArray arrived = device.waitForBytes(1000);
    EXPECT_TRUE(arrived.startsWith("%PDF-")) << s_cupsd->errorLog().toStdString();
    if (PdfTools::available(u"pdftotext"_s)) {
        EXPECT_TRUE(pdfText(arrived).contains(u"RELATÓRIO DE ENTREGA DE EPI"_s));
    }
}

}  // namespace epi_flow_test
}  // namespace

// One issued document against the fake fiscal service: what it shows and
// offers by status, the correction letter and the cancellation (with and
// without a reply), and the DANFE and XML saved where the user chooses only
// when they are what they claim to be.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "scripted_path_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"
#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/link_opener.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace fiscal_documento_detail_screen_test {

using Texts = FiscalDocumentosTexts;

// The path ends in the id that open() gives the screen; both must change together.
const QString kDoc = u"/api/fiscal/ms/documentos/7"_s;

// Opens nothing: keeps the addresses it was asked to open.
class OpenedAddresses final : public LinkOpener {
public:
    // The answer is true, so the caller takes the address as opened and goes on as it would after
    // a success.
    bool abrirUrl(const QUrl &url) override {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Leaving motivo out gives a document without the x_motivo key, while an empty text gives one with
// the key and nothing in it. The screen treats these two differently.
QJsonObject documento(const QString &status, const QJsonValue &motivo = QJsonValue::Undefined) {
    QJsonObject doc{{"status", status},
                    {"chave_acesso", "35260112345678000195550010000000071000000070"},
                    {"protocolo_sefaz", "135260000000007"},
                    {"external_pedido_id", "90"}};
    if (!motivo.isUndefined()) {
        doc.insert("x_motivo", motivo);
    }
    return doc;
}

QByteArray smallPdf() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the buffer is read. The PDF
        // is completed when they finish, so reading data() earlier would give a truncated file.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 200), u"DANFE 7"_s);
    }
    return buffer.data();
}

QByteArray fixture(const QString &name) {
    QFile file(testSourceDir() + u"/tests/fixtures/fiscal/"_s + name);
    // An ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // failure is recorded and an empty array is returned.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Sets up the service's replies, a scripted save dialog and a recording link opener before the
// screen exists. A test changes the replies it needs, calls open(), and then acts through the
// buttons or the screen's own tasks.
class FiscalDocumentoDetailScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp() only leaves that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // A request for which no reply was set is answered with 404 and an empty object.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        // The default is an authorised document with two events, the second a bare text instead of
        // an object. The screen must skip that one, so the tests expect a single event.
        serve(documento(u"autorizado"_s),
              QJsonArray{QJsonObject{{"tipo_evento", "autorizacao"}, {"c_stat", 100}, {"x_motivo", "Autorizado o uso"},
                                     {"created_at", "2026-01-15T10:00:00Z"}},
                         "lixo"});
        files = std::make_shared<ScriptedSavePicker>();
        // The registered object is the same one the test keeps, so what the application asks of it
        // can be read from files afterwards.
        AppScope::root().overrideInstance<ArquivoPlataforma>(files);
        opener = std::make_shared<OpenedAddresses>();
        AppScope::root().overrideInstance<LinkOpener>(opener);
    }

    void TearDown() override {
        // Dialogs still open are closed before the window goes, and the short pump lets the work
        // this leaves in the event queue run.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        window.reset();
        pumpEvents(20ms);
    }

    // Replaces the reply for document 7 from the next read on. Called after open(), it changes
    // what a reload finds and not what is already shown. Without eventos the list is empty, which
    // also drops the events set in SetUp().
    void serve(const QJsonObject &doc, const QJsonArray &eventos = {}) {
        service.on("GET", kDoc, FakeReply::json(QJsonObject{{"documento", doc}, {"eventos", eventos}}));
    }

    FiscalDocumentoDetailScreen *open() {
        auto *screen = new FiscalDocumentoDetailScreen(7);
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(900, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The first read has ended when the screen is returned, so tests can look at labels and
        // buttons at once. They use the pointer only while window is alive.
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        pumpEvents();
        return screen;
    }

    // Gives null both for a button that does not exist and for one that is hidden, so a single
    // check says whether the screen offers the action.
    static QPushButton *action(QWidget *screen, const QString &name) {
        auto *button = screen->findChild<QPushButton *>(name);
        return button && button->isVisibleTo(screen) ? button : nullptr;
    }

    // Types the text in the action dialog and presses the button.
    static void answer(const QString &title, const QString &text, const QString &button) {
        // Waits for the dialog, since the task that opens it may not have reached that point yet.
        // A failed ASSERT here leaves only this helper, not the calling test.
        QuarvDialogRoute *route = waitForRoute(title);
        ASSERT_TRUE(route);
        auto *field = route->findChild<QPlainTextEdit *>(u"fiscalTextoAcaoCampo"_s);
        ASSERT_TRUE(field);
        field->setFocus();
        QTest::keyClicks(field, text);
        clickThroughWindow(findButton(route, button));
    }

    // The user's Documents folder, inside the test's own home.
    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
    static QStringList documentsFiles() { return QDir(documents()).entryList(QDir::Files); }

    std::shared_ptr<ScriptedSavePicker> files;
    std::shared_ptr<OpenedAddresses> opener;
    // Null until open() is called. TearDown() destroys it while the picker and the opener above
    // still exist.
    std::unique_ptr<RoutedWindow> window;
};

TEST_F(FiscalDocumentoDetailScreenTest, AnAuthorisedDocumentShowsItsLinesEventsAndEveryAction) {
    FiscalDocumentoDetailScreen *screen = open();
    EXPECT_TRUE(findLabel(screen, u"Status: autorizado"_s));
    EXPECT_TRUE(findLabel(screen, u"Chave: 35260112345678000195550010000000071000000070"_s));
    EXPECT_TRUE(findLabel(screen, u"Protocolo: 135260000000007"_s));
    EXPECT_TRUE(findLabel(screen, u"Pedido: 90"_s));
    // This document has no x_motivo, so there must be no reason label at all, not even an empty
    // one.
    EXPECT_FALSE(screen->findChild<QLabel *>(u"fiscalDocumentoMotivo"_s));
    for (const char *name : {"fiscalDocumentoDanfe", "fiscalDocumentoXml", "fiscalDocumentoCancelar", "fiscalDocumentoCce"}) {
        EXPECT_TRUE(action(screen, QString::fromLatin1(name))) << name;
    }
    // One of the two events served remains, as the bare text is dropped.
    ASSERT_EQ(screen->eventos().size(), 1);
    EXPECT_TRUE(findLabel(screen, u"autorizacao · 100"_s));
    EXPECT_TRUE(findLabel(screen, u"Autorizado o uso\n2026-01-15T10:00:00Z"_s));
}

TEST_F(FiscalDocumentoDetailScreenTest, OtherStatusesOfferOnlyTheFilesAndShowTheirReason) {
    // The capital letter is deliberate input: the status is compared exactly, so "Autorizado" is
    // not "autorizado". It gets the neutral colour and neither the cancellation nor the
    // correction.
    serve(documento(u"Autorizado"_s, u""_s));
    FiscalDocumentoDetailScreen *screen = open();
    EXPECT_TRUE(action(screen, u"fiscalDocumentoDanfe"_s));
    EXPECT_FALSE(action(screen, u"fiscalDocumentoCancelar"_s));
    EXPECT_FALSE(action(screen, u"fiscalDocumentoCce"_s));
    // An empty reason still has its line, in contrast to a document without the key.
    EXPECT_TRUE(findLabel(screen, u"Motivo: "_s));
    EXPECT_TRUE(findLabel(screen, Texts::kNoEvents));
    EXPECT_EQ(fiscalStatusColor(fiscalStatusTone(u"Autorizado"_s)), fiscalStatusColor(FiscalStatusTone::neutral));
    EXPECT_NE(fiscalStatusColor(fiscalStatusTone(u"autorizado"_s)), fiscalStatusColor(FiscalStatusTone::neutral));

    // The same screen loads again and now gets a 404: the not-found text must appear although a
    // document was shown before.
    service.on("GET", kDoc, FakeReply::json(QJsonObject{{"error", "nao encontrado"}}, 404));
    runTask(screen->load());
    EXPECT_TRUE(findLabel(screen, Texts::kNotFound));
}

TEST_F(FiscalDocumentoDetailScreenTest, ACorrectionNeedsFifteenCharactersAndReloadsAfterItsReply) {
    service.on("POST", kDoc + u"/cce"_s,
               FakeReply::json(QJsonObject{{"ok", true}, {"resultado", QJsonObject{{"x_motivo", "Evento registrado"}}}}));
    FiscalDocumentoDetailScreen *screen = open();
    // Counted after the first load, so that the difference at the end is the reloads alone.
    const int reads = service.count("GET", kDoc);

    // The task waits for its dialog, so it is held here while answer() plays the user, and
    // runTask() then sees it through to the end.
    auto first = screen->cce();
    // Twenty characters are typed but only 14 remain without the blanks, one short of the fifteen.
    // The text is dropped, which shows that the trimming comes before the count.
    answer(Texts::kCceDialogTitle, u"   12345678901234   "_s, Texts::kCceSend);
    runTask(std::move(first));
    EXPECT_EQ(service.count("POST", kDoc + u"/cce"_s), 0);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "a short text is dropped without a message";

    auto second = screen->cce();
    answer(Texts::kCceDialogTitle, u"  Peso corrigido para 1200 kg  "_s, Texts::kCceSend);
    QuarvDialogRoute *result = waitForRoute(u"Evento registrado"_s);
    ASSERT_TRUE(result);
    EXPECT_TRUE(routeShows(result, u"CC-e"_s));
    // The text is sent without its outer blanks, under the key correcao.
    EXPECT_EQ(service.lastRequest("POST", kDoc + u"/cce"_s).json().toObject(),
              (QJsonObject{{"correcao", "Peso corrigido para 1200 kg"}}));
    clickThroughWindow(findButton(result, Texts::kOk));
    runTask(std::move(second));
    // Exactly one more read: the correction that was sent reloads the document, and the short one
    // dropped before it did not.
    EXPECT_EQ(service.count("GET", kDoc), reads + 1);
}

TEST_F(FiscalDocumentoDetailScreenTest, ACancellationWithoutReplySaysSoAndReadsTheDocumentAgain) {
    service.on("POST", kDoc + u"/cancelar"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    // The request still reaches the service and is recorded, as the check of its body shows, but
    // the screen gets no answer to it.
    service.dropAnswers("POST", kDoc + u"/cancelar"_s);
    FiscalDocumentoDetailScreen *screen = open();
    const int reads = service.count("GET", kDoc);
    // Set after open(), so the screen has shown the document as authorised and the next read finds
    // it cancelled. This plays a cancellation that took effect although its reply was lost.
    serve(documento(u"cancelado"_s));

    auto cancelling = screen->cancelar();
    answer(Texts::kCancelDialogTitle, u"Emitida com o cliente errado"_s, Texts::kCancelConfirm);
    QuarvDialogRoute *result = waitForRoute(Texts::kNoReply);
    ASSERT_TRUE(result);
    EXPECT_TRUE(routeShows(result, Texts::kFailed));
    // The fallback text must not be shown here: without a reply the screen has to say just that.
    EXPECT_FALSE(routeShows(result, Texts::kCancelFallback));
    EXPECT_EQ(service.lastRequest("POST", kDoc + u"/cancelar"_s).json().toObject(),
              (QJsonObject{{"justificativa", "Emitida com o cliente errado"}}));
    clickThroughWindow(findButton(result, Texts::kOk));
    runTask(std::move(cancelling));
    // The document is read again even though the request failed, because only the service knows
    // its real status. The new status then takes the cancel button away.
    EXPECT_EQ(service.count("GET", kDoc), reads + 1);
    EXPECT_TRUE(findLabel(screen, u"Status: cancelado"_s));
    EXPECT_FALSE(action(screen, u"fiscalDocumentoCancelar"_s));
}

TEST_F(FiscalDocumentoDetailScreenTest, TheDanfeAndTheXmlAreSavedInDocumentsUnderTheirNamesAndSaySo) {
    const QByteArray pdf = smallPdf();
    service.on("GET", kDoc + u"/danfe"_s, FakeReply::text(pdf, 200, "application/pdf"));
    service.on("GET", kDoc + u"/xml"_s, FakeReply::text(fixture(u"nfe_7.xml"_s), 200, "application/xml"));
    FiscalDocumentoDetailScreen *screen = open();
    // Checked before the first click, because from there on the test writes files.
    ASSERT_TRUE(documents().startsWith(QDir::homePath())) << "the test's own home, never the real one";

    // The save dialog opens in Documents offering the DANFE's name.
    clickThroughWindow(action(screen, u"fiscalDocumentoDanfe"_s));
    // An offer is recorded when the save dialog is asked for, so this waits for the download to
    // have got that far.
    ASSERT_TRUE(waitUntil([&] { return files->offers.size() == 1; }));
    EXPECT_EQ(files->lastOfferedFolder(), QDir(documents()).absolutePath());
    EXPECT_EQ(files->lastOfferedName(), u"danfe_7.pdf"_s);
    EXPECT_EQ(files->offers.last().extensions, QStringList{u"pdf"_s});
    const QString danfe = QDir(documents()).filePath(u"danfe_7.pdf"_s);
    // The message is found by its whole text, which holds the path with the platform's own
    // separators. The guarded pointer becomes null if the dialog is deleted.
    QPointer<QuarvDialogRoute> saved =
        waitForRoute(ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(danfe));
    ASSERT_TRUE(saved);
    // Byte for byte what the service sent.
    QFile written(danfe);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(written.readAll(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(pdf, QCryptographicHash::Sha256));
    written.close();
    // Without pdfinfo only this page count is left out; the test goes on with the comparison
    // already made.
    if (PdfTools::available(u"pdfinfo"_s)) {
        EXPECT_EQ(PdfTools::pageCount(danfe), 1);
    }
    // "Abrir pasta" opens the folder it went to.
    answerRoute(ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(danfe), ArquivoPlataforma::kAbrirPasta);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first(), QUrl::fromLocalFile(QDir(documents()).absolutePath()));

    // The XML after it: its own name, and the DANFE stays where it was saved.
    clickThroughWindow(action(screen, u"fiscalDocumentoXml"_s));
    // The offers add up over the test, so the second download is the second entry.
    ASSERT_TRUE(waitUntil([&] { return files->offers.size() == 2; }));
    EXPECT_EQ(files->lastOfferedName(), u"nfe_7.xml"_s);
    EXPECT_EQ(files->offers.last().extensions, QStringList{u"xml"_s});
    const QString xml = QDir(documents()).filePath(u"nfe_7.xml"_s);
    ASSERT_TRUE(waitForRoute(ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(xml)));
    answerRoute(ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(xml), ArquivoPlataforma::kFechar);
    EXPECT_EQ(opener->opened.size(), 1) << "closing the message opens nothing";
    // entryList() sorts by name, so the order here is fixed. The exact list also shows that no
    // temporary file was left behind.
    EXPECT_EQ(documentsFiles(), (QStringList{u"danfe_7.pdf"_s, u"nfe_7.xml"_s}));
    // Opened again after the second save, to show that saving the XML did not touch the DANFE.
    QFile kept(danfe);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), pdf);
    if (!PdfTools::available(u"xmllint"_s)) {
        // The skip comes last so that the checks above have already run; only the schema
        // validation depends on xmllint.
        GTEST_SKIP() << "xmllint is not installed";
    }
    QProcess lint;
    lint.start(u"xmllint"_s,
               {u"--noout"_s, u"--schema"_s, testSourceDir() + u"/tests/fixtures/fiscal/nfe_proc.xsd"_s, xml});
    ASSERT_TRUE(lint.waitForFinished(30000));
    // xmllint ends with 0 only when the saved file is well formed and valid against the schema;
    // otherwise its own messages go into the failure.
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(FiscalDocumentoDetailScreenTest, ASaveDialogCancelledWritesNothingAndSaysNothing) {
    service.on("GET", kDoc + u"/danfe"_s, FakeReply::text(smallPdf(), 200, "application/pdf"));
    FiscalDocumentoDetailScreen *screen = open();
    files->cancel = true;
    clickThroughWindow(action(screen, u"fiscalDocumentoDanfe"_s));
    // The dialog was offered even though it was then cancelled, so the download itself had
    // succeeded.
    ASSERT_TRUE(waitUntil([&] { return files->offers.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    // Being idle again is not enough: a message opened late would be missed, so the event loop
    // runs a little longer before the checks that nothing appeared.
    pumpEvents(50ms);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_FALSE(lastFeedback());
    EXPECT_TRUE(documentsFiles().isEmpty());
    EXPECT_TRUE(action(screen, u"fiscalDocumentoDanfe"_s)->isEnabled());
}

TEST_F(FiscalDocumentoDetailScreenTest, ErrorBodiesServedAsFilesAreRefusedAndWriteNothing) {
    // Both bodies come with status 200, so the status cannot reveal them. The screen has to notice
    // that HTML is no PDF and that a JSON error is no XML.
    service.on("GET", kDoc + u"/danfe"_s, FakeReply::text("<html><body>Erro 502</body></html>", 200, "text/html"));
    service.on("GET", kDoc + u"/xml"_s, FakeReply::json(QJsonObject{{"error", "xml_indisponivel"}}));
    FiscalDocumentoDetailScreen *screen = open();
    for (const char *name : {"fiscalDocumentoDanfe", "fiscalDocumentoXml"}) {
        clickThroughWindow(action(screen, QString::fromLatin1(name)));
        ASSERT_TRUE(waitForSnack(Texts::kUnavailable)) << name;
        // The buttons are disabled while a download runs, so the next click must wait for the
        // screen to be idle.
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
        ASSERT_TRUE(lastFeedback());
        EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    }
    // The refusal comes before the save dialog, so the user is not asked where to put a file that
    // will not be written.
    EXPECT_TRUE(files->offers.isEmpty());
    EXPECT_TRUE(documentsFiles().isEmpty());
}

TEST_F(FiscalDocumentoDetailScreenTest, ClosingDuringADownloadHandsNothingOn) {
    service.on("GET", kDoc + u"/danfe"_s, FakeReply::text(smallPdf(), 200, "application/pdf"));
    FiscalDocumentoDetailScreen *screen = open();
    // The reply is held before the click, so the download stays open for as long as the test
    // needs.
    service.hold(kDoc + u"/danfe"_s);
    clickThroughWindow(action(screen, u"fiscalDocumentoDanfe"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kDoc + u"/danfe"_s) == 1; }));
    EXPECT_TRUE(screen->isBusy());
    // One download blocks the other action too, not just its own button.
    EXPECT_FALSE(action(screen, u"fiscalDocumentoXml"_s)->isEnabled());
    // The window goes while the request is waiting, and the reply is released only afterwards. The
    // answer then finds no screen: it must neither crash nor open a save dialog. The screen
    // pointer is not used from here on.
    window.reset();
    service.release(kDoc + u"/danfe"_s);
    pumpEvents(100ms);
    EXPECT_TRUE(files->offers.isEmpty());
    EXPECT_TRUE(documentsFiles().isEmpty());
}

}  // namespace fiscal_documento_detail_screen_test

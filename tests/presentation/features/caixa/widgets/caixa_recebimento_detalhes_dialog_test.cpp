// The receivable details dialog against the fake service, in an offscreen window.
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/caixa/state/caixa_payment_rules.h"
#include "presentation/features/caixa/widgets/caixa_recebimento_detalhes_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/link_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The same constants register the replies and count the requests. The order number keeps its
// leading zeros in the address.
const QString kDetails = u"/api/caixa/recebimentos/9/detalhes"_s;
const QString kAttachments = u"/api/orders/000123/attachments"_s;
const QString kAttachmentContent = u"/api/orders/000123/attachments/content"_s;

// Records the address and reports success without starting a program, so a test can inspect the
// file that would have been opened.
class DetalhesLinkOpener final : public LinkOpener {
public:
    bool abrirUrl(const QUrl &url) override {
        urls.append(url);
        return true;
    }
    QList<QUrl> urls;
};

// Answers the file picker at once with what the test put in `chosen`, or with no file if it put
// nothing, and keeps the extensions the dialog asked for.
class DetalhesChosenFile final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList extensoes) override {
        offered = extensoes;
        // A copy: returning the member itself would move it out, and a
        // second pick would hand back an empty file.
        std::optional<ArquivoEscolhido> answer = chosen;
        co_return answer;
    }
    std::optional<ArquivoEscolhido> chosen;
    QStringList offered;
};

// Builds one entry of `partes`. Keys in `extra` go in last and replace a default of the same name.
// The `caixaId` matters beyond display: a part with 7 is reversed through
// /api/caixa/movements/7/estornar.
QJsonObject part(int number, const QString &method, double value, int caixaId, QJsonObject extra = {}) {
    QJsonObject p{{"parte", number}, {"method", method}, {"value", value}, {"caixaId", caixaId},
                  {"paidAt", "2025-03-09T10:00:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        p.insert(it.key(), it.value());
    }
    return p;
}

// Opens the details of payment 9 over a plain host window and works it with real clicks and
// typing. A test first serves the parts, then calls open(), which returns once the details are
// loaded, and then follows the dialogs that a button brings up. The write prompt, link opener and
// file picker are replaced by doubles shared between the scope and the fixture, so a test can
// script them and read what they recorded. Replies must be registered before the click that needs
// them.
class CaixaRecebimentoDetalhesDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "5");
        // Set before any dialog opens, as the dialog is given this same scope.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        AppScope::root().overrideInstance<LinkOpener>(opener);
        AppScope::root().overrideInstance<ArquivoPlataforma>(files);
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // Lets the events left by closing run while the members that onChanged writes to still
        // exist.
        pumpEvents();
    }

    // The three totals stay 100, 30 and 70 whatever parts are passed, so they need not match them:
    // the first test's parts add up to 40. Amounts should be checked on the parts, not on these
    // totals.
    void serveParts(QJsonArray parts) {
        service.on("GET", kDetails,
                   FakeReply::json(QJsonObject{{"paymentId", 9}, {"saleNumber", "000123"}, {"clientName", "Maria"},
                                               {"valorOriginal", 100}, {"valorRecebido", 30}, {"valorPendente", 70},
                                               {"partes", parts}}));
    }

    // Opens the dialog and waits for its details.
    QuarvDialogRoute *open(bool caixaAberto = true, bool canEstornar = true) {
        CaixaRecebimentoDetalhesArgs args;
        args.paymentId = 9;
        args.saleNumber = u"000123"_s;
        args.canEstornar = canEstornar;
        args.caixaAberto = caixaAberto;
        // Counts the dialog's reports of a change, which lets a test tell exactly one from none.
        args.onChanged = [this] { ++changed; };
        // Spawned, not awaited: the dialog's task lasts as long as the dialog, and waiting for it
        // here would keep open() from returning.
        spawn(showCaixaRecebimentoDetalhesDialog(&host, AppScope::root(), SalesLocalDataSource(), std::move(args)));
        QuarvDialogRoute *route = waitForRoute(u"Detalhes — Venda 000123"_s);
        EXPECT_TRUE(route);
        EXPECT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kDetails) >= 1; }));
        // Loaded once "Atualizar" can be pressed again.
        EXPECT_TRUE(waitUntil([&] {
            // A failed EXPECT does not stop the function, so the route may be null at this point.
            // The null is passed on, and callers have to assert it.
            QAbstractButton *refresh = route ? findButton(route, u"Atualizar"_s) : nullptr;
            return refresh && refresh->isEnabled();
        }));
        pumpEvents(30ms);
        return route;
    }

    // A hidden button counts as absent, so a null result means that the user cannot see such a
    // button, not that none was built.
    static QAbstractButton *buttonIn(QWidget *root, const QString &text) {
        QAbstractButton *found = findButton(root, text);
        return found && found->isVisible() ? found : nullptr;
    }

    QWidget host;
    std::shared_ptr<ScriptedWritePrompt> prompt = std::make_shared<ScriptedWritePrompt>(true);
    std::shared_ptr<DetalhesLinkOpener> opener = std::make_shared<DetalhesLinkOpener>();
    std::shared_ptr<DetalhesChosenFile> files = std::make_shared<DetalhesChosenFile>();
    int changed = 0;
};

}  // namespace

// The Abatimento part cannot be reversed, which leaves PIX alone, so the footer goes straight to
// the reason. The button's wording follows the count: "recebimento" for one reversible part,
// "parcela" when there is a choice.
TEST_F(CaixaRecebimentoDetalhesDialogTest, OneReversiblePartGoesStraightToTheReasonAndThenToTheService) {
    serveParts({part(1, u"PIX"_s, 30, 7), part(2, u"Abatimento"_s, 10, 8)});
    service.on("POST", u"/api/caixa/movements/7/estornar"_s, FakeReply::json(QJsonObject{{"status", "ok"}}));
    // Seeds a remembered confirmation for this same order, so that the last check can see the
    // reversal drop it.
    caixaConfirmedPayments(AppScope::root()).remember(u"AUTH1"_s, u"000123"_s);
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    QAbstractButton *footer = buttonIn(route, u"Estornar recebimento"_s);
    ASSERT_TRUE(footer);
    clickThroughWindow(footer);
    QuarvDialogRoute *reason = waitForRoute(u"Motivo do estorno"_s);
    ASSERT_TRUE(reason) << "no chooser for a single part";
    EXPECT_TRUE(routeShows(reason, u"Estornar PIX no valor de R$ 30,00?"_s) ||
                visibleText(reason).contains(u"Estornar PIX no valor de R$ 30,00?"_s));

    // A blank reason keeps the dialog and says why.
    clickThroughWindow(findButton(reason, u"Confirmar estorno"_s));
    pumpEvents(50ms);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(visibleText(reason).contains(u"Informe o motivo do estorno."_s));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/caixa/movements/7/estornar"_s), 0);

    auto *field = reason->findChild<QPlainTextEdit *>(u"estornoMotivo"_s);
    ASSERT_TRUE(field);
    clickThroughWindow(field);
    typeThroughWindow(reason, u"Cliente desistiu"_s);
    clickThroughWindow(findButton(reason, u"Confirmar estorno"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, u"/api/caixa/movements/7/estornar"_s) == 1; }));
    const QJsonObject sent =
        service.requestsTo(u"POST"_s, u"/api/caixa/movements/7/estornar"_s).first().json().toObject();
    // Searches the whole body for the typed reason, which leaves the name of its field open.
    EXPECT_TRUE(QJsonDocument(sent).toJson().contains("Cliente desistiu")) << QJsonDocument(sent).toJson().toStdString();
    // Confirm was pressed twice but the prompt was asked once, so the blank attempt never got that
    // far.
    EXPECT_EQ(prompt->asked, 1) << "the write gate asks its code";
    // The first request came from opening the dialog; the second is the reload that follows the
    // reversal.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kDetails) == 2; }));
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Estorno registrado com sucesso."_s);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(caixaConfirmedPayments(AppScope::root()).contains(u"AUTH1"_s))
        << "a scan of that order's code asks the service again";
}

// Of three parts, the closed session rules out the cash one. PIX and card remain, enough to need
// the chooser, and the card's `caixaId` 8 decides which movement is reversed.
TEST_F(CaixaRecebimentoDetalhesDialogTest, TwoReversiblePartsShowTheChooserAndACashPartNeedsTheSession) {
    serveParts({part(1, u"PIX"_s, 30, 7), part(2, u"Cartao"_s, 20, 8), part(3, u"Dinheiro"_s, 5, 9)});
    // The refusal is told in the body by a code, and the dialog has to turn that code into a
    // sentence for the user.
    service.on("POST", u"/api/caixa/movements/8/estornar"_s,
               FakeReply::json(QJsonObject{{"status", "erro"}, {"error", "ja_estornado"}}));
    // The argument closes the cash session only; the permission to reverse keeps its default of
    // true.
    QuarvDialogRoute *route = open(false);
    ASSERT_TRUE(route);
    // The cash part has no reversal while the session is closed; PIX and card do.
    EXPECT_EQ(findWidgetsWithText(route, u"Estornar este recebimento"_s).size(), 2);
    clickThroughWindow(buttonIn(route, u"Estornar parcela"_s));
    QuarvDialogRoute *chooser = waitForRoute(u"Escolha a parcela para estornar."_s);
    ASSERT_TRUE(chooser);
    QAbstractButton *card = findButton(chooser, u"Cartao · R$ 20,00"_s);
    // Accepts either a button or another widget that shows the text, so the test does not depend
    // on how the chooser builds its entries.
    QWidget *entry = card ? static_cast<QWidget *>(card) : findWidgetWithText(chooser, u"Cartao · R$ 20,00"_s);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(findWidgetWithText(chooser, u"Dinheiro · R$ 5,00"_s));
    clickThroughWindow(entry);
    QuarvDialogRoute *reason = waitForRoute(u"Motivo do estorno"_s);
    ASSERT_TRUE(reason);
    clickThroughWindow(reason->findChild<QPlainTextEdit *>(u"estornoMotivo"_s));
    typeThroughWindow(reason, u"duplicado"_s);
    clickThroughWindow(findButton(reason, u"Confirmar estorno"_s));
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Esta movimentação já foi estornada."_s);
    // A refused reversal changed nothing, so the caller is not told to refresh and the details
    // stay open.
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(route->isVisible());
}

// The upload must say which part it proves. Here a bank transfer is sent with `tipo` pix, while
// `parte` 2 and the method key keep the link to the part itself.
TEST_F(CaixaRecebimentoDetalhesDialogTest, AnUploadedProofIsAPixAttachmentTiedToItsPart) {
    if (!QFile::exists(u"/usr/bin/python3"_s)) {
        GTEST_SKIP() << "/usr/bin/python3 reads the multipart";
    }
    serveParts({part(2, u"Transferencia"_s, 30, 7, {{"methodKey", "transferencia_bancaria"}})});
    service.on("POST", kAttachments, FakeReply::json(QJsonObject{{"name", "x"}}, 201));
    // The name has no extension, so the application/pdf type expected below can only come from the
    // leading bytes.
    files->chosen = ArquivoEscolhido{u"x"_s, QByteArray("%PDF-1.4 proof")};
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    clickThroughWindow(buttonIn(route, u"Anexar comprovante"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kAttachments) == 1; }));
    EXPECT_EQ(files->offered, (QStringList{u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s}));
    const RecordedRequest upload = service.requestsTo(u"POST"_s, kAttachments).first();

    // Python's email module reads the form as a mail client would.
    QProcess python;
    // The request's content type is passed as an argument and put in front of the body, because it
    // holds the boundary; without it the parser could not split the form.
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s, u"import sys, email, json\n"
                           "raw = sys.stdin.buffer.read()\n"
                           "msg = email.message_from_bytes(b'Content-Type: ' + sys.argv[1].encode() + b'\\r\\n\\r\\n' + raw)\n"
                           "out = {}\n"
                           "for p in msg.get_payload():\n"
                           "    name = p.get_param('name', header='content-disposition')\n"
                           "    out[name] = {'type': p.get_content_type(), 'file': p.get_filename(),\n"
                           "                 'value': p.get_payload(decode=True).decode('latin-1')}\n"
                           "print(json.dumps(out))\n"_s,
                  QString::fromLatin1(upload.header("content-type"))});
    ASSERT_TRUE(python.waitForStarted());
    python.write(upload.body);
    // The script reads its input to the end, so it would wait until the timeout if the channel
    // stayed open.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(10000));
    const QJsonObject fields = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // Empty when the script failed or printed no JSON; its error output then explains why.
    ASSERT_FALSE(fields.isEmpty()) << python.readAllStandardError().toStdString();
    EXPECT_EQ(fields.value(u"tipo"_s).toObject().value(u"value"_s).toString(), u"pix"_s);
    EXPECT_EQ(fields.value(u"parte"_s).toObject().value(u"value"_s).toString(), u"2"_s);
    EXPECT_EQ(fields.value(u"metodo"_s).toObject().value(u"value"_s).toString(), u"transferencia_bancaria"_s);
    bool pdfFile = false;
    // Looks through all fields for the file, so the name of the form field that carries it is not
    // fixed here.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        pdfFile = pdfFile || (f.value(u"file"_s).toString() == u"x"_s && f.value(u"type"_s).toString() == u"application/pdf"_s);
    }
    EXPECT_TRUE(pdfFile) << QJsonDocument(fields).toJson().toStdString();
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Comprovante anexado."_s);
}

// Name and declared type contradict the content in both proofs. The first is called x.desktop and
// sent as plain binary but holds a PDF; the second is called a.pdf and sent as application/pdf but
// holds HTML.
TEST_F(CaixaRecebimentoDetalhesDialogTest, TheBytesNotTheNameDecideHowAProofOpens) {
    serveParts({part(1, u"PIX"_s, 30, 7, {{"comprovante", QJsonObject{{"name", "../../x.desktop"}}}}),
                part(2, u"PIX"_s, 10, 8, {{"comprovante", QJsonObject{{"name", "a.pdf"}}}})});
    service.on("GET", kAttachmentContent, [](const RecordedRequest &request) {
        // Fully decoded, so the name compares equal even if its slashes were percent-encoded in
        // the address.
        const bool pdf = request.query.queryItemValue(u"name"_s, QUrl::FullyDecoded) == u"../../x.desktop"_s;
        FakeReply reply = FakeReply::text(pdf ? QByteArray("%PDF-1.4\n% proof\n") : QByteArray("<html>oi</html>"), 200,
                                          pdf ? "application/octet-stream" : "application/pdf");
        return reply;
    });
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    const QList<QWidget *> views = findWidgetsWithText(route, u"Ver comprovante"_s);
    ASSERT_EQ(views.size(), 2);

    clickThroughWindow(views[0]);
    ASSERT_TRUE(waitUntil([&] { return opener->urls.size() == 1; }));
    const QString path = opener->urls.first().toLocalFile();
    const QFileInfo written(path);
    EXPECT_TRUE(written.isFile());
    // The local name is built from the order number and the detected kind. The served name must
    // leave no trace in it, as its "../../" would lead out of the temporary folder checked below.
    EXPECT_TRUE(written.fileName().startsWith(u"comprovante_000123_"_s)) << path.toStdString();
    EXPECT_TRUE(written.fileName().endsWith(u".pdf"_s));
    EXPECT_FALSE(written.fileName().contains(u"desktop"_s));
    EXPECT_TRUE(written.absoluteFilePath().startsWith(QDir(QDir::tempPath()).absolutePath()));
    // Both the group and the other read bits have to be off, since the shared temporary folder can
    // be listed by other users. The owner's bits are masked out and not compared.
    EXPECT_EQ(written.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));

    // Taken before the second click, so that the comparison at the end shows whether the HTML left
    // a file behind.
    const QStringList before = QDir(written.absolutePath()).entryList(QDir::Files);
    clickThroughWindow(views[1]);
    // Tests the optional before reading it, as no message may have been shown yet when the polling
    // starts.
    ASSERT_TRUE(waitUntil([] { return lastFeedback() && lastFeedback()->message == u"Nao foi possivel abrir o arquivo."_s; }));
    EXPECT_EQ(opener->urls.size(), 1) << "HTML bytes are never opened";
    EXPECT_EQ(QDir(written.absolutePath()).entryList(QDir::Files), before) << "nor written";
}

// An empty list takes away both forms of the reversal button, but the report button stays and
// answers with a message instead of an empty report.
TEST_F(CaixaRecebimentoDetalhesDialogTest, WithoutPartsThereIsNothingToReverseOrReport) {
    serveParts({});
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    EXPECT_TRUE(waitUntil([&] { return visibleText(route).contains(u"Nenhuma forma de pagamento registrada ainda."_s); }));
    EXPECT_FALSE(buttonIn(route, u"Estornar recebimento"_s));
    EXPECT_FALSE(buttonIn(route, u"Estornar parcela"_s));
    clickThroughWindow(buttonIn(route, u"Relatório do recebido"_s));
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Ainda não há recebimentos para este relatório."_s);
}

// A part the service sent with `valor` alone is shown, reported and summed at
// that amount, like a part sent with `value`.
TEST_F(CaixaRecebimentoDetalhesDialogTest, APartSentAsValorIsShownAndSummedInTheReport) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    // part() writes `value` in any case, so the key has to be taken out again; left in, its 0
    // would compete with the 30 in `valor`.
    QJsonObject permuta = part(2, u"Permuta"_s, 0, 8);
    permuta.remove(u"value"_s);
    permuta.insert(u"valor"_s, 30);
    serveParts({part(1, u"Dinheiro"_s, 20, 7), permuta});
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    EXPECT_TRUE(waitUntil([&] { return visibleText(route).contains(u"Pagamento 2 · Permuta"_s); }));
    EXPECT_TRUE(visibleText(route).contains(u"R$ 30,00"_s)) << visibleText(route).toStdString();

    clickThroughWindow(buttonIn(route, u"Relatório do recebido"_s));
    PdfPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Searches all widgets of the application, since the preview need not be a child of the
        // host or of the dialog. The last visible match is used.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *found = qobject_cast<PdfPreviewScreen *>(widget); found && found->isVisible()) {
                preview = found;
            }
        }
        return preview != nullptr;
    }));
    // The screen can be visible before its document is ready, so the bytes are waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !preview->currentPdf().isEmpty(); }, std::chrono::milliseconds(15000)));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = PdfTools::writeFile(dir.path(), u"recebido.pdf"_s, preview->currentPdf());
    // If the text cannot be extracted, the list holds no useful line and the checks below fail
    // with a message rather than on a missing value.
    const QStringList lines = PdfTools::lines(PdfTools::text(path).value_or(QString()));
    EXPECT_TRUE(lines.filter(u"Permuta"_s).value(0).contains(u"R$ 30,00"_s)) << lines.join(u'\n').toStdString();
    // 20 in cash and 30 in Permuta make 50. A report that ignored `valor` would stop at 20. The
    // total must also appear on exactly one line.
    EXPECT_EQ(lines.filter(u"Total neste relatorio: R$ 50,00"_s).size(), 1) << lines.join(u'\n').toStdString();
}

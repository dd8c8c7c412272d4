/*
 * Checks the dialog that shows a QR code, polls its session and saves the key sent from the
 * payee's phone. Replies are registered first; the dialog then creates a session, polls it at once
 * and again as the fake clock moves. A concluded poll leads to a save, which may open a question
 * over the dialog. The tests compare the number of polls and requests before and after moving the
 * clock, to show when the work stops. The shared poll counter also picks the next answer.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/pix_qr_capture_dialog.h"

#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kSessions = u"/api/sessao-clientes"_s;
// Ends in the token that the creation reply hands out, which is how polls and cancellation reach
// this session.
const QString kSession = u"/api/sessao-clientes/tok-1"_s;
const QString kAddPix = u"/api/usuarios-pagamento/40/pix"_s;
// The query part is there to be carried through the QR code as well.
const QString kUrl = u"http://127.0.0.1/pix/captura/tok-1?u=40"_s;
const QJsonObject kPayee{{"id", 40}, {"nome_completo", "RECICLA SUL"}};

class PixQrCaptureDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        // The expiry is counted from the fake clock, 240 seconds ahead, so the countdown starts at
        // 4:00 whatever the real time is.
        service.on(u"POST"_s, kSessions,
                   FakeReply::json(QJsonObject{{"token", "tok-1"}, {"url", kUrl},
                                               {"expira_em", clock.now().addSecs(240).toString(Qt::ISODate)}},
                                   201));
        service.on(u"POST"_s, kSession + u"/cancelar"_s, FakeReply::json(QJsonObject{{"ok", true}}));
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The polls answer in turn; the last answer repeats.
    void answerPolls(QList<QJsonObject> answers) {
        // The answers are captured by copy because the service calls this long after answerPolls
        // has returned.
        service.on(u"GET"_s, kSession, [this, answers](const RecordedRequest &) {
            // With three answers, the fourth poll has index 3, which is cut to 2 and repeats the
            // last one. The list needs at least one answer, since an empty one would give index
            // -1.
            const qsizetype i = std::min<qsizetype>(m_polls++, answers.size() - 1);
            return FakeReply::json(answers.at(i));
        });
    }

    static QJsonObject status(const QString &value, const QString &received = {}, const QString &type = {}) {
        return QJsonObject{{"status", value}, {"valor_recebido", received}, {"tipo_chave_pix", type}};
    }

    PixQrCaptureDialog *dialog() {
        PixQrCaptureDialog *found = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *d = route->findChild<PixQrCaptureDialog *>()) {
                    found = d;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Lets the timers of the fake clock run, one period at a time.
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = 500ms,
                 std::chrono::milliseconds pump = 15ms) {
        // Events run after every step, so that a reply is handled and a timer can start again
        // before the clock moves on. Two seconds take four steps of 500 ms, each pumped for 15 ms
        // of real time.
        for (auto done = 0ms; done < by; done += step) {
            clock.advance(step);
            pumpEvents(pump);
        }
    }

    QCoro::Task<std::optional<PixQrCaptureResult>> open(const QString &documento = {}) {
        // The payee is always 40, the id inside the save path above.
        return showPixQrCaptureDialog(&host, documento, SalesLocalDataSource(), 40);
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    // Comes after the clock it installs; members are destroyed in reverse order, so the clock
    // outlives it.
    ScopedClock installed{&clock};
    QWidget host;
    // The test framework builds a new fixture for each test, so the count starts at zero every
    // time.
    int m_polls = 0;
};

}  // namespace

TEST_F(PixQrCaptureDialogTest, ASessionCompletedOnTheThirdPollSavesTheKeyOnceAndPollingStops) {
    // Two different waiting states keep the polling going, and the state is recognised in capitals
    // or small letters. The received key and type carry spaces that must be gone by the time they
    // are saved.
    answerPolls({status(u"PENDENTE"_s), status(u"aguardando"_s),
                 status(u"concluida"_s, u" ana@exemplo.com "_s, u" EMAIL "_s)});
    service.on(u"POST"_s, kAddPix, FakeReply::json(QJsonObject{{"data", kPayee}, {"pix_id", 8}}, 201));
    auto task = open();
    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    // The first poll goes out without any move of the clock; the later ones need two seconds each.
    ASSERT_TRUE(waitUntil([&] { return m_polls == 1; }));
    EXPECT_EQ(d->countdownText(), u"4:00"_s);
    advance(2s);
    ASSERT_TRUE(waitUntil([&] { return m_polls == 2; }));
    advance(2s);
    QuarvDialogRoute *question = waitForRoute(PixQrCaptureTexts::kRecebidaTitle);
    ASSERT_TRUE(question);
    EXPECT_TRUE(visibleText(question).contains(u"Chave: ana@exemplo.com\nTipo: E-mail"_s));

    // While the operator answers, the concluded session is not polled or saved again.
    advance(10s);
    // Ten seconds would have brought five more polls. The save has already been sent while the
    // question is open, so the answer decides only about the main key.
    EXPECT_EQ(m_polls, 3);
    EXPECT_EQ(service.count(u"POST"_s, kAddPix), 1);
    click(findButton(question, PixQrCaptureTexts::kNaoApenas));

    const std::optional<PixQrCaptureResult> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->chave, u"ana@exemplo.com"_s);
    EXPECT_EQ(result->tipoChave, u"email"_s);
    EXPECT_TRUE(result->salvaNoCadastro);
    EXPECT_FALSE(result->definidaComoPrincipal);
    EXPECT_EQ(result->usuarioAtualizado, kPayee);
    EXPECT_EQ(service.lastRequest(u"POST"_s, kAddPix).json().toObject(),
              (QJsonObject{{"chave_pix", "ana@exemplo.com"}, {"tipo_chave_pix", "email"}}));
    // The closed dialog leaves no timer behind that would poll again.
    advance(4s);
    EXPECT_EQ(m_polls, 3);
    // A concluded session is over, so closing the dialog does not cancel it at the service.
    EXPECT_EQ(service.count(u"POST"_s, kSession + u"/cancelar"_s), 0);
}

TEST_F(PixQrCaptureDialogTest, TheQrShownDecodesToTheSessionsAddress) {
    // Decoding needs an outside program, so without it the test is skipped rather than failed.
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbarimg.isEmpty()) {
        GTEST_SKIP() << "zbarimg is not installed";
    }
    answerPolls({status(u"PENDENTE"_s)});
    auto task = open();
    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    // The code can only be drawn once the creation reply has brought the address.
    ASSERT_TRUE(waitUntil([&] { return !d->isLoading(); }));
    auto *qr = d->findChild<QLabel *>(u"pixQrCaptureCode"_s);
    ASSERT_TRUE(qr);
    ASSERT_TRUE(qr->isVisibleTo(d));
    const QImage image = qr->pixmap().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(findLabel(d, kUrl)) << "the link is shown as text too";

    // The decoder reads a file, so the picture goes through a temporary folder that is removed
    // when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"qr.png"_s);
    ASSERT_TRUE(image.save(file));
    QProcess decode;
    // The raw option prints the content without the symbol type in front; the trim below takes off
    // the line end.
    decode.start(zbarimg, {u"--raw"_s, u"-q"_s, file});
    ASSERT_TRUE(decode.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(decode.readAllStandardOutput()).trimmed(), kUrl);

    click(findButton(activeDialog(), PixQrCaptureTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    // Here the session is still open when the operator leaves, so the service is told once.
    EXPECT_EQ(service.count(u"POST"_s, kSession + u"/cancelar"_s), 1);
}

TEST_F(PixQrCaptureDialogTest, AnAlphanumericCnpjKeyIsSavedWithItsLettersAndMadeTheMainKey) {
    // No type comes with this key, so it is worked out from the text: fourteen characters with
    // letters, in the form of a CNPJ.
    answerPolls({status(u"CONCLUIDA"_s, u"12.ABC.345/01DE-35"_s)});
    service.on(u"POST"_s, kAddPix, FakeReply::json(QJsonObject{{"data", kPayee}, {"pix_id", 8}}, 201));
    const QJsonObject principal{{"id", 40}, {"nome_completo", "RECICLA SUL"}, {"pix_principal", "12ABC34501DE35"}};
    // The 8 in the path is the pix_id returned by the save, so this request can only follow it.
    service.on(u"PATCH"_s, u"/api/usuarios-pagamento/pix/8/principal"_s, FakeReply::json(QJsonObject{{"data", principal}}));
    auto task = open();
    QuarvDialogRoute *question = waitForRoute(PixQrCaptureTexts::kRecebidaTitle);
    ASSERT_TRUE(question);
    EXPECT_TRUE(visibleText(question).contains(u"Tipo: CNPJ"_s));
    click(findButton(question, PixQrCaptureTexts::kSimPadrao));

    const std::optional<PixQrCaptureResult> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    // The mask is removed but the letters stay; keeping digits alone would turn the key into
    // another one.
    EXPECT_EQ(result->chave, u"12ABC34501DE35"_s);
    EXPECT_EQ(result->tipoChave, u"cnpj"_s);
    EXPECT_TRUE(result->definidaComoPrincipal);
    // The payee comes from the later reply, which already names the main key, and not from the
    // reply to the save.
    EXPECT_EQ(result->usuarioAtualizado, principal);
    EXPECT_EQ(service.lastRequest(u"POST"_s, kAddPix).json().toObject().value(u"chave_pix"_s).toString(),
              u"12ABC34501DE35"_s);
}

TEST_F(PixQrCaptureDialogTest, ARandomKeyThatIsNoUuidIsRefusedAndNothingIsSaved) {
    answerPolls({status(u"CONCLUIDA"_s, u"abc"_s, u"aleatoria"_s)});
    // A save would succeed if it were sent, so the count of zero below shows that the dialog
    // itself refused the key.
    service.on(u"POST"_s, kAddPix, FakeReply::json(QJsonObject{{"data", kPayee}, {"pix_id", 8}}, 201));
    auto task = open();
    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return d->errorText() == PixFormTexts::kAleatoriaInvalida; }))
        << d->errorText().value_or(u"<none>"_s).toStdString();
    EXPECT_TRUE(findLabel(d, PixFormTexts::kAleatoriaInvalida));
    // Six seconds are three polling periods, enough to show that neither a poll nor a save
    // follows.
    advance(6s);
    EXPECT_EQ(service.count(u"POST"_s, kAddPix), 0);
    EXPECT_EQ(m_polls, 1) << "the session stops: the payee sends the key again on a new QR";
    QAbstractButton *again = findButton(activeDialog(), PixQrCaptureTexts::kGerarNovo);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isVisible());
    click(findButton(activeDialog(), PixQrCaptureTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(PixQrCaptureDialogTest, AnUntypedLandlineWithTheCountryCodeIsSavedAsAPhone) {
    // Twelve digits: country code 55, area code 11 and the eight digits of a landline. With no
    // type given, it has to be recognised as a phone and not as a document.
    answerPolls({status(u"CONCLUIDA"_s, u"551187654321"_s)});
    service.on(u"POST"_s, kAddPix, FakeReply::json(QJsonObject{{"data", kPayee}, {"pix_id", 8}}, 201));
    auto task = open();
    QuarvDialogRoute *question = waitForRoute(PixQrCaptureTexts::kRecebidaTitle);
    ASSERT_TRUE(question);
    EXPECT_TRUE(visibleText(question).contains(u"Tipo: Telefone"_s));
    click(findButton(question, PixQrCaptureTexts::kNaoApenas));
    const std::optional<PixQrCaptureResult> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->tipoChave, u"telefone"_s);
    // The service receives the phone as the directory writes it.
    EXPECT_EQ(service.lastRequest(u"POST"_s, kAddPix).json().toObject(),
              (QJsonObject{{"chave_pix", "+551187654321"}, {"tipo_chave_pix", "telefone"}}));
}

TEST_F(PixQrCaptureDialogTest, PollsNeverOverlap) {
    answerPolls({status(u"PENDENTE"_s)});
    // Held before opening, so that the first poll stays unanswered while the clock moves.
    service.hold(kSession);
    auto task = open();
    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSession) == 1; }));
    // Four periods pass during the wait; none of them may send a second request while the first is
    // open.
    advance(8s);
    EXPECT_EQ(service.heldCount(kSession), 1) << "a slow poll is not overtaken";
    service.release(kSession);
    ASSERT_TRUE(waitUntil([&] { return m_polls == 1; }));
    // Once the slow reply is in, the usual two seconds bring the next poll, so waiting has not
    // stopped the polling for good.
    advance(2s);
    ASSERT_TRUE(waitUntil([&] { return m_polls == 2; }));
    click(findButton(activeDialog(), PixQrCaptureTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(PixQrCaptureDialogTest, ADeclinedTransferRepeatsNothingUntilTheOperatorRetries) {
    answerPolls({status(u"CONCLUIDA"_s, u"(11) 98765-4321"_s)});
    // The service answers 409 with the record that holds the key, and the dialog builds its
    // transfer question from that id and name.
    service.on(u"POST"_s, kAddPix,
               FakeReply::json(QJsonObject{{"error", "chave_pix_vinculada"},
                                           {"usuario_vinculado", QJsonObject{{"id", 57}, {"nome_completo", "MARIA"}}}},
                               409));
    auto task = open(u"529.982.247-25"_s);
    QuarvDialogRoute *transfer = waitForRoute(u"Transferir chave PIX"_s);
    ASSERT_TRUE(transfer);
    EXPECT_TRUE(visibleText(transfer).contains(u"A chave está no cadastro 57 — MARIA. Transferir para este cadastro?"_s));
    click(findButton(transfer, u"Cancelar"_s));

    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return d->errorText() == PixQrCaptureTexts::kTransferenciaRecusada; }));
    // Six periods without a poll or a save: declining must not lead back to the same question on
    // its own.
    advance(12s);
    EXPECT_EQ(m_polls, 1);
    EXPECT_EQ(service.count(u"POST"_s, kAddPix), 1);
    EXPECT_TRUE(visibleRoutes().size() == 1) << "no transfer question opens by itself";
    EXPECT_EQ(service.lastRequest(u"POST"_s, kAddPix).json().toObject().value(u"tipo_chave_pix"_s).toString(),
              u"telefone"_s);

    QAbstractButton *retry = findButton(activeDialog(), PixQrCaptureTexts::kTentarNovamente);
    ASSERT_TRUE(retry);
    ASSERT_TRUE(retry->isVisible());
    // Retrying sends the save again, meets the same 409 and so asks again; the second request is
    // the operator's choice.
    click(retry);
    transfer = waitForRoute(u"Transferir chave PIX"_s);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(service.count(u"POST"_s, kAddPix), 2);
    click(findButton(transfer, u"Cancelar"_s));
    // The error is shown again only after the second refusal has been handled, so it is waited for
    // before closing.
    ASSERT_TRUE(waitUntil([&] { return d->errorText().has_value(); }));
    click(findButton(activeDialog(), PixQrCaptureTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(PixQrCaptureDialogTest, TheCountdownEndsTheSessionAndANewQrStartsAnother) {
    answerPolls({status(u"PENDENTE"_s)});
    auto task = open();
    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return m_polls == 1; }));
    // 240 less 181 leaves 59 seconds, shown as 0:59. Steps of one second and a short pump keep
    // this long stretch quick in real time.
    advance(181s, 1s, 2ms);
    EXPECT_EQ(d->countdownText(), u"0:59"_s);
    // One second past the expiry in total, so the session must have ended by itself.
    advance(60s, 1s, 2ms);
    ASSERT_EQ(d->errorText(), PixQrCaptureTexts::kExpirada);
    EXPECT_FALSE(d->isPolling());
    // The exact number of polls up to here does not matter, so it is noted and only compared for
    // change.
    const int polls = m_polls;
    advance(6s);
    EXPECT_EQ(m_polls, polls);

    QAbstractButton *renew = findButton(activeDialog(), PixQrCaptureTexts::kGerarNovo);
    ASSERT_TRUE(renew);
    click(renew);
    // Waits for the second session and for the end of loading, as the request is counted before
    // its reply has been handled.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kSessions) == 2 && !d->isLoading(); }));
    EXPECT_FALSE(d->errorText().has_value());
    click(findButton(activeDialog(), PixQrCaptureTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(PixQrCaptureDialogTest, CancellingWhileTheSessionIsCreatedTellsTheServiceNothing) {
    // Keeps the creation unanswered, so the dialog has no token yet when the operator cancels.
    service.hold(kSessions);
    auto task = open();
    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSessions) == 1; }));
    EXPECT_TRUE(d->isLoading());
    click(findButton(activeDialog(), PixQrCaptureTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    // The reply arrives only after the dialog has given its answer; the pumped events give it time
    // to start a poll if it were going to.
    service.release(kSessions);
    pumpEvents(50ms);
    EXPECT_EQ(service.count(u"POST"_s, kSession + u"/cancelar"_s), 0);
    EXPECT_EQ(service.count(u"GET"_s, kSession), 0) << "a session created after closing is never polled";
}

TEST_F(PixQrCaptureDialogTest, APayeeWhoCancelsOnThePhoneEndsThePolling) {
    // The second answer is a cancellation from the payee's side, which ends the session just as an
    // expiry does.
    answerPolls({status(u"PENDENTE"_s), status(u"cancelada"_s)});
    auto task = open();
    PixQrCaptureDialog *d = dialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return m_polls == 1; }));
    advance(2s);
    ASSERT_TRUE(waitUntil([&] { return d->errorText() == PixQrCaptureTexts::kCancelada; }));
    EXPECT_FALSE(d->isPolling());
    advance(6s);
    // Still two after three more periods: the poll that brought the cancellation was the last.
    EXPECT_EQ(m_polls, 2);
    EXPECT_TRUE(findButton(activeDialog(), PixQrCaptureTexts::kGerarNovo)->isVisible());
    click(findButton(activeDialog(), PixQrCaptureTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

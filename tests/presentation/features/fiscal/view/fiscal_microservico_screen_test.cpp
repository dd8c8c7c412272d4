// The fiscal micro-service console against the fake fiscal service: the
// health line, the numbering save, the A1 certificate upload (a real PFX made
// with openssl, its Base64 read back by Python and opened with the typed
// password; neither ever logged) and the queued mock emission followed on the
// program's clock.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/features/fiscal/view/fiscal_microservico_screen.h"
#include "presentation/widgets/arquivo_plataforma.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace fiscal_microservico_screen_test {

// Walks the console's actions from a click or a task to the request the fake service recorded and
// the last feedback shown. The file picker is replaced by one holding a prepared file, so no file
// dialog opens. Registering a path again replaces its reply, which lets one test see the same
// upload refused, failing and then accepted. The emission tests install a fake clock before open()
// and move it by hand, so the polling follows the test and not real time.
const QString kHealth = u"/api/fiscal/ms/health"_s;
const QString kCertificados = u"/api/fiscal/ms/certificados"_s;
const QString kNumeracao = u"/api/fiscal/ms/numeracao"_s;
const QString kRequisicoes = u"/api/fiscal/ms/requisicoes"_s;
const QString kSenha = u"Pfx#Segredo-4471"_s;

// Answers the certificate picker with the prepared file, the same file at
// every pick. It hands back a copy: QCoro's task stores a co_returned lvalue
// by moving from it, which would empty the prepared file after the first pick.
class ChosenPfx final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList extensoes) override {
        asked.append(extensoes);
        std::optional<ArquivoEscolhido> picked = chosen;
        co_return picked;
    }
    std::optional<ArquivoEscolhido> chosen;
    QList<QStringList> asked;
};

// Returns true only for a normal exit with code 0. A program that cannot be started also gives
// false, because waitForFinished() fails for it, and the certificate test uses this to find out
// whether its tools are installed. The wait is limited to 60 seconds.
bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return false;
    }
    if (output) {
        *output = process.readAllStandardOutput();
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class FiscalMicroservicoScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // Lists that a test does not script read as empty with success, so only the replies a test
        // is about need registering.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"items", QJsonArray{}}}); });
        service.on("GET", kHealth, FakeReply::json(QJsonObject{{"ok", true}, {"sefaz", false}, {"mock", true}, {"port", 5052}}));
        // Each test gets a new picker, put in place before the screen is built, with no file
        // chosen and no calls recorded.
        picker = std::make_shared<ChosenPfx>();
        AppScope::root().overrideInstance<ArquivoPlataforma>(picker);
    }

    void TearDown() override {
        window.reset();
        pumpEvents(20ms);
        // Done after the window is gone, so that no installed clock is carried into the next test.
        Clock::setCurrent(nullptr);
    }

    FiscalMicroservicoScreen *open() {
        auto *screen = new FiscalMicroservicoScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(900, 900);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        return screen;
    }

    // Connects before running start, so a signal sent during start itself is not missed.
    static void waitForAction(FiscalMicroservicoScreen *screen, const std::function<void()> &start) {
        bool finished = false;
        QObject::connect(screen, &FiscalMicroservicoScreen::actionFinished, screen, [&finished] { finished = true; });
        start();
        ASSERT_TRUE(waitUntil([&] { return finished; }));
        // The lambda refers to the local flag, so the connection is removed once the wait has
        // succeeded. A lambda cannot be named for a disconnect, hence the null slot, which matches
        // by receiver.
        QObject::disconnect(screen, &FiscalMicroservicoScreen::actionFinished, screen, nullptr);
    }

    // A PFX of a fresh self-signed certificate, protected by the password.
    QByteArray makePfx() {
        const QString key = folder.filePath(u"key.pem"_s);
        const QString cert = folder.filePath(u"cert.pem"_s);
        const QString pfx = folder.filePath(u"a1.pfx"_s);
        // The key is written without a passphrase, so the next command can read it unattended. The
        // certificate is valid for two days, which is enough because it is made anew on each run.
        EXPECT_TRUE(run(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                                       key, u"-out"_s, cert, u"-subj"_s, u"/CN=Ferro Velho Teste"_s, u"-days"_s,
                                       u"2"_s}));
        // Packs the certificate and its key into one file under the test password; the pass:
        // prefix tells openssl that the password follows literally.
        EXPECT_TRUE(run(u"openssl"_s, {u"pkcs12"_s, u"-export"_s, u"-in"_s, cert, u"-inkey"_s, key, u"-out"_s, pfx,
                                       u"-passout"_s, u"pass:"_s + kSenha}));
        QFile file(pfx);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // If a step above failed this may be empty, which the caller checks before going on.
        return file.readAll();
    }

    // Removes the key, the certificate and the decoded copies from disk when the fixture is
    // destroyed.
    QTemporaryDir folder;
    std::shared_ptr<ChosenPfx> picker;
    std::unique_ptr<RoutedWindow> window;
};

TEST_F(FiscalMicroservicoScreenTest, HealthLineAndNumberingFieldsAsTheServiceReadsThem) {
    service.on("GET", kNumeracao,
               FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"serie", 1}, {"ultimo_numero", 41}, {"ambiente", 2}}}}}));
    service.on("POST", kNumeracao, FakeReply::json(QJsonObject{{"ok", true}}));
    FiscalMicroservicoScreen *screen = open();
    // The health reply has no tpAmb field, so the 2 in this line does not come from that reply.
    EXPECT_EQ(screen->healthText(), u"ok=true sefaz=false mock=true tpAmb=2 port=5052"_s);
    EXPECT_TRUE(findLabel(screen, u"Serie 1 · ultimo 41 · amb 2"_s));

    // Text that is not a number falls back to series 1, while " 57 " is trimmed and sent as 57.
    screen->serieField()->setText(u"x"_s);
    screen->ultimoField()->setText(u" 57 "_s);
    // Counted before the click, so that exactly one new health read can be expected after the
    // save.
    const int reads = service.count("GET", kHealth);
    waitForAction(screen, [&] { clickThroughWindow(screen->saveNumeracaoButton()); });
    EXPECT_EQ(service.lastRequest("POST", kNumeracao).json().toObject(),
              (QJsonObject{{"serie", 1}, {"ultimo_numero", 57}, {"ambiente", 2}}));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kHealth) == reads + 1; }));

    // Replaces the good reply. A failed read must overwrite the old line and not leave the last
    // known state standing.
    service.on("GET", kHealth, FakeReply::json(QJsonObject{}, 500));
    runTask(screen->refresh());
    EXPECT_EQ(screen->healthText(), u"MS indisponivel"_s);
}

TEST_F(FiscalMicroservicoScreenTest, TheCertificateGoesAsBase64WithItsPasswordAndNeitherIsLogged) {
    // Both tools are needed to make and check the file, so a machine without them skips the test
    // and does not fail it.
    if (!run(u"openssl"_s, {u"version"_s}) || !run(u"python3"_s, {u"--version"_s})) {
        GTEST_SKIP() << "openssl or python3 is not installed";
    }
    const QByteArray pfx = makePfx();
    ASSERT_FALSE(pfx.isEmpty());
    // Both forms of the secret are registered before the first upload, since the later checks pass
    // in nothing but the line to be searched.
    registrarSenhaSecretaDeTeste(kSenha);
    registrarSenhaSecretaDeTeste(QString::fromLatin1(pfx.toBase64()));
    picker->chosen = ArquivoEscolhido{.nomeArquivo = u"a1.pfx"_s, .bytes = pfx, .caminho = {}};
    // The service answers with success but ok is false, so the failure has to be read from the
    // body and not from the status.
    service.on("POST", kCertificados, FakeReply::json(QJsonObject{{"ok", false}}));
    FiscalMicroservicoScreen *screen = open();

    // No password yet: nothing goes.
    runTask(screen->pickCertificado());
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Informe a senha do certificado."_s);
    EXPECT_EQ(service.count("POST", kCertificados), 0);
    // The picker was asked even though the password was still blank. value(0) gives an empty list
    // if it was not, so the check fails without reading out of range.
    EXPECT_EQ(picker->asked.value(0), (QStringList{u"pfx"_s, u"p12"_s}));

    scrollIntoView(screen->senhaField());
    clickThroughWindow(screen->senhaField());
    typeThroughWindow(screen->window(), kSenha);
    ASSERT_EQ(screen->senhaField()->text(), kSenha);
    runTask(screen->pickCertificado());
    ASSERT_EQ(service.count("POST", kCertificados), 1);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Falha: upload"_s);
    EXPECT_FALSE(carregaSenhaSecretaDeTeste(lastFeedback()->message));
    // The user can try again without retyping; the field is cleared only by a stored certificate,
    // at the end of this test.
    EXPECT_EQ(screen->senhaField()->text(), kSenha) << "a failed upload keeps the password";

    const QJsonObject body = service.lastRequest("POST", kCertificados).json().toObject();
    EXPECT_EQ(body.value("senha"_L1).toString(), kSenha);
    const QString b64 = folder.filePath(u"pfx.b64"_s);
    const QString decoded = folder.filePath(u"decoded.pfx"_s);
    {
        // The inner block closes the file, and so flushes it, before Python opens it.
        QFile out(b64);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(body.value("pfx_base64"_L1).toString().toLatin1());
    }
    // With validate=True the decoder rejects characters outside the Base64 alphabet, such as a
    // prefix or line breaks, which it would otherwise skip silently.
    ASSERT_TRUE(run(u"python3"_s, {u"-c"_s,
                                   u"import base64,sys; open(sys.argv[2],'wb').write(base64.b64decode(open(sys.argv[1]).read(), validate=True))"_s,
                                   b64, decoded}));
    EXPECT_TRUE(run(u"openssl"_s, {u"pkcs12"_s, u"-info"_s, u"-noout"_s, u"-in"_s, decoded, u"-passin"_s,
                                   u"pass:"_s + kSenha}));
    // The same command with another password has to fail, which shows that the success above
    // really depended on the password.
    EXPECT_FALSE(run(u"openssl"_s, {u"pkcs12"_s, u"-info"_s, u"-noout"_s, u"-in"_s, decoded, u"-passin"_s,
                                    u"pass:outra"_s}))
        << "the file opens with the typed password only";

    // A service failing with the request echoed back: the failure is logged,
    // with neither the password nor the file's Base64 in any line.
    QStringList logged;
    // Debug prints and log records are separate channels, so both are collected into one list.
    const int printSink = addDebugPrintSink([&logged](const QString &line) { logged.append(line); });
    const int logSink = Logger::addSink([&logged](const LogRecord &record) { logged.append(formatLogRecord(record)); });
    // The error text holds the whole request, password and Base64 included, so a log line that
    // copied the reply would carry both.
    service.on("POST", kCertificados, [](const RecordedRequest &request) {
        return FakeReply::json(QJsonObject{{"error", QString::fromUtf8(request.body)}}, 500);
    });
    runTask(screen->pickCertificado());
    // Both sinks write to a local list, so they are removed right after the upload, before an
    // ASSERT can leave the test.
    removeDebugPrintSink(printSink);
    Logger::removeSink(logSink);
    ASSERT_EQ(service.count("POST", kCertificados), 2);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Falha: upload"_s);
    EXPECT_EQ(screen->senhaField()->text(), kSenha);
    // Proves that the failure was logged at all. Without it the loop below would pass on an empty
    // list.
    EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(), [](const QString &line) {
        return line.contains(u"FiscalNfeDataSource.uploadCertificado: "_s);
    })) << logged.join(u'\n').toStdString();
    for (const QString &line : std::as_const(logged)) {
        EXPECT_FALSE(carregaSenhaSecretaDeTeste(line));
    }

    // Stored: the password is cleared and the lists read again.
    service.on("POST", kCertificados, FakeReply::json(QJsonObject{{"ok", true}}));
    runTask(screen->pickCertificado());
    EXPECT_TRUE(screen->senhaField()->text().isEmpty());
}

TEST_F(FiscalMicroservicoScreenTest, AQueuedEmissionIsPolledOnTheClockUntilItEnds) {
    // Declared before the scoped installer, so that it is destroyed after it.
    FakeClock clock;
    ScopedClock installed(&clock);
    service.on("POST", kRequisicoes,
               FakeReply::json(QJsonObject{{"requisicao", QJsonObject{{"id", 5}, {"status", "pendente"}}}}));
    int polls = 0;
    service.on("GET", kRequisicoes + u"/5"_s, [&polls](const RecordedRequest &) {
        // Polls 1 and 2 answer "processando" and poll 3 answers "erro", so a correct run makes
        // exactly three.
        ++polls;
        return FakeReply::json(QJsonObject{
            {"requisicao", QJsonObject{{"id", 5}, {"status", polls < 3 ? "processando" : "erro"}}}});
    });
    FiscalMicroservicoScreen *screen = open();
    // As in the numbering form, text that is not a number is sent as series 1.
    screen->serieField()->setText(u"x"_s);
    bool finished = false;
    QObject::connect(screen, &FiscalMicroservicoScreen::actionFinished, screen, [&finished] { finished = true; });
    clickThroughWindow(screen->enqueueButton());
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kRequisicoes) == 1; }));
    const QJsonObject sent = service.lastRequest("POST", kRequisicoes).json().toObject();
    EXPECT_EQ(sent.value("payload"_L1).toObject().value("serie"_L1), 1);
    // The button stays off while the emission is being followed, and is checked to be on again at
    // the end.
    EXPECT_FALSE(screen->enqueueButton()->isEnabled());
    // The clock moves on while the test waits: each poll comes 500 ms after the last answer.
    ASSERT_TRUE(waitUntil([&] {
        // Each try moves the clock by 100 ms, so one 500 ms pause takes five tries, and the event
        // loop can deliver the answers in between.
        clock.advance(100ms);
        return finished;
    }));
    // Enough time for ten more polls at 500 ms. The count staying at 3 shows that the final status
    // ended the polling.
    clock.advance(5000ms);
    pumpEvents();
    EXPECT_EQ(service.count("GET", kRequisicoes + u"/5"_s), 3);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Requisicao 5 → erro"_s);
    // The emission ended, but with the status "erro", so the message is an error and not a
    // success.
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_TRUE(screen->enqueueButton()->isEnabled());
}

TEST_F(FiscalMicroservicoScreenTest, AFailedEnqueuePollsNothingAndSaysSo) {
    FakeClock clock;
    ScopedClock installed(&clock);
    // Registered before the click, so the enqueue itself fails and no request id ever comes back.
    service.refuseNext("POST", kRequisicoes, 500);
    FiscalMicroservicoScreen *screen = open();
    waitForAction(screen, [&] { clickThroughWindow(screen->enqueueButton()); });
    // Ten seconds would be room for twenty polls if any had been started.
    clock.advance(10s);
    pumpEvents();
    int polled = 0;
    for (const RecordedRequest &request : service.requests()) {
        // With no id there is no exact path to count, so any request below the requests path is
        // taken as a poll.
        polled += request.path.startsWith(kRequisicoes + u"/"_s) ? 1 : 0;
    }
    EXPECT_EQ(polled, 0);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Falha ao enfileirar a requisição."_s);
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
}

}  // namespace fiscal_microservico_screen_test

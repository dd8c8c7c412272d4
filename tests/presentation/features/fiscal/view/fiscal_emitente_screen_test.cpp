// The issuer screen offscreen against the loopback fake service: the form
// filled from the issuer, a failed read that keeps the save off until a read
// is answered, the schema marker, and saves that pass or fail the typed code.
#include "async_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/features/fiscal/state/fiscal_emitente_form.h"
#include "presentation/features/fiscal/view/fiscal_emitente_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace fiscal_emitente_screen_test {

namespace Textos = fiscal_emitente_texts;
// Follows the issuer form from a scripted GET, through typing and a click, to the PUT body the
// fake service recorded. The GET handler returns the fixture's leitura at the moment of each
// request, so a test changes the answer by assigning that member before abrir() or before a retry.
// Saves ask a scripted prompt first, and its question count is compared with the number of PUTs.
// Reads and writes share one path, which matters wherever a test holds that path.
const QString kPath = u"/api/fiscal/emitente"_s;

class FiscalEmitenteScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        m_sink = addDebugPrintSink([this](const QString &line) { debugLines.append(line); });
        // Replaced before any test builds the screen. The fixture keeps the same shared object, so
        // a test can still change its answer or read its count later.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        service.on(u"GET"_s, kPath, [this](const RecordedRequest &) { return leitura; });
        // Echoes the sent body under the key the GET uses, so a save gets back what it sent as the
        // stored issuer.
        service.on(u"PUT"_s, kPath, [](const RecordedRequest &request) {
            return FakeReply::json(QJsonObject{{"emitente", request.json()}});
        });
    }
    void TearDown() override {
        // The screen is destroyed and its queued events run while the sink is still attached. The
        // sink is removed last because its lambda writes to debugLines, which ends with the
        // fixture.
        screen.reset();
        pumpEvents();
        removeDebugPrintSink(m_sink);
    }

    // A second call replaces the former screen, so each case of a loop starts on a fresh form.
    // Callers wrap it in ASSERT_NO_FATAL_FAILURE, since a failed ASSERT in here only leaves this
    // function and not the test.
    void abrir() {
        screen = std::make_unique<FiscalEmitenteScreen>();
        screen->resize(600, 900);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        pumpEvents();
    }
    // Finds a field by object name: campo("uf") looks for fiscalEmitente_uf. An unknown key gives
    // null, which the tests dereference without a check.
    QLineEdit *campo(const char *key) const {
        return screen->findChild<QLineEdit *>(u"fiscalEmitente_"_s + QString::fromLatin1(key));
    }
    QComboBox *combo(const char *name) const { return screen->findChild<QComboBox *>(QString::fromLatin1(name)); }
    QPushButton *salvar() const { return screen->findChild<QPushButton *>(u"fiscalEmitenteSave"_s); }
    QLabel *mensagem() const { return screen->findChild<QLabel *>(u"fiscalEmitenteMessage"_s); }
    // The button is scrolled into view first because the click is delivered through the window.
    // The wait also ends at once when the save was refused and nothing was sent, so callers must
    // check the PUT count themselves.
    void salvarEEsperar() {
        scrollIntoView(salvar());
        clickThroughWindow(salvar());
        ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }));
        pumpEvents();
    }

    // The regime code comes as the text "3" while the rate and the environment are numbers, and
    // there is no default series. The first test relies on both to check conversion and defaults.
    FakeReply leitura = FakeReply::json(QJsonObject{
        {"emitente", QJsonObject{{"cnpj", "12345678000199"}, {"razao_social", "Sucata Norte"}, {"crt", "3"},
                                 {"aliquota_interna_icms", 18}, {"ambiente_padrao", 2}}}});
    std::shared_ptr<ScriptedWritePrompt> prompt = std::make_shared<ScriptedWritePrompt>(true);
    std::unique_ptr<FiscalEmitenteScreen> screen;
    QStringList debugLines;

private:
    int m_sink = -1;
};

TEST_F(FiscalEmitenteScreenTest, FillsTheFormFromTheIssuerAndSavesItWhole) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_EQ(campo("cnpj")->text(), u"12345678000199"_s);
    EXPECT_EQ(campo("aliquota_interna_icms")->text(), u"18"_s);
    EXPECT_EQ(combo("fiscalEmitenteCrt")->currentText(), u"3 — Regime Normal"_s);
    EXPECT_EQ(combo("fiscalEmitenteAmbiente")->currentText(), u"2 — Homologacao"_s);
    ASSERT_TRUE(salvar()->isEnabled());

    // The decimal comma is what a user types; the body has to carry the number 17.5.
    campo("aliquota_interna_icms")->setText(u"17,5"_s);
    campo("uf")->setText(u" PA "_s);
    ASSERT_NO_FATAL_FAILURE(salvarEEsperar());
    const QJsonObject body = service.lastRequest(u"PUT"_s, kPath).json().toObject();
    EXPECT_EQ(body.value(u"aliquota_interna_icms"_s), 17.5);
    EXPECT_EQ(body.value(u"uf"_s), u"PA"_s);
    // Read as the text "3", sent back as the number 3.
    EXPECT_EQ(body.value(u"crt"_s), 3);
    // The reply had no series, so this 1 is the form's own default.
    EXPECT_EQ(body.value(u"serie_padrao"_s), 1);
    EXPECT_TRUE(debugLines.contains(u"[SaveSuccess] "_s + Textos::kSaved));
    EXPECT_FALSE(mensagem()->isVisible());
}

TEST_F(FiscalEmitenteScreenTest, AFailedReadKeepsTheSaveOffUntilARetryIsAnswered) {
    leitura = FakeReply::json(QJsonObject{{"error", "x"}}, 500);
    ASSERT_NO_FATAL_FAILURE(abrir());
    QLabel *falha = findLabel(screen.get(), Textos::kLoadFailed);
    ASSERT_TRUE(falha);
    EXPECT_TRUE(falha->isVisible());
    EXPECT_FALSE(salvar()->isEnabled());
    // Calls save() directly, past the disabled button, to show that the screen itself refuses and
    // not just the button.
    runTask(screen->save());
    EXPECT_EQ(service.count(u"PUT"_s, kPath), 0) << "blanks must never overwrite an issuer that was not read";

    leitura = FakeReply::json(QJsonObject{{"emitente", QJsonObject{{"crt", 2}, {"cnpj", "9"}}}});
    QAbstractButton *retry = findButton(screen.get(), Textos::kRetry);
    ASSERT_TRUE(retry);
    clickThroughWindow(retry);
    // Both conditions are needed: right after the click isLoading() may still be false, but the
    // save stays disabled until the retry is answered.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && salvar()->isEnabled(); }));
    EXPECT_EQ(campo("cnpj")->text(), u"9"_s);
    EXPECT_EQ(combo("fiscalEmitenteCrt")->currentText(), u"2 — Simples excesso sublimite"_s);
    // The same label is hidden, not deleted, so the pointer found before the retry can still be
    // asked.
    EXPECT_FALSE(falha->isVisible());
}

TEST_F(FiscalEmitenteScreenTest, NoIssuerYetAndAMissingSchemaAreAnswersWithAnEmptyForm) {
    struct Case {
        FakeReply reply;
        QString message;
    };
    // A null issuer and the 503 schema reply both leave the save enabled, unlike the 500 in the
    // test above. Only the second shows a message.
    const QList<Case> cases{{FakeReply::json(QJsonObject{{"emitente", QJsonValue()}}), QString()},
                            {FakeReply::json(QJsonObject{{"error", "schema"}}, 503), Textos::kSchemaPendente}};
    for (const Case &c : cases) {
        leitura = c.reply;
        ASSERT_NO_FATAL_FAILURE(abrir());
        EXPECT_TRUE(salvar()->isEnabled());
        EXPECT_EQ(campo("cnpj")->text(), QString());
        EXPECT_EQ(combo("fiscalEmitenteCrt")->currentText(), u"1 — Simples Nacional"_s);
        EXPECT_EQ(mensagem()->isVisible(), !c.message.isEmpty());
        EXPECT_EQ(mensagem()->text(), c.message);
    }
    // The empty form sends the blanks and the defaults.
    ASSERT_NO_FATAL_FAILURE(salvarEEsperar());
    const QJsonObject body = service.lastRequest(u"PUT"_s, kPath).json().toObject();
    EXPECT_EQ(body.value(u"cnpj"_s), u""_s);
    EXPECT_EQ(body.value(u"crt"_s), 1);
    EXPECT_EQ(body.value(u"ambiente_padrao"_s), 2);
    // The default QJsonValue is null, while a missing key reads as undefined and compares unequal.
    // This therefore also proves that the key was sent. A blank text field goes as an empty string
    // instead.
    EXPECT_EQ(body.value(u"aliquota_interna_icms"_s), QJsonValue());
}

TEST_F(FiscalEmitenteScreenTest, ADeclinedCodeShowsTheFailureAndKeepsWhatWasTyped) {
    prompt->answer = false;
    ASSERT_NO_FATAL_FAILURE(abrir());
    campo("razao_social")->setText(u"Sucata Norte Ltda"_s);
    campo("aliquota_interna_icms")->setText(u"17,5"_s);
    ASSERT_NO_FATAL_FAILURE(salvarEEsperar());
    // One question and no PUT: the code is asked for before anything is sent, and a refusal stops
    // there.
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(service.count(u"PUT"_s, kPath), 0);
    EXPECT_TRUE(mensagem()->isVisible());
    EXPECT_EQ(mensagem()->text(), Textos::kSaveFailed);
    EXPECT_EQ(campo("razao_social")->text(), u"Sucata Norte Ltda"_s);
    // The rate keeps the raw text with its comma; a failed save does not rewrite it as a parsed
    // number.
    EXPECT_EQ(campo("aliquota_interna_icms")->text(), u"17,5"_s);
    EXPECT_EQ(campo("cnpj")->text(), u"12345678000199"_s);
    EXPECT_TRUE(salvar()->isEnabled());
}

// A rate typed as "18%" or "-5" says so beside the form and sends nothing,
// not even the question; blank, it is saved as no rate.
TEST_F(FiscalEmitenteScreenTest, AMistypedRateIsRefusedAndABlankOneIsSavedAsNull) {
    leitura = FakeReply::json(QJsonObject{{"emitente", QJsonObject{{"cnpj", "1"}, {"aliquota_interna_icms", 18.5}}}});
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_EQ(campo("aliquota_interna_icms")->text(), u"18,5"_s);
    // Each text fails differently: a percent sign, a negative number, a well-formed number that is
    // too large, and an exponent form that would otherwise read as 1000.
    for (const QString &typed : {u"18%"_s, u"-5"_s, u"150"_s, u"1e3"_s}) {
        QLineEdit *rate = campo("aliquota_interna_icms");
        scrollIntoView(rate);
        rate->setFocus();
        // Selecting everything makes the typing replace the old text; without it "-5" would be
        // added to the "18%" left by the previous round.
        rate->selectAll();
        typeThroughWindow(screen.get(), typed);
        // The field itself accepts these characters, so the refusal checked below comes from the
        // save and not from the input.
        ASSERT_EQ(rate->text(), typed);
        ASSERT_NO_FATAL_FAILURE(salvarEEsperar());
        EXPECT_TRUE(mensagem()->isVisible()) << typed.toStdString();
        EXPECT_EQ(mensagem()->text(), u"Aliquota interna ICMS (referencia): Valor inválido."_s);
    }
    // Four refused saves and still no question: the rate is checked before the prompt.
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_EQ(service.count(u"PUT"_s, kPath), 0);

    campo("aliquota_interna_icms")->clear();
    ASSERT_NO_FATAL_FAILURE(salvarEEsperar());
    ASSERT_EQ(service.count(u"PUT"_s, kPath), 1);
    const QJsonObject body = service.lastRequest(u"PUT"_s, kPath).json().toObject();
    // A missing key and a null one are different things here, so the presence of the key is
    // checked as well as its value.
    EXPECT_TRUE(body.contains(u"aliquota_interna_icms"_s));
    EXPECT_TRUE(body.value(u"aliquota_interna_icms"_s).isNull());
}

TEST_F(FiscalEmitenteScreenTest, ASecondClickWhileSavingSendsOnce) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    // Held only after abrir(), because the first read uses the same path and would never end
    // otherwise.
    service.hold(kPath);
    scrollIntoView(salvar());
    clickThroughWindow(salvar());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPath) == 1; }));
    EXPECT_FALSE(salvar()->isEnabled());
    // A second save while the first PUT is still held. If it got through, the count at the end
    // would be 2.
    runTask(screen->save());
    service.release(kPath);
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }));
    EXPECT_EQ(service.count(u"PUT"_s, kPath), 1);
}

TEST_F(FiscalEmitenteScreenTest, ClosingWhileReadingChangesNothing) {
    service.hold(kPath);
    // Built by hand because abrir() waits for the read to end, which the hold prevents.
    screen = std::make_unique<FiscalEmitenteScreen>();
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPath) == 1; }));
    // The screen dies with its read under way, and the release then delivers an answer that has no
    // screen left. Getting past pumpEvents() without a crash is the whole check.
    screen.reset();
    service.release(kPath);
    pumpEvents();
    SUCCEED();
}

}  // namespace fiscal_emitente_screen_test

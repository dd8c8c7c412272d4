/*
 * Checks the PIX key form at two levels. Some tests build PixFormDialog alone and call validar()
 * directly; the others open it through showPixFormDialog over a host window and collect the answer
 * from the returned task. Replies of the fake service are registered before the form opens,
 * because a form given a payee id reads that payee on opening. An opened form is found among the
 * visible routes, acted on by clicks or typing, and ended by a button before runTask takes its
 * result. An empty result stands for a cancelled form.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/pix_qr_capture_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Both documents are held masked, since that is how the form shows and answers them:
// 11222333000181 on the registration comes back as 11.222.333/0001-81.
const QString kCpfDoc = u"529.982.247-25"_s;
const QString kCnpjDoc = u"11.222.333/0001-81"_s;
// The number at the end must match the id passed to args(), or the form asks for a path with no
// registered reply.
const QString kPayeePath = u"/api/usuarios-pagamento/40"_s;
const QString kUuid = u"123e4567-e89b-12d3-a456-426614174000"_s;

// The key list is any JSON value rather than an array, so that a test can put a plain string where
// the list belongs.
QJsonObject payeeWithKeys(const QJsonValue &pix) {
    return QJsonObject{{"data", QJsonObject{{"id", 40}, {"nome_completo", "ANA PAULA"}, {"pix", pix}}}};
}

// Both texts go in untouched, which lets a test store stray spaces and capitals and see how the
// form compares them.
QJsonObject key(const QString &chave, const QString &tipo) {
    return QJsonObject{{"chave_pix", chave}, {"tipo_chave_pix", tipo}};
}

// Gives each test a saved session and a visible window for the dialogs to open over. The host
// belongs to the fixture, so it outlives the task and form of the test body.
class PixFormDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up only leaves that function; the macro makes this one
        // stop too, instead of going on with a half-built service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The phone given by default fills the phone field, so a test that wants an empty field passes
    // an empty phone. Without an id there is no stored payee to read.
    static PixFormDialog::Args args(const QString &documento, std::optional<qint64> id = std::nullopt,
                                    const QString &telefone = u"11987654321"_s) {
        return {.documentoCadastro = documento, .telefoneCadastro = telefone, .usuarioPagamentoId = id};
    }

    // The caller keeps the task while it works with the form, and hands it to runTask once a click
    // has closed it.
    QCoro::Task<std::optional<QJsonObject>> open(PixFormDialog::Args a) { return showPixFormDialog(&host, std::move(a)); }

    // Searches the visible routes until one holds the form, because the form may appear only after
    // some events have run. Gives null when the wait ends without one, so callers assert the
    // pointer before using it.
    static PixFormDialog *form() {
        PixFormDialog *found = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *d = route->findChild<PixFormDialog *>()) {
                    found = d;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Keeps the order of the combo box, so comparing whole lists also checks the order in which
    // the types are offered.
    static QStringList listed(PixFormDialog *d) {
        QStringList out;
        for (int i = 0; i < d->typeList()->count(); ++i) {
            out << d->typeList()->itemText(i);
        }
        return out;
    }

    // The form, once it has read the payee.
    PixFormDialog *loadedForm() {
        PixFormDialog *d = form();
        if (d) {
            // Not loading is also true before the request goes out, so the count is checked as
            // well. It must be exactly one: the payee is read once per form. The extra round of
            // events lets work queued after the read finish before the test looks at the field.
            waitUntil([&] { return service.count(u"GET"_s, kPayeePath) == 1 && !d->isLoading(); });
            pumpEvents();
        }
        return d;
    }

    QWidget host;
};

}  // namespace

// Each row pairs a document with the types on offer, the type the form starts on and the key it
// suggests. The document decides which of CPF and CNPJ is listed, and neither is when it fits
// none.
TEST_F(PixFormDialogTest, OffersOnlyTheTypesThatFitTheRegisteredDocument) {
    struct Case {
        const char *name;
        QString documento;
        bool editando;
        QStringList listed;
        QString tipo;
        QString chave;
    };
    // The text 123 has too few digits for either document, so the form starts on the phone,
    // although e-mail comes first in the list. The bare 11222333000181 is recognised as a CNPJ and
    // suggested with its mask.
    const QList<Case> cases{
        {"no document", u"123"_s, false, {u"E-mail"_s, u"Telefone"_s, u"Chave aleatória"_s}, u"telefone"_s,
         u"(11) 98765-4321"_s},
        {"a CPF", kCpfDoc, false, {u"CPF"_s, u"E-mail"_s, u"Telefone"_s, u"Chave aleatória"_s}, u"cpf"_s, kCpfDoc},
        {"a CNPJ", u"11222333000181"_s, false, {u"CNPJ"_s, u"E-mail"_s, u"Telefone"_s, u"Chave aleatória"_s},
         u"cnpj"_s, kCnpjDoc},
        {"a CNPJ, editing", kCnpjDoc, true, {u"CNPJ"_s, u"E-mail"_s, u"Telefone"_s, u"Chave aleatória"_s}, u"cnpj"_s,
         kCnpjDoc},
        {"a CPF, editing", kCpfDoc, true, {u"CPF"_s, u"E-mail"_s, u"Telefone"_s, u"Chave aleatória"_s}, u"cpf"_s,
         kCpfDoc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PixFormDialog::Args a = args(c.documento);
        // Only the editing flag changes here; no current key is given, so the suggested key still
        // comes from the document.
        a.editando = c.editando;
        auto task = open(a);
        PixFormDialog *d = form();
        ASSERT_TRUE(d);
        // The suggestion can arrive after the form is visible, so the text is waited for rather
        // than read at once.
        ASSERT_TRUE(waitUntil([&] { return d->keyField()->text() == c.chave; })) << d->keyField()->text().toStdString();
        EXPECT_EQ(listed(d), c.listed);
        EXPECT_EQ(d->tipoSelecionado(), c.tipo);
        // A document key has to equal the registered document, so its field is locked; only the
        // row that starts on the phone leaves it open for typing.
        EXPECT_EQ(d->keyField()->isReadOnly(), c.tipo != u"telefone"_s);
        EXPECT_EQ(d->primaryButton()->text(), c.editando ? PixFormTexts::kSalvar : PixFormTexts::kAdicionar);
        EXPECT_TRUE(d->primaryButton()->isVisible() && d->cancelButton()->isVisible()) << "in the action row";
        // The form is cancelled and its task finished in each pass, so that form() in the next one
        // cannot pick up the previous dialog.
        click(d->cancelButton());
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

TEST_F(PixFormDialogTest, TheHelperLineFollowsTheTypeAndTheRegistration) {
    // Built without a route or a service reply: the helper line and the field follow
    // selecionarTipo directly, with no waiting.
    PixFormDialog d(args(u""_s));
    EXPECT_EQ(d.helperText(), PixFormTexts::kAjudaTelefone);
    d.selecionarTipo(u"email"_s);
    EXPECT_EQ(d.helperText(), u"Cadastro sem CPF/CNPJ. Chaves por CPF/CNPJ indisponiveis."_s);
    EXPECT_TRUE(d.keyField()->text().isEmpty()) << "an e-mail key starts empty";

    // The registration holds bare digits, yet the helper line quotes the document with its mask.
    PixFormDialog cpf(args(u"52998224725"_s));
    EXPECT_EQ(cpf.helperText(),
              u"CPF/CNPJ: a chave e a mesma do documento do cadastro (nao e permitido informar outro): 529.982.247-25"_s);
    cpf.selecionarTipo(u"aleatoria"_s);
    EXPECT_EQ(cpf.helperText(), u"Documento do cadastro: 529.982.247-25"_s);
    cpf.selecionarTipo(u"telefone"_s);
    EXPECT_EQ(cpf.keyField()->text(), u"(11) 98765-4321"_s) << "filled from the registered phone";
    // Choosing a type refills the field, so the phone put there a moment ago gives way to the
    // document again.
    cpf.selecionarTipo(u"cpf"_s);
    EXPECT_EQ(cpf.keyField()->text(), kCpfDoc);
}

TEST_F(PixFormDialogTest, ValidatesEachTypesForm) {
    // A row has either an error or an answered key: where the error is empty, validar() must pass
    // and answer the key in the last column.
    struct Case {
        QString documento;
        QString tipo;
        QString typed;  // set into the field (through its mask); empty: left as filled
        std::optional<QString> error;
        QString chave;  // the answered key when it passes
    };
    // In the CPF rows, 529.982.247 has nine digits and fails on length, while 111.444.777-35 is
    // complete but is not the registered one. A single space is not empty, so it replaces the
    // suggestion and counts as no key. For the CNPJ, ending in 82 instead of 81 breaks the check
    // digits and is reported as invalid, not as different. The phone 987654321 lacks its area
    // code.
    const QList<Case> cases{
        {kCpfDoc, u"cpf"_s, {}, std::nullopt, kCpfDoc},
        {kCpfDoc, u"cpf"_s, u"111.444.777-35"_s, PixFormTexts::kCpfDiferente, {}},
        {kCpfDoc, u"cpf"_s, u"529.982.247"_s, PixFormTexts::kCpfDigitos, {}},
        {kCpfDoc, u"cpf"_s, u" "_s, PixFormTexts::kInformeChave, {}},
        {kCnpjDoc, u"cnpj"_s, {}, std::nullopt, kCnpjDoc},
        {kCnpjDoc, u"cnpj"_s, u"11.222.333/0001-82"_s, PixFormTexts::kCnpjInvalido, {}},
        {kCnpjDoc, u"cnpj"_s, u"12ABC34501DE35"_s, PixFormTexts::kCnpjDiferente, {}},
        {u"12.ABC.345/01DE-35"_s, u"cnpj"_s, {}, std::nullopt, u"12.ABC.345/01DE-35"_s},
        {kCpfDoc, u"telefone"_s, u"11987654321"_s, std::nullopt, u"(11) 98765-4321"_s},
        {kCpfDoc, u"telefone"_s, u"1133334444"_s, std::nullopt, u"(11) 3333-4444"_s},
        {kCpfDoc, u"telefone"_s, u"987654321"_s, PixFormTexts::kTelefoneInvalido, {}},
        {kCpfDoc, u"email"_s, u"ana@exemplo"_s, PixFormTexts::kEmailInvalido, {}},
        // A dot before the at sign is no domain.
        {kCpfDoc, u"email"_s, u"antonio.lima@"_s, PixFormTexts::kEmailInvalido, {}},
        {kCpfDoc, u"email"_s, u"  ana@exemplo.com "_s, std::nullopt, u"ana@exemplo.com"_s},
        {kCpfDoc, u"aleatoria"_s, u"Chave aleatória"_s, PixFormTexts::kAleatoriaInvalida, {}},
        {kCpfDoc, u"aleatoria"_s, u"aleatoria"_s, PixFormTexts::kAleatoriaInvalida, {}},
        {kCpfDoc, u"aleatoria"_s, kUuid, std::nullopt, kUuid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.tipo + u" "_s + c.typed).toStdString());
        // The registered phone is left empty so that the phone rows are judged only by the text
        // they set.
        PixFormDialog d(args(c.documento, std::nullopt, {}));
        d.selecionarTipo(c.tipo);
        ASSERT_EQ(d.tipoSelecionado(), c.tipo);
        // The text goes in after the type is chosen, because choosing a type would overwrite it
        // with that type's suggestion.
        if (!c.typed.isEmpty()) {
            d.keyField()->setText(c.typed);
        }
        const std::optional<QJsonObject> result = d.validar();
        // Compared in both branches: a key that passes must leave no error text behind.
        EXPECT_EQ(d.errorText(), c.error);
        if (c.error) {
            EXPECT_FALSE(result);
            // The message must also stand in a label of the form, not only in errorText().
            EXPECT_TRUE(findLabel(&d, *c.error));
        } else {
            ASSERT_TRUE(result);
            // The answer carries the normalised key, not the typed text: 1133334444 becomes (11)
            // 3333-4444, and an e-mail loses the spaces around it.
            EXPECT_EQ(*result, (QJsonObject{{"chave_pix", c.chave}, {"tipo_chave_pix", c.tipo}}));
        }
    }
}

TEST_F(PixFormDialogTest, TypingClearsTheErrorAndTheFormStaysOpen) {
    auto task = open(args(u""_s, std::nullopt, u""_s));
    PixFormDialog *d = form();
    ASSERT_TRUE(d);
    // A QPointer turns null when its object is deleted, so the route can be asked about even if
    // the click had closed it.
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(d);
    click(d->primaryButton());
    EXPECT_EQ(d->errorText(), PixFormTexts::kInformeChave);
    EXPECT_TRUE(stillOpen(route));
    // The error goes at the first typing, not at the next confirmation. Seven digits already get
    // as much of the mask as they fill.
    typeText(d->keyField(), u"1198765"_s);
    EXPECT_EQ(d->errorText(), std::nullopt);
    EXPECT_EQ(d->keyField()->text(), u"(11) 98765"_s);
    // Fifteen digits have now been typed in all; the mask keeps the first eleven and drops the
    // last four nines.
    typeText(d->keyField(), u"43219999"_s);
    EXPECT_EQ(d->keyField()->text(), u"(11) 98765-4321"_s) << "no more than 11 digits";
    click(d->primaryButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QJsonObject{{"chave_pix", "(11) 98765-4321"}, {"tipo_chave_pix", "telefone"}}));
}

TEST_F(PixFormDialogTest, APayeesOwnKeysAreRefusedWhateverTheirWriting) {
    // The bare 3 is no key record and one record has an empty key. Neither stops the reading,
    // since the phone with its country code and the CPF after them are still found.
    service.on(u"GET"_s, kPayeePath,
               FakeReply::json(payeeWithKeys(QJsonArray{key(u" Ana@Exemplo.COM "_s, u" EMAIL "_s),
                                                        key(u"11987654321"_s, u"telefone"_s), 3,
                                                        key(u"+5541999998888"_s, u"telefone"_s),
                                                        key(u""_s, u"email"_s), key(kCpfDoc, u"cpf"_s)})));
    // No phone is registered here, so the field starts empty and each key below is set by the
    // test.
    auto task = open(args(kCpfDoc, 40, u""_s));
    PixFormDialog *d = loadedForm();
    ASSERT_TRUE(d);
    // The CPF key exists: the form starts on the phone and offers no CPF.
    EXPECT_EQ(d->tipoSelecionado(), u"telefone"_s);
    EXPECT_FALSE(listed(d).contains(u"CPF"_s));
    EXPECT_TRUE(d->keyField()->text().isEmpty());

    d->keyField()->setText(u"(11) 98765-4321"_s);
    EXPECT_FALSE(d->validar());
    EXPECT_EQ(d->errorText(), PixFormTexts::kDuplicada);
    // A phone the service stores with its country code is the same phone typed without it.
    d->keyField()->setText(u"(41) 99999-8888"_s);
    EXPECT_FALSE(d->validar());
    EXPECT_EQ(d->errorText(), PixFormTexts::kDuplicada);
    // The stored address differs from the typed one only in capitals and outer spaces, which the
    // comparison ignores.
    d->selecionarTipo(u"email"_s);
    d->keyField()->setText(u"ana@exemplo.com"_s);
    EXPECT_FALSE(d->validar());
    EXPECT_EQ(d->errorText(), PixFormTexts::kDuplicada);
    // A different address of the same type passes, so it is the key that is refused and not the
    // type. Calling validar() leaves the form open, which is why it still has to be cancelled.
    d->keyField()->setText(u"outra@exemplo.com"_s);
    EXPECT_TRUE(d->validar());
    click(d->cancelButton());
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(PixFormDialogTest, EditingAKeyLeavesItOutOfTheDuplicateCheck) {
    service.on(u"GET"_s, kPayeePath,
               FakeReply::json(payeeWithKeys(QJsonArray{key(u"ana@exemplo.com"_s, u"email"_s),
                                                        key(u"11987654321"_s, u"telefone"_s),
                                                        key(kCpfDoc, u"cpf"_s)})));
    PixFormDialog::Args a = args(kCpfDoc, 40);
    a.editando = true;
    // The current key comes as the service stores it, bare digits and a type with spaces and a
    // capital; the form shows it masked under the matching type.
    a.chaveAtual = u"11987654321"_s;
    a.tipoChaveAtual = u" Telefone "_s;
    auto task = open(a);
    PixFormDialog *d = loadedForm();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tipoSelecionado(), u"telefone"_s);
    EXPECT_EQ(d->keyField()->text(), u"(11) 98765-4321"_s);
    EXPECT_TRUE(listed(d).contains(u"CPF"_s)) << "editing never hides the document type";
    d->selecionarTipo(u"email"_s);
    d->keyField()->setText(u"ANA@exemplo.com"_s);
    EXPECT_EQ(d->validar(), std::nullopt) << "another key of the payee is still refused";
    // This phone is also in the payee's list, but it is the key being edited, so confirming it
    // unchanged is no duplicate.
    d->selecionarTipo(u"telefone"_s);
    d->keyField()->setText(u"11987654321"_s);
    click(d->primaryButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QJsonObject{{"chave_pix", "(11) 98765-4321"}, {"tipo_chave_pix", "telefone"}}));
}

TEST_F(PixFormDialogTest, WhileThePayeeIsReadThePrimaryButtonWaitsAndAFailedReadChecksNothing) {
    service.on(u"GET"_s, kPayeePath, FakeReply::json(QJsonObject{{"message", "erro"}}, 500));
    // The reply is held before the form opens; otherwise it could arrive before the loading state
    // is looked at.
    service.hold(kPayeePath);
    auto task = open(args(kCpfDoc, 40));
    PixFormDialog *d = form();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPayeePath) == 1; }));
    EXPECT_EQ(d->primaryButton()->text(), PixFormTexts::kCarregando);
    EXPECT_TRUE(d->isLoading());
    service.release(kPayeePath);
    ASSERT_TRUE(waitUntil([&] { return !d->isLoading(); }));
    // The suggestion is waited for separately, since it may be filled in only after loading has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return d->keyField()->text() == kCpfDoc; }));
    EXPECT_EQ(d->primaryButton()->text(), PixFormTexts::kAdicionar);
    EXPECT_EQ(d->tipoSelecionado(), u"cpf"_s);
    // With no list read there is nothing to compare with, so the key is accepted and the failed
    // read does not block the operator.
    click(d->primaryButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(u"chave_pix"_s).toString(), kCpfDoc);
}

TEST_F(PixFormDialogTest, ABrokenKeyListStopsTheSuggestionAndReachesTheErrorHandler) {
    QStringList reported;
    // An exception_ptr gives no access to its message, so the handler throws it again and catches
    // it to record the text.
    setZoneErrorHandler([&reported](std::exception_ptr error, const QString &, UncaughtErrorSource) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            reported << QString::fromUtf8(e.what());
        }
    });
    // The key list is the string cpf instead of an array. The read itself succeeds, and the
    // failure comes from using the record.
    service.on(u"GET"_s, kPayeePath, FakeReply::json(payeeWithKeys(u"cpf"_s)));
    auto task = open(args(kCpfDoc, 40));
    PixFormDialog *d = loadedForm();
    ASSERT_TRUE(d);
    EXPECT_TRUE(waitUntil([&] { return !reported.isEmpty(); }));
    // The type is still chosen from the document; only the filling of its key is missing.
    EXPECT_EQ(d->tipoSelecionado(), u"cpf"_s);
    EXPECT_TRUE(d->keyField()->text().isEmpty()) << "no suggestion after a broken record";
    EXPECT_EQ(d->errorText(), std::nullopt) << "nothing is shown in the form";
    // The handler refers to the local list, so it is cleared here while that list still exists.
    setZoneErrorHandler({});
    click(d->cancelButton());
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(PixFormDialogTest, AKeySentFromThePhoneOfAnUnsavedPayeeFillsTheFieldOnly) {
    // The token in this reply is the last part of the path polled next, so the two must agree. The
    // first poll already finds the session concluded.
    service.on(u"POST"_s, u"/api/sessao-clientes"_s,
               FakeReply::json(QJsonObject{{"token", "tok-1"}, {"url", "http://127.0.0.1/pix/captura/tok-1"}}, 201));
    service.on(u"GET"_s, u"/api/sessao-clientes/tok-1"_s,
               FakeReply::json(QJsonObject{{"status", "concluida"}, {"valor_recebido", "11987654321"},
                                           {"tipo_chave_pix", "telefone"}}));
    auto task = open(args(kCpfDoc));
    PixFormDialog *d = form();
    ASSERT_TRUE(d);
    // The document suggestion is in the field before the capture starts, so the phone found later
    // must have replaced it.
    ASSERT_TRUE(waitUntil([&] { return d->keyField()->text() == kCpfDoc; }));
    click(d->captureButton());
    ASSERT_TRUE(waitForSnack(PixFormTexts::kChaveRecebida));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_EQ(d->tipoSelecionado(), u"telefone"_s);
    EXPECT_EQ(d->keyField()->text(), u"(11) 98765-4321"_s);
    EXPECT_TRUE(QuarvDialogRoute::enclosing(d)->isVisible()) << "the operator confirms the key";
    // Without an id there is no record to read or save to, so no request may touch the payees'
    // path.
    for (const RecordedRequest &r : service.requests()) {
        EXPECT_FALSE(r.path.startsWith(u"/api/usuarios-pagamento"_s)) << r.path.toStdString();
    }
    click(d->primaryButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    // No saved mark here: the caller still has to store this key, unlike the answer of a capture
    // that saved it.
    EXPECT_EQ(*result, (QJsonObject{{"chave_pix", "(11) 98765-4321"}, {"tipo_chave_pix", "telefone"}}));
}

TEST_F(PixFormDialogTest, AKeyTheCaptureSavedClosesTheFormWithThePayee) {
    const QJsonObject saved{{"id", 40}, {"nome_completo", "ANA PAULA"}};
    service.on(u"GET"_s, kPayeePath, FakeReply::json(payeeWithKeys(QJsonArray{})));
    service.on(u"POST"_s, u"/api/sessao-clientes"_s,
               FakeReply::json(QJsonObject{{"token", "tok-1"}, {"url", "http://127.0.0.1/pix/captura/tok-1"}}, 201));
    service.on(u"GET"_s, u"/api/sessao-clientes/tok-1"_s,
               FakeReply::json(QJsonObject{{"status", "concluida"}, {"valor_recebido", "ana@exemplo.com"},
                                           {"tipo_chave_pix", "email"}}));
    service.on(u"POST"_s, kPayeePath + u"/pix"_s, FakeReply::json(QJsonObject{{"data", saved}, {"pix_id", 8}}, 201));
    auto task = open(args(kCpfDoc, 40));
    PixFormDialog *d = loadedForm();
    ASSERT_TRUE(d);
    click(d->captureButton());
    // This question opens only after the key is saved; it asks whether the key becomes the main
    // one.
    QuarvDialogRoute *question = waitForRoute(PixQrCaptureTexts::kRecebidaTitle);
    ASSERT_TRUE(question);
    click(findButton(question, PixQrCaptureTexts::kNaoApenas));
    // No click on the form's own button is needed: the result of the capture closes the form too.
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QJsonObject{{"saved", true},
                                    {"usuario", saved},
                                    {"chave_pix", "ana@exemplo.com"},
                                    {"tipo_chave_pix", "email"},
                                    {"definido_como_principal", false}}));
    // One save in total: the form passes the saved payee on without sending the key again.
    EXPECT_EQ(service.count(u"POST"_s, kPayeePath + u"/pix"_s), 1);
}

/*
 * Drives the new payee form from the choice of type to the JSON it returns, with one fake for the
 * service and another for the company registry. start() opens the type choice, openForm() picks a
 * card and finds the form, continuar() presses the primary button, and runTask() collects the
 * result after the form has closed. A person goes from name, document and contact straight to the
 * address; a company first passes through lookup, confirmation and contact. The address policy is
 * read as the form opens and kept in the static PixCadastroPolicyCache, so its reply has to be
 * scripted before start().
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/features/payments/widgets/payee_user_form_dialog.h"

#include <QFontMetrics>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPolicy = u"/api/pix-cadastro-policy"_s;
const QString kCheck = u"/api/usuarios-pagamento/verificar-documento"_s;
// The path holds the bare 14 characters, although the form displays the number as
// 11.222.333/0001-81.
const QString kCnpjPath = u"/api/cnpj/v1/11222333000181"_s;

// The two switches give the cases used below: (true, false) makes the address optional, (true,
// true) makes it optional but asks before going without, and (false, false) makes it required.
QJsonObject policyAnswer(bool aceitarSemEndereco, bool avisarEndereco) {
    return QJsonObject{{u"policy"_s, QJsonObject{{u"pix_cad_aceitar_sem_endereco"_s, aceitarSemEndereco},
                                                 {u"pix_cad_avisar_endereco"_s, avisarEndereco}}}};
}

// The new payee form over the loopback service (policy, duplicate check) and
// the public company registry on a second loopback fake.
class PayeeUserFormDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        publicService.start();
        // The variable belongs to the whole process, so it is set for each test to the address of
        // that test's own fake. It must be in place before a form makes its first lookup.
        qputenv("QV_BRASILAPI_BASE_URL", publicService.baseUrl().toUtf8());
        // By default no document is a duplicate, so a valid one lets the form go on to the address
        // step.
        service.on(u"GET"_s, kCheck, FakeReply::json(QJsonObject{{u"duplicado"_s, false}}));
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Chooses the type in the first dialog and answers the open form.
    PayeeUserFormDialog *openForm(const QString &tipo) {
        QuarvDialogRoute *choice = waitForRoute(UserFormTexts::kTipoTitle);
        if (!choice) {
            // ASSERT_* cannot be used in a function that returns a value, so a failure is reported
            // as null and the callers assert on the result.
            return nullptr;
        }
        // Anything other than "cnpj" selects the card for a person.
        const QString title = tipo == u"cnpj"_s ? UserFormTexts::kPessoaJuridica : UserFormTexts::kPessoaFisica;
        for (auto *card : choice->findChildren<PaymentTipoCadastroCard *>()) {
            if (card->title() == title) {
                click(card);
            }
        }
        PayeeUserFormDialog *form = nullptr;
        // The predicate also stores what it finds in form, which stays null if the wait runs out.
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                form = route->findChild<PayeeUserFormDialog *>();
                if (form) {
                    return true;
                }
            }
            return false;
        });
        // The policy read has finished (answered or failed).
        pumpEvents(std::chrono::milliseconds(60));
        return form;
    }

    // The coroutine runs up to its first suspension during this call, so the type choice can be
    // awaited without runTask().
    QCoro::Task<std::optional<QJsonObject>> start() {
        return showNovoUsuarioPagamentoFormDialog(&host, SalesLocalDataSource());
    }

    // The short pump lets local results appear, such as field errors or a question. A step that
    // depends on a reply needs waitUntil() after this call.
    static void continuar(PayeeUserFormDialog *form) {
        click(form->primaryButton());
        pumpEvents(std::chrono::milliseconds(40));
    }

    // The policy is read as the form opens; its answer may come after a busy
    // machine has shown the form.
    static bool waitForPolicy(PayeeUserFormDialog *form, bool aceitarSem, bool avisar) {
        return waitUntil([&] {
            // Equal values alone would not show that a policy was loaded, since the form could
            // hold them beforehand; hence the check of the cache as well.
            return PixCadastroPolicyCache::isLoaded() && form->policy().endereco.aceitarSem == aceitarSem &&
                   form->policy().endereco.avisar == avisar;
        });
    }

    // A missing dialog ends just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    static void answerQuestion(const QString &title, const QString &button) {
        QuarvDialogRoute *route = waitForRoute(title);
        ASSERT_TRUE(route) << title.toStdString();
        click(findButton(route, button));
        pumpEvents(std::chrono::milliseconds(40));
    }

    // The visible captions of the address step that end with the "*" of a required field.
    static int requiredCaptions(PayeeUserFormDialog *form) {
        int marked = 0;
        for (QLabel *label : form->enderecoFields()->findChildren<QLabel *>()) {
            // The condition applies to both tests together: a label adds 1 when it is visible and
            // ends in " *", otherwise 0.
            marked += label->isVisible() && label->text().endsWith(u" *"_s) ? 1 : 0;
        }
        return marked;
    }

    FakeService publicService;
    QWidget host;
};

}  // namespace

TEST_F(PayeeUserFormDialogTest, APersonIsRegisteredWithMaskedDocumentsAndTheAddressTyped) {
    service.on(u"GET"_s, kPolicy, FakeReply::json(policyAnswer(true, false)));
    auto task = start();
    PayeeUserFormDialog *form = openForm(u"cpf"_s);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isCompany());
    ASSERT_TRUE(waitForPolicy(form, true, false));
    EXPECT_TRUE(PixCadastroPolicyCache::isLoaded());

    // The extra spaces and lower case are there for the result, which must read "JOÃO DA SILVA".
    form->nomeField()->setText(u"joão   da silva"_s);
    typeText(form->documentoField(), u"5299822472"_s);
    // The helper text counts the digits entered against the eleven of a CPF.
    EXPECT_EQ(form->cpfHelperText(), u"Continue digitando (10/11)"_s);
    typeText(form->documentoField(), u"52998224725"_s);
    EXPECT_EQ(form->documentoField()->text(), u"529.982.247-25"_s);
    EXPECT_EQ(form->cpfHelperText(), UserFormTexts::kCpfValido);
    typeText(form->contatoField(), u"41999998888"_s);
    continuar(form);
    ASSERT_TRUE(waitUntil([&] { return form->isAddressStep(); }));
    ASSERT_EQ(service.count(u"GET"_s, kCheck), 1);
    // The field shows 529.982.247-25, but the check is asked with the digits alone.
    EXPECT_EQ(service.requestsTo(u"GET"_s, kCheck).first().query.queryItemValue(u"cpf_cnpj"_s), u"52998224725"_s);
    EXPECT_TRUE(findLabel(form, UserFormTexts::kEnderecoOpcionalInfo));

    // Back and forth keeps every value; the second "Continuar" checks again.
    click(form->secondaryButton());
    EXPECT_FALSE(form->isAddressStep());
    EXPECT_EQ(form->contatoField()->text(), u"(41) 99999-8888"_s);
    continuar(form);
    ASSERT_TRUE(waitUntil([&] { return form->isAddressStep(); }));
    // Going back discards the earlier approval, so the same document is checked a second time.
    EXPECT_EQ(service.count(u"GET"_s, kCheck), 2);

    EnderecoFormFields *fields = form->enderecoFields();
    typeText(fields->cepField(), u"80010-000"_s);
    // The spaces around the number must be gone in the result, whereas the state is put in
    // capitals while it is typed.
    typeText(fields->numeroField(), u" 12 "_s);
    typeText(fields->ufField(), u"pr"_s);
    EXPECT_EQ(fields->ufField()->text(), u"PR"_s);
    continuar(form);

    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    // Once there is an address, all seven of its keys are present and the unfilled ones hold empty
    // strings. Phone and document are returned with their masks.
    EXPECT_EQ(*result, (QJsonObject{{u"nome_completo"_s, u"JOÃO DA SILVA"_s},
                                    {u"telefone"_s, u"(41) 99999-8888"_s},
                                    {u"cpf_cnpj"_s, u"529.982.247-25"_s},
                                    {u"endereco"_s, QJsonObject{{u"cep"_s, u"80010-000"_s},
                                                                {u"logradouro"_s, u""_s},
                                                                {u"numero"_s, u"12"_s},
                                                                {u"complemento"_s, u""_s},
                                                                {u"bairro"_s, u""_s},
                                                                {u"cidade"_s, u""_s},
                                                                {u"estado"_s, u"PR"_s}}}}));
}

TEST_F(PayeeUserFormDialogTest, APersonNeedsADocumentOrAContactAndAFullName) {
    // For the name the loop compares just whether there is an error; for document and contact it
    // compares the exact text, where nullopt means no error.
    struct Case {
        const char *what;
        QString nome;
        QString cpf;
        QString contato;
        std::optional<QString> nomeError;
        std::optional<QString> documentoError;
        std::optional<QString> contatoError;
    };
    // Neither "123" nor "4199" is complete, so both fields are marked. In the second case a full
    // contact makes up for the missing document. Eleven equal digits satisfy the CPF sums (for the
    // first check digit, 54 * 10 mod 11 = 1), so the third case depends on a rule that refuses
    // repeated digits.
    const Case cases[] = {
        {"both incomplete", u"Ana Souza"_s, u"123"_s, u"4199"_s, std::nullopt, UserFormTexts::kCampoObrigatorio,
         UserFormTexts::kCampoObrigatorio},
        {"one word", u"Ana"_s, u""_s, u"41999998888"_s, u"Informe nome e sobrenome."_s, std::nullopt, std::nullopt},
        {"bad check digits", u"Ana Souza"_s, u"11111111111"_s, u""_s, std::nullopt, UserFormTexts::kCpfInvalido,
         std::nullopt},
    };
    auto task = start();
    PayeeUserFormDialog *form = openForm(u"cpf"_s);
    ASSERT_TRUE(form);
    for (const Case &c : cases) {
        // One form serves all the cases, so its fields are emptied each round. This also shows
        // that errors from one case do not linger: the first marks the document and the second
        // expects it unmarked.
        form->nomeField()->clear();
        form->documentoField()->clear();
        form->contatoField()->clear();
        typeText(form->nomeField(), c.nome);
        typeText(form->documentoField(), c.cpf);
        typeText(form->contatoField(), c.contato);
        continuar(form);
        EXPECT_FALSE(form->isAddressStep()) << c.what;
        if (c.nomeError) {
            ASSERT_TRUE(form->nomeError()) << c.what;
        } else {
            EXPECT_FALSE(form->nomeError()) << c.what;
        }
        EXPECT_EQ(form->documentoError(), c.documentoError) << c.what;
        EXPECT_EQ(form->contatoError(), c.contatoError) << c.what;
    }
    // Local validation stops every case above before the service is asked.
    EXPECT_EQ(service.count(u"GET"_s, kCheck), 0);

    // Only a contact: no duplicate check and no document in the result.
    form->documentoField()->clear();
    form->nomeField()->clear();
    form->contatoField()->clear();
    typeText(form->nomeField(), u"Ana Souza"_s);
    typeText(form->contatoField(), u"41999998888"_s);
    continuar(form);
    // Without a document there is no request to wait for, so the step can be asserted directly.
    ASSERT_TRUE(form->isAddressStep());
    EXPECT_EQ(service.count(u"GET"_s, kCheck), 0);
    // Nothing is typed into the address, and this second press finishes the form.
    continuar(form);
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QJsonObject{{u"nome_completo"_s, u"ANA SOUZA"_s}, {u"telefone"_s, u"(41) 99999-8888"_s}}))
        << "an optional address without warning is left out, bairro and all";
}

TEST_F(PayeeUserFormDialogTest, ATenDigitContactIsAskedAbout) {
    auto task = start();
    PayeeUserFormDialog *form = openForm(u"cpf"_s);
    ASSERT_TRUE(form);
    typeText(form->nomeField(), u"Ana Souza"_s);
    // Ten digits fit a landline, while a mobile number has eleven, so the form asks which it is.
    // The number stays the same through the three attempts below and only the answer changes.
    typeText(form->contatoField(), u"4133334444"_s);

    continuar(form);
    ASSERT_NO_FATAL_FAILURE(answerQuestion(UserFormTexts::kTipoContatoTitle, UserFormTexts::kCancelar));
    EXPECT_FALSE(form->isAddressStep());
    EXPECT_FALSE(form->contatoError()) << "giving up says nothing";

    continuar(form);
    EXPECT_TRUE(findLabel(waitForRoute(UserFormTexts::kTipoContatoTitle), UserFormTexts::kTipoContato10));
    ASSERT_NO_FATAL_FAILURE(answerQuestion(UserFormTexts::kTipoContatoTitle, UserFormTexts::kCelular));
    EXPECT_FALSE(form->isAddressStep());
    // Calling it a mobile number is refused with an error on the contact; the same ten digits pass
    // as a landline further down.
    EXPECT_EQ(form->contatoError(), UserFormTexts::kCelularExige);

    continuar(form);
    ASSERT_NO_FATAL_FAILURE(answerQuestion(UserFormTexts::kTipoContatoTitle, UserFormTexts::kTelefoneFixo));
    ASSERT_TRUE(waitUntil([&] { return form->isAddressStep(); }));

    // The first press returns from the address to the data step; the second leaves the form
    // without a result.
    click(form->secondaryButton());
    click(form->secondaryButton());  // "Cancelar"
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(PayeeUserFormDialogTest, TheAddressStepFollowsThePolicy) {
    // Required: a district alone is no address; a CEP of 8 digits is.
    service.on(u"GET"_s, kPolicy, FakeReply::json(policyAnswer(false, false)));
    {
        // Each policy gets a block of its own, with the first form finished before the second
        // opens.
        auto task = start();
        PayeeUserFormDialog *form = openForm(u"cpf"_s);
        ASSERT_TRUE(form);
        ASSERT_TRUE(waitForPolicy(form, false, false));
        typeText(form->nomeField(), u"Ana Souza"_s);
        typeText(form->contatoField(), u"41999998888"_s);
        continuar(form);
        ASSERT_TRUE(form->isAddressStep());
        EXPECT_TRUE(findLabel(form, UserFormTexts::kEnderecoObrigatorioInfo));
        // The address has seven parts in the result, so one of them stays optional even when the
        // address is required.
        EXPECT_EQ(requiredCaptions(form), 6) << "a required address marks its fields";
        typeText(form->enderecoFields()->bairroField(), u"Centro"_s);
        continuar(form);
        EXPECT_EQ(form->enderecoError(), UserFormTexts::kEnderecoObrigatorioErro);
        // Editing completed in a field clears the error.
        QTest::keyClick(form->enderecoFields()->bairroField(), Qt::Key_Return);
        EXPECT_FALSE(form->enderecoError());
        // The eight digits are enough to finish, although other marked fields are still empty. The
        // district typed before must survive the failed attempt.
        typeText(form->enderecoFields()->cepField(), u"80010000"_s);
        continuar(form);
        const std::optional<QJsonObject> result = runTask(std::move(task));
        ASSERT_TRUE(result && result->contains(u"endereco"_s));
        EXPECT_EQ(result->value(u"endereco"_s).toObject().value(u"bairro"_s).toString(), u"Centro"_s);
    }

    // Optional with a warning: the user is asked before going without.
    service.on(u"GET"_s, kPolicy, FakeReply::json(policyAnswer(true, true)));
    {
        auto task = start();
        PayeeUserFormDialog *form = openForm(u"cpf"_s);
        ASSERT_TRUE(form);
        // The cache may already be loaded from the block above, so here it is the change from
        // (false, false) to (true, true) that shows the new answer has arrived.
        ASSERT_TRUE(waitForPolicy(form, true, true));
        typeText(form->nomeField(), u"Ana Souza"_s);
        typeText(form->contatoField(), u"41999998888"_s);
        continuar(form);
        ASSERT_TRUE(form->isAddressStep());
        EXPECT_TRUE(findLabel(form, UserFormTexts::kEnderecoOpcionalInfo)->isVisible());
        EXPECT_EQ(requiredCaptions(form), 0) << "an optional address marks no field required";
        EXPECT_TRUE(findLabel(form, u"Cidade"_s)->isVisible());
        continuar(form);
        // Going back leaves the form on the address step, and the next press must ask the question
        // again.
        ASSERT_NO_FATAL_FAILURE(answerQuestion(UserFormTexts::kSemEnderecoTitle, UserFormTexts::kVoltarPreencher));
        EXPECT_TRUE(form->isAddressStep());
        continuar(form);
        ASSERT_NO_FATAL_FAILURE(answerQuestion(UserFormTexts::kSemEnderecoTitle, UserFormTexts::kCriarAssim));
        const std::optional<QJsonObject> result = runTask(std::move(task));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->contains(u"endereco"_s));
    }
}

TEST_F(PayeeUserFormDialogTest, TheKindPillShowsItsWholeText) {
    service.on(u"GET"_s, kPolicy, FakeReply::json(policyAnswer(true, false)));
    for (const QString &tipo : {u"cpf"_s, u"cnpj"_s}) {
        SCOPED_TRACE(tipo.toStdString());
        auto task = start();
        PayeeUserFormDialog *form = openForm(tipo);
        ASSERT_TRUE(form);
        QLabel *pill = findLabel(form, tipo == u"cpf"_s ? UserFormTexts::kPillCpf : UserFormTexts::kPillCnpj);
        ASSERT_TRUE(pill);
        ASSERT_TRUE(pill->isVisible());
        // One line, with the room its text and padding ask for.
        const QFontMetrics metrics(pill->font());
        EXPECT_GE(pill->width(), metrics.horizontalAdvance(pill->text()));
        EXPECT_GE(pill->height(), pill->sizeHint().height());
        EXPECT_GE(pill->width(), pill->sizeHint().width());
        EXPECT_LT(pill->height(), 2 * metrics.height()) << "not two lines";
        // Closes the form before the loop opens the next kind.
        click(form->secondaryButton());
        EXPECT_FALSE(runTask(std::move(task)).has_value());
    }
}

TEST_F(PayeeUserFormDialogTest, AFailedPolicyReadKeepsTheLastKnownPolicy) {
    const PixCadastroPolicy known{.endereco = {.aceitarSem = false, .avisar = false}};
    // Stored before start() so that the form has a policy to fall back on when the read fails. It
    // makes the address required, which enderecoObrigatorio() confirms at the end.
    PixCadastroPolicyCache::store(known);
    service.on(u"GET"_s, kPolicy, FakeReply::json(QJsonObject{{u"error"_s, u"falhou"_s}}, 500));
    auto task = start();
    PayeeUserFormDialog *form = openForm(u"cpf"_s);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kPolicy) == 1; }));
    // The count rises when the request arrives, so the events are pumped further to let the form
    // handle the 500 reply before its policy is compared.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_EQ(form->policy(), known);
    EXPECT_EQ(PixCadastroPolicyCache::cached(), known);
    EXPECT_TRUE(form->enderecoObrigatorio());
    click(form->secondaryButton());
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(PayeeUserFormDialogTest, ACompanyFoundInTheRegistryIsConfirmedAndGetsItsContactAndAddress) {
    // The values are left unpolished on purpose: the name is padded and in lower case, the phone
    // has no mask, the state is in lower case and there is no complement.
    publicService.on(u"GET"_s, kCnpjPath,
                     FakeReply::json(QJsonObject{{u"razao_social"_s, u" metais do sul ltda "_s},
                                                 {u"ddd_telefone_1"_s, u"4733221100"_s},
                                                 {u"cep"_s, u"89010-000"_s},
                                                 {u"logradouro"_s, u"Rua XV"_s},
                                                 {u"numero"_s, u"120"_s},
                                                 {u"bairro"_s, u"Centro"_s},
                                                 {u"municipio"_s, u"BLUMENAU"_s},
                                                 {u"uf"_s, u"sc"_s}}));
    auto task = start();
    PayeeUserFormDialog *form = openForm(u"cnpj"_s);
    ASSERT_TRUE(form);
    // A company cannot continue yet; the primary button appears once the data found has been
    // confirmed.
    EXPECT_FALSE(form->primaryButton()->isVisible());

    // The lookup starts by itself when the last character is typed.
    typeText(form->documentoField(), u"11222333000181"_s);
    ASSERT_TRUE(waitUntil([&] { return form->etapa() == CnpjCadastroEtapa::confirmacao; }));
    EXPECT_EQ(publicService.count(u"GET"_s, kCnpjPath), 1);
    EXPECT_EQ(form->documentoField()->text(), u"11.222.333/0001-81"_s);
    EXPECT_TRUE(findLabel(form, u"METAIS DO SUL LTDA"_s));
    EXPECT_TRUE(findLabel(form, u"(47) 3322-1100"_s));

    // "Voltar" clears what was found but keeps the number.
    click(form->voltarConsultaButton());
    EXPECT_EQ(form->etapa(), CnpjCadastroEtapa::entrada);
    EXPECT_EQ(form->documentoField()->text(), u"11.222.333/0001-81"_s);
    // The number has not changed, so the lookup has to be started by the button. This is the
    // second request.
    click(form->consultarButton());
    ASSERT_TRUE(waitUntil([&] { return form->etapa() == CnpjCadastroEtapa::confirmacao; }));

    click(form->confirmarDadosButton());
    EXPECT_EQ(form->etapa(), CnpjCadastroEtapa::contato);
    EXPECT_EQ(form->contatoField()->text(), u"(47) 3322-1100"_s);
    EXPECT_TRUE(form->primaryButton()->isVisible());
    // Typing another phone over the one found checks that the user's number wins, even though the
    // registry is asked once more afterwards.
    form->contatoField()->clear();
    typeText(form->contatoField(), u"47999887766"_s);
    continuar(form);
    ASSERT_TRUE(waitUntil([&] { return form->isAddressStep(); }));
    // The three requests are the automatic lookup, the one from the button and the one made by
    // continuing.
    EXPECT_EQ(publicService.count(u"GET"_s, kCnpjPath), 3) << "the preparation asks the registry again";
    EXPECT_EQ(form->enderecoFields()->cidadeField()->text(), u"BLUMENAU"_s);
    // The registry's "89010-000" reaches the field without its hyphen.
    EXPECT_EQ(form->enderecoFields()->cepField()->text(), u"89010000"_s);
    continuar(form);

    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(u"nome_completo"_s).toString(), u"METAIS DO SUL LTDA"_s);
    EXPECT_EQ(result->value(u"telefone"_s).toString(), u"(47) 99988-7766"_s);
    EXPECT_EQ(result->value(u"cpf_cnpj"_s).toString(), u"11.222.333/0001-81"_s);
    EXPECT_EQ(result->value(u"endereco"_s).toObject(),
              (QJsonObject{{u"cep"_s, u"89010000"_s},
                           {u"logradouro"_s, u"Rua XV"_s},
                           {u"numero"_s, u"120"_s},
                           {u"complemento"_s, u""_s},
                           {u"bairro"_s, u"Centro"_s},
                           {u"cidade"_s, u"BLUMENAU"_s},
                           {u"estado"_s, u"SC"_s}}));
}

TEST_F(PayeeUserFormDialogTest, AFailedCompanyLookupIsNotRepeatedByTypingButByTheButton) {
    auto task = start();
    PayeeUserFormDialog *form = openForm(u"cnpj"_s);
    ASSERT_TRUE(form);
    // Thirteen characters are one short, so no lookup starts by itself and the button reports the
    // length.
    typeText(form->documentoField(), u"1122233300018"_s);
    click(form->consultarButton());
    EXPECT_EQ(form->documentoError(), UserFormTexts::kCnpjTamanho);
    form->documentoField()->clear();
    // The length is right but the last check digit is 2 instead of 1, so the number is refused
    // locally. The count of 0 below covers this case and the short one.
    typeText(form->documentoField(), u"11222333000182"_s);
    click(form->consultarButton());
    EXPECT_EQ(form->documentoError(), UserFormTexts::kCnpjInvalido);
    EXPECT_EQ(publicService.requests().size(), 0);

    form->documentoField()->clear();
    typeText(form->documentoField(), u"11222333000181"_s);  // the registry answers 404
    // Both conditions are needed: the request is counted before its reply has been handled, and
    // the feedback comes only after that.
    ASSERT_TRUE(waitUntil([&] { return publicService.requests().size() == 1 && !form->isLookingUp(); }));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, UserFormTexts::kCnpjNaoConsultado);
    // A failed lookup of an all-digit number leaves the form at the entry stage.
    EXPECT_EQ(form->etapa(), CnpjCadastroEtapa::entrada);

    form->documentoField()->clear();
    typeText(form->documentoField(), u"11222333000181"_s);
    // Gives an unwanted second request time to show up before the count is checked.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_EQ(publicService.requests().size(), 1);
    click(form->consultarButton());
    ASSERT_TRUE(waitUntil([&] { return publicService.requests().size() == 2 && !form->isLookingUp(); }));

    click(form->secondaryButton());
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(PayeeUserFormDialogTest, AnAlphanumericCompanyTheRegistryDoesNotKnowCannotBeFinished) {
    auto task = start();
    PayeeUserFormDialog *form = openForm(u"cnpj"_s);
    ASSERT_TRUE(form);
    // Letters are accepted and put in capitals while the mask is applied: "12abc34501de35" becomes
    // "12.ABC.345/01DE-35".
    typeText(form->documentoField(), u"12abc34501de35"_s);
    // Here the form moves on to confirmation although no company was found, unlike the all-digit
    // number in the previous test. The feedback then says that the name is missing.
    ASSERT_TRUE(waitUntil([&] { return form->etapa() == CnpjCadastroEtapa::confirmacao; }));
    EXPECT_EQ(form->documentoField()->text(), u"12.ABC.345/01DE-35"_s);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, UserFormTexts::kCnpjSemNome);
    click(form->confirmarDadosButton());
    ASSERT_EQ(form->etapa(), CnpjCadastroEtapa::contato);

    // The preparation asks the registry again, says so, and the form stays.
    continuar(form);
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving(); }));
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_FALSE(form->isAddressStep());
    // Without a name from the registry there is nothing to register, so the form remains at the
    // contact stage and can only be left by the secondary button.
    EXPECT_EQ(form->etapa(), CnpjCadastroEtapa::contato);
    click(form->secondaryButton());
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(PayeeUserFormDialogTest, GivingUpTheTypeChoiceOpensNoForm) {
    auto task = start();
    QuarvDialogRoute *choice = waitForRoute(UserFormTexts::kTipoTitle);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(findLabel(choice, UserFormTexts::kTipoMessage));
    click(findButton(choice, UserFormTexts::kCancelar));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    // The policy is read when the form opens, so a count of 0 shows that no form was created.
    EXPECT_EQ(service.count(u"GET"_s, kPolicy), 0);
}

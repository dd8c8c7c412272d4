/*
 * Plays the operator through the quick creation of a payee during a purchase, with a fake service
 * answering and recording the requests. The flow goes from the person form to the name
 * confirmation, saves the payee, sends the address separately, then offers the key form; its
 * result is the payee, or nothing when the operator cancels early. Answers are registered before
 * the flow reaches them, the steps are clicked while the task is pending, and `runTask` collects
 * the result last. Different answers for the payee, its re-read and its key show which one was
 * returned.
 */
#include "presentation/features/payments/new_payee_driver.h"
#include "service_test_fixture.h"

#include "presentation/features/payments/widgets/payee_creation_steps.h"
#include "presentation/features/payments/widgets/payee_save_flow.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/purchase_pix_quick_create_flow.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The id 40 in these paths must stay equal to the id in `kQcCreated`, because the flow builds its
// later calls for the payee that the save returned.
const QString kQcPayee = u"/api/usuarios-pagamento/40"_s;
const QString kQcEndereco = u"/api/usuarios-pagamento/40/endereco"_s;
const QString kQcPix = u"/api/usuarios-pagamento/40/pix"_s;
const QJsonObject kQcCreated{{"id", 40}, {"nome_completo", "ANA LIMA"}, {"cpf_cnpj", "52998224725"},
                           {"telefone", "41999998888"}};

class PurchasePixQuickCreateFlowTest : public ServiceTestFixture {
protected:
    // Registers what the start of the flow needs; the address, re-read and key answers are left to
    // the tests. The macro around the base call is needed because a fatal failure there returns
    // only from the base method.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        answerCreationChecks(service);
        service.on(u"POST"_s, kPayeesPath, FakeReply::json(QJsonObject{{"data", kQcCreated}}, 201));
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The flow runs up to its first wait as soon as it is called, so a test can look for the first
    // dialog right after this. The returned task has to be kept until `runTask` takes it.
    QCoro::Task<std::optional<QJsonObject>> start() {
        return showPurchasePixQuickCreateFlow(&host, SalesLocalDataSource());
    }

    FakeClock clock;
    // Holds a pointer to `clock`, so it is declared after it and destroyed before it.
    ScopedClock installed{&clock};
    QWidget host;
};

}  // namespace

TEST_F(PurchasePixQuickCreateFlowTest, APayeeIsCreatedWithItsAddressAndFirstKeyAndComesBackFromTheService) {
    service.on(u"PUT"_s, kQcEndereco, FakeReply::json(QJsonObject{{"data", QJsonObject{{"cidade", "Curitiba"}}}}));
    service.on(u"GET"_s, kQcPayee, FakeReply::json(QJsonObject{{"data", kQcCreated}}));
    // Only the key's answer contains `pix`; the payee's save and its re-read do not. The
    // comparison at the end therefore proves that the last answer is the one returned.
    QJsonObject withKey = kQcCreated;
    withKey.insert(u"pix"_s, QJsonArray{QJsonObject{{"chave_pix", "ana@exemplo.com"}, {"tipo_chave_pix", "email"}}});
    service.on(u"POST"_s, kQcPix, FakeReply::json(QJsonObject{{"data", withKey}, {"pix_id", 9}}, 201));

    auto task = start();
    ASSERT_TRUE(fillPersonForm());
    EXPECT_EQ(service.count(u"POST"_s, kPayeesPath), 0) << "nothing is saved before the name is confirmed";
    ASSERT_TRUE(confirmHolderName(clock));
    // The key form opens after the payee and address calls, so once it is there both can be read
    // from the log without further waiting.
    PixFormDialog *key = waitForPixForm();
    ASSERT_TRUE(key);

    // The payee was saved with the form's data, then its address on its own call.
    const QJsonObject created = service.lastRequest(u"POST"_s, kPayeesPath).json().toObject();
    EXPECT_EQ(created.value(u"nome_completo"_s), u"ANA LIMA"_s);
    EXPECT_EQ(created.value(u"cpf_cnpj"_s), u"52998224725"_s);
    // Asserted before the request is read, since there must be one to read.
    ASSERT_EQ(service.count(u"PUT"_s, kQcEndereco), 1);
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kQcEndereco).json().toObject().value(u"cidade"_s), u"Curitiba"_s);

    key->selecionarTipo(u"email"_s);
    key->keyField()->setText(u"ana@exemplo.com"_s);
    click(key->primaryButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, withKey) << "the payee as the key's save answered it";
    const QJsonObject sentKey = service.lastRequest(u"POST"_s, kQcPix).json().toObject();
    EXPECT_EQ(sentKey.value(u"chave_pix"_s), u"ana@exemplo.com"_s);
    EXPECT_EQ(sentKey.value(u"tipo_chave_pix"_s), u"email"_s);
}

TEST_F(PurchasePixQuickCreateFlowTest, TheFirstKeyReachesTheServiceInItsDirectoryForm) {
    service.on(u"PUT"_s, kQcEndereco, FakeReply::json(QJsonObject{{"data", QJsonObject{{"cidade", "Curitiba"}}}}));
    service.on(u"GET"_s, kQcPayee, FakeReply::json(QJsonObject{{"data", kQcCreated}}));
    service.on(u"POST"_s, kQcPix, FakeReply::json(QJsonObject{{"data", kQcCreated}, {"pix_id", 9}}, 201));

    auto task = start();
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    PixFormDialog *key = waitForPixForm();
    ASSERT_TRUE(key);
    // The form shows the phone in its mask; the service gets it as the directory writes it.
    key->selecionarTipo(u"telefone"_s);
    key->keyField()->setText(u"(41) 99999-8888"_s);
    click(key->primaryButton());
    ASSERT_TRUE(runTask(std::move(task)));
    // The eleven digits 41999998888 gain the prefix +55. Comparing the whole object also proves
    // that no other field is sent with the key.
    EXPECT_EQ(service.lastRequest(u"POST"_s, kQcPix).json().toObject(),
              (QJsonObject{{"chave_pix", "+5541999998888"}, {"tipo_chave_pix", "telefone"}}));
}

TEST_F(PurchasePixQuickCreateFlowTest, AFailedAddressIsOfferedAgainAndTheKeyFormMayBeSkipped) {
    // Counts the address calls: the first gets a 503 and later ones succeed, so the retry in the
    // dialog is enough to go on.
    int puts = 0;
    service.on(u"PUT"_s, kQcEndereco, [&puts](const RecordedRequest &) {
        return ++puts == 1 ? FakeReply::json(QJsonObject{{"message", "Serviço indisponível."}}, 503)
                           : FakeReply::json(QJsonObject{{"data", QJsonObject{{"cidade", "Curitiba"}}}});
    });
    // These two fields are absent from the answer to the save, which makes a re-read payee
    // distinguishable from the one first returned.
    QJsonObject fresh = kQcCreated;
    fresh.insert(u"endereco"_s, QJsonObject{{"cidade", "Curitiba"}});
    fresh.insert(u"documentos_count"_s, 0);
    service.on(u"GET"_s, kQcPayee, FakeReply::json(QJsonObject{{"data", fresh}}));

    auto task = start();
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    QuarvDialogRoute *retry = waitForRoute(PayeeCreationTexts::kEnderecoFalhouTitle);
    ASSERT_TRUE(retry) << "a lost address is reported";
    EXPECT_EQ(service.count(u"PUT"_s, kQcEndereco), 1);
    click(findButton(retry, PayeeCreationTexts::kTentarNovamente));

    PixFormDialog *key = waitForPixForm();
    ASSERT_TRUE(key);
    EXPECT_EQ(service.count(u"PUT"_s, kQcEndereco), 2);
    // Cancelling the key form skips only the key; the payee already exists and is still returned.
    click(key->cancelButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, fresh) << "without a key the payee is read again";
    EXPECT_EQ(service.count(u"POST"_s, kQcPix), 0);
}

TEST_F(PurchasePixQuickCreateFlowTest, GivingUpOnTheAddressKeepsThePayeeAndAnEmptyAddressIsNotSent) {
    // Both the address and the re-read keep failing here, so the answer to the first save is the
    // only payee the flow has left to return.
    service.on(u"PUT"_s, kQcEndereco, FakeReply::json(QJsonObject{{"message", "erro"}}, 500));
    service.on(u"GET"_s, kQcPayee, FakeReply::json(QJsonObject{{"message", "erro"}}, 500));
    auto task = start();
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    QuarvDialogRoute *retry = waitForRoute(PayeeCreationTexts::kEnderecoFalhouTitle);
    ASSERT_TRUE(retry);
    click(findButton(retry, PayeeCreationTexts::kContinuarSemEndereco));
    PixFormDialog *key = waitForPixForm();
    ASSERT_TRUE(key);
    click(key->cancelButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, kQcCreated) << "a failed re-read falls back to the saved payee";
    EXPECT_EQ(service.count(u"PUT"_s, kQcEndereco), 1);

    // The rule for sending an address is checked directly on the function: at least one field must
    // be a text with something besides spaces. A number such as 12 does not count, while "
    // Curitiba " does, even next to an empty `cep`.
    struct Case {
        const char *what;
        QJsonValue endereco;
        bool send;
    };
    const Case cases[] = {
        {"absent", QJsonValue(), false},
        {"blank texts", QJsonObject{{"cep", "  "}, {"cidade", ""}}, false},
        {"not texts", QJsonObject{{"numero", 12}}, false},
        {"one filled", QJsonObject{{"cep", ""}, {"cidade", " Curitiba "}}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(enderecoTemConteudo(c.endereco), c.send) << c.what;
    }
}

TEST_F(PurchasePixQuickCreateFlowTest, CancellingTheFormOrTheNameCreatesNothing) {
    // The first run stops at the choice of the person's type, before any data are entered. It is
    // run to its end before the second starts, so the two never have dialogs open together.
    auto cancelled = start();
    QuarvDialogRoute *choice = waitForRoute(UserFormTexts::kTipoTitle);
    ASSERT_TRUE(choice);
    click(findButton(choice, UserFormTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);

    auto declined = start();
    ASSERT_TRUE(fillPersonForm());
    QuarvDialogRoute *name = waitForRoute(PixNameConfirmDialog::kTitle);
    ASSERT_TRUE(name);
    click(findButton(name, PixNameConfirmDialog::kCancel));
    EXPECT_EQ(runTask(std::move(declined)), std::nullopt);
    // Covers both runs, as the log is not cleared between them.
    EXPECT_EQ(service.count(u"POST"_s, kPayeesPath), 0);
}

TEST_F(PurchasePixQuickCreateFlowTest, AFailedKeyIsReportedAsWhatItIsAndADeclinedTransferLeavesThePayeeWithoutIt) {
    // Three runs share one fixture. The address and re-read answers stay the same, while the key's
    // answer is registered anew before each run and replaces the former one.
    service.on(u"PUT"_s, kQcEndereco, FakeReply::json(QJsonObject{{"data", QJsonObject{{"cidade", "Curitiba"}}}}));
    QJsonObject fresh = kQcCreated;
    fresh.insert(u"documentos_count"_s, 0);
    service.on(u"GET"_s, kQcPayee, FakeReply::json(QJsonObject{{"data", fresh}}));
    // An assertion inside a lambda leaves only the lambda, which is why the calls below are
    // wrapped in `ASSERT_NO_FATAL_FAILURE`.
    const auto addKey = [this] {
        PixFormDialog *key = waitForPixForm();
        ASSERT_TRUE(key);
        key->selecionarTipo(u"email"_s);
        key->keyField()->setText(u"ana@exemplo.com"_s);
        click(key->primaryButton());
    };

    // A key the service refuses for another reason: only the snack, nothing
    // suggests the data are already registered.
    service.on(u"POST"_s, kQcPix, FakeReply::json(QJsonObject{{"message", "Chave PIX inválida no banco."}}, 422));
    auto failing = start();
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    ASSERT_NO_FATAL_FAILURE(addKey());
    EXPECT_TRUE(waitForSnack(u"Chave PIX inválida no banco."_s));
    std::optional<QJsonObject> result = runTask(std::move(failing));
    // Checked after the flow has ended, when a conflict dialog could no longer be about to open.
    EXPECT_FALSE(findTopLevelWithText(PayeeSaveTexts::kConflitoTitle));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, fresh) << "the payee read again after the failure";

    // The service's duplicate answer: "Dados já vinculados", then the snack.
    service.on(u"POST"_s, kQcPix,
               FakeReply::json(QJsonObject{{"error", "chave_ja_cadastrada_neste_usuario"},
                                           {"message", "Chave já cadastrada."}},
                               409));
    auto duplicate = start();
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    ASSERT_NO_FATAL_FAILURE(addKey());
    QuarvDialogRoute *conflict = waitForRoute(PayeeSaveTexts::kConflitoTitle);
    ASSERT_TRUE(conflict);
    // The notice must be dismissed before the snack is expected, as the flow waits for it.
    click(findButton(conflict, u"Entendi"_s));
    EXPECT_TRUE(waitForSnack(u"Chave já cadastrada."_s));
    result = runTask(std::move(duplicate));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, fresh);

    // The key belongs to another payee and the operator keeps it there.
    service.on(u"POST"_s, kQcPix,
               FakeReply::json(QJsonObject{{"error", "chave_pix_vinculada"},
                                           {"message", "Chave em uso."},
                                           {"usuario_vinculado", QJsonObject{{"id", 57}, {"nome_completo", "MARIA"}}}},
                               409));
    auto declined = start();
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    ASSERT_NO_FATAL_FAILURE(addKey());
    QuarvDialogRoute *transfer = waitForRoute(PixChaveTransferenciaTexts::kTitle);
    ASSERT_TRUE(transfer);
    click(findButton(transfer, u"Cancelar"_s));
    result = runTask(std::move(declined));
    ASSERT_TRUE(result);
    // The result must be the payee just created, 40, and not 57, the holder named in the refusal.
    EXPECT_EQ(result->value(u"id"_s).toInteger(), 40);
    EXPECT_FALSE(result->contains(u"pix"_s)) << "the payee comes back without the key";
}

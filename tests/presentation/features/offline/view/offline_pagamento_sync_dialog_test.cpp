/*
 * Drives the review and sending of one locally stored payee through window clicks, against a fake
 * service. A review test stores a payee, starts the review, which returns a task that stays
 * unfinished while dialogs wait for answers, then finds each dialog by a text it shows and presses
 * a button in it. Only after the last answer does runTask collect the result, because running it
 * earlier would wait on a dialog nobody answers. Outcomes are read from the task's value, from the
 * creation requests the fake recorded and from the stored row, where a negative id means a payee
 * still known only locally.
 */
#include "presentation/features/offline/view/offline_pagamento_sync_dialog.h"

#include "offline/offline_test_support.h"
#include "presentation/features/offline/offline_payee_fake.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/form_text_field.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using PayeeReviewTestTexts = OfflinePagamentoSyncTexts;

// These labels are spelled out here, so rewording a button in the dialog makes choose stop at its
// button assertion until the text here follows.
const QString kReviewContinueNew = QStringLiteral("Continuar cadastro novo");
const QString kReviewUseExisting = QStringLiteral("Usar cadastro online existente");
const QString kReviewCorrect = QStringLiteral("Corrigir dados");

// Leaves the cpf_cnpj key out when the document is empty, so such a row stands for a payee that
// has none, not for one with a blank value.
QJsonObject similarPayee(qint64 id, const QString &name, const QString &document = {}) {
    QJsonObject row{{"id", id}, {"nome_completo", name}};
    if (!document.isEmpty()) {
        row.insert("cpf_cnpj", document);
    }
    return row;
}

TEST(OfflineChallengeSimilarLinesTest, NamesAtMostFiveWithTheirDocumentWhenTheyHaveOne) {
    // The rows cover the fallbacks: the second has its name under nome, the third has no name and
    // shows as "Sem nome", and the sixth has to fall off the end because the list stops at five.
    const QList<QJsonObject> rows = {
        similarPayee(1, "ANA LIMA", "52998224725"),
        QJsonObject{{"id", 2}, {"nome", "BETO"}},
        QJsonObject{{"id", 3}, {"cpf_cnpj", "11144477735"}},
        similarPayee(4, "DORA"),
        similarPayee(5, "EDU"),
        similarPayee(6, "FABIO"),
    };
    EXPECT_EQ(offlineChallengeSimilarLines(rows),
              QStringList({"- ANA LIMA (52998224725)", "- BETO", "- Sem nome (11144477735)", "- DORA", "- EDU"}));
    EXPECT_TRUE(offlineChallengeSimilarLines({}).isEmpty());
}

class OfflinePagamentoReviewTest : public ServiceTestFixture {
protected:
    // The base SetUp runs first and a fatal failure in it ends this one, since an assertion inside
    // a called function returns from that function alone.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        // The client reads the service's address when it is made.
        payees.emplace();
        host.resize(1000, 900);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Stores a PIX payee whose key is its own phone number and returns the stored record. Pass
    // std::nullopt for a payee without a document, which takes a different path on sending.
    OfflinePagamentoRecord localPayee(const QString &name, std::optional<QString> document) {
        OfflinePayeeFields fields;
        fields.nome = name;
        fields.documento = std::move(document);
        fields.telefone = QStringLiteral("11987654321");
        fields.kind = OfflinePaymentKind::pix;
        fields.chavePix = QStringLiteral("11987654321");
        fields.tipoChavePix = QStringLiteral("Celular");
        return payees->createLocal(fields);
    }

    // Hands the dialog a pointer to the service held in payees, so it works only after SetUp. The
    // title must stay equal to the one waitForForm looks for.
    QCoro::Task<std::optional<qint64>> review(const OfflinePagamentoRecord &record) {
        return revisarEEnviarPagamentoOffline(&host, record, &*payees, QStringLiteral("Revisar cadastro (teste)"));
    }

    // Gives null when the route never appears or holds no form, so callers assert the result
    // before they use it.
    static OfflinePaymentFormDialog *waitForForm() {
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Revisar cadastro (teste)"));
        return route ? route->findChild<OfflinePaymentFormDialog *>() : nullptr;
    }

    // Its assertions return from this function alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; without that a test would go on after a dialog that never came.
    static void choose(const QString &routeText, const QString &button) {
        QuarvDialogRoute *route = waitForRoute(routeText);
        ASSERT_TRUE(route) << routeText.toStdString();
        QAbstractButton *pressed = findButton(route, button);
        ASSERT_TRUE(pressed) << button.toStdString();
        clickThroughWindow(pressed);
    }

    QWidget host;
    // Optional so that it can be built in SetUp, after the base fixture is ready, instead of
    // together with the fixture object.
    std::optional<OfflinePagamentoService> payees;
    OfflinePayeeFake fake{service};
};

TEST_F(OfflinePagamentoReviewTest, ASimilarPayeeIsCreatedOnlyWithTheTypedSecurityCode) {
    QJsonArray matches;
    // Seven matches exceed the five lines the dialog may show, and only the first has a document,
    // so the shown list tests both the limit and the bracketed number.
    for (int i = 1; i <= 7; ++i) {
        matches.append(similarPayee(300 + i, QStringLiteral("ANA PAULA %1").arg(i), i == 1 ? "52998224725" : ""));
    }
    // The first two values come back later: "ch-77" as challenge_id in the second request, "4821"
    // both as the code on show and as codigo_desafio.
    fake.requireChallenge("ch-77", "4821", matches, "Identificamos cadastros parecidos.");
    const OfflinePagamentoRecord record = localPayee("Ana Paula", QStringLiteral("11144477735"));

    auto task = review(record);
    OfflinePaymentFormDialog *form = waitForForm();
    ASSERT_TRUE(form);
    // Saving sends the first creation, without a code. The fake answers it with the challenge,
    // which is why one creation is already counted before any code is typed.
    clickThroughWindow(form->saveButton());
    ASSERT_NO_FATAL_FAILURE(choose("Cadastro similar encontrado", kReviewContinueNew));

    QuarvDialogRoute *challenge = waitForRoute(PayeeReviewTestTexts::kChallengeTitle);
    ASSERT_TRUE(challenge);
    auto *code = challenge->findChild<QLabel *>(QStringLiteral("offlineChallengeCode"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), "4821");
    QStringList similar;
    for (QLabel *line : challenge->findChildren<QLabel *>(QStringLiteral("offlineChallengeSimilar"))) {
        similar << line->text();
    }
    EXPECT_EQ(similar.size(), 5);
    EXPECT_EQ(similar.first(), "- ANA PAULA 1 (52998224725)");
    EXPECT_TRUE(routeShows(challenge, "Identificamos cadastros parecidos."));
    EXPECT_TRUE(routeShows(challenge, PayeeReviewTestTexts::kSimilarHeading));

    // An empty entry keeps the dialog and says why; nothing is sent.
    auto *field = challenge->findChild<FormTextField *>(QStringLiteral("offlineChallengeField"));
    ASSERT_TRUE(field);
    // Focus arrives through the event loop, so it is waited for instead of read once.
    EXPECT_TRUE(waitUntil([&] { return field->lineEdit()->hasFocus(); }));
    clickThroughWindow(findButton(challenge, PayeeReviewTestTexts::kConfirmSend));
    pumpEvents();
    EXPECT_EQ(field->errorText(), std::optional<QString>(PayeeReviewTestTexts::kCodeMissing));
    EXPECT_TRUE(stillOpen(challenge));
    // Still the one creation from saving the form; a count of 2 here would mean the empty code had
    // been sent.
    EXPECT_EQ(fake.creations().size(), 1);

    // Enter in the field confirms with the typed code.
    clickThroughWindow(field->lineEdit());
    typeThroughWindow(challenge, QStringLiteral("4821"));
    pressKeyThroughWindow(challenge, Qt::Key_Return);
    // Enter has closed the last dialog, so the task can now run to its end. 900 is the id the fake
    // gives to the first payee it creates.
    const std::optional<qint64> id = runTask(std::move(task));
    ASSERT_EQ(id, std::optional<qint64>(900));

    ASSERT_EQ(fake.creations().size(), 2);
    const QJsonObject resent = fake.creations().last().json().toObject();
    EXPECT_EQ(resent.value("challenge_id").toString(), "ch-77");
    EXPECT_EQ(resent.value("codigo_desafio").toString(), "4821");
    // The first request must not carry a code, which shows that the payee was accepted on the
    // second attempt and not on the first.
    EXPECT_FALSE(fake.creations().first().json().toObject().contains("codigo_desafio"));
    // One row comes back, with its columns joined by "|": the local payee took over the id 900 and
    // left the queue, and no second row was added beside it.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_pagamentos"), "900|0");
}

TEST_F(OfflinePagamentoReviewTest, CancellingTheSecurityCodeEndsTheReviewWithThePayeeStillWaiting) {
    fake.requireChallenge("ch-1", "1111", QJsonArray{similarPayee(301, "ANA PAULA")});
    const OfflinePagamentoRecord record = localPayee("Ana Paula", QStringLiteral("11144477735"));
    auto task = review(record);
    OfflinePaymentFormDialog *form = waitForForm();
    ASSERT_TRUE(form);
    clickThroughWindow(form->saveButton());
    ASSERT_NO_FATAL_FAILURE(choose("Cadastro similar encontrado", kReviewContinueNew));
    ASSERT_NO_FATAL_FAILURE(choose(PayeeReviewTestTexts::kChallengeTitle, PayeeReviewTestTexts::kCancel));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    EXPECT_EQ(fake.creations().size(), 1);
    // SQLite prints a true comparison as 1, so "1|1" reads as: the id is still negative, and the
    // payee still waits to be sent.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id < 0, pending_sync FROM offline_pagamentos"), "1|1");
}

TEST_F(OfflinePagamentoReviewTest, CorrectingTheDataReopensTheFormWithTheLastSavedValues) {
    fake.requireChallenge("ch-1", "1111", QJsonArray{similarPayee(301, "ANA PAULA")});
    const OfflinePagamentoRecord record = localPayee("Ana Paula", QStringLiteral("11144477735"));
    auto task = review(record);
    OfflinePaymentFormDialog *form = waitForForm();
    ASSERT_TRUE(form);
    // Both forms appear under the same title. Watching the first one until it is destroyed keeps
    // waitForForm from returning the old form as if it were the reopened one.
    const QPointer<OfflinePaymentFormDialog> first(form);
    form->nameField()->setText(QStringLiteral("Ana Paula Prado"));
    clickThroughWindow(form->saveButton());
    ASSERT_NO_FATAL_FAILURE(choose("Cadastro similar encontrado", kReviewCorrect));

    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    QPointer<OfflinePaymentFormDialog> again = waitForForm();
    ASSERT_TRUE(again);
    // The record passed to the review still has the old name, so this text can only come from what
    // the first save stored, in capitals.
    EXPECT_EQ(again->nameField()->text(), "ANA PAULA PRADO");
    clickThroughWindow(findButton(again, OfflinePaymentFormTexts::kCancel));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    EXPECT_EQ(fake.creations().size(), 1);
}

TEST_F(OfflinePagamentoReviewTest, AnExistingPayeeFoundOnlyByNameIsLinkedOnlyOnceConfirmed) {
    // Without a document the upload first searches; a name alone is put to the user.
    fake.payees = {QJsonObject{{"id", 610}, {"nome_completo", "JOAO BATISTA"}, {"cpf_cnpj", "52998224725"}}};
    const OfflinePagamentoRecord record = localPayee("Joao Batista", std::nullopt);

    // Declining comes first because it leaves the payee local and waiting, so the second pass can
    // review the same record. Confirming first would turn the row into 610 and leave nothing to
    // decline.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "declined");
        auto task = review(record);
        OfflinePaymentFormDialog *form = waitForForm();
        ASSERT_TRUE(form);
        const QPointer<OfflinePaymentFormDialog> first(form);
        clickThroughWindow(form->saveButton());
        ASSERT_NO_FATAL_FAILURE(choose("Documento ausente no cadastro", kReviewUseExisting));
        QuarvDialogRoute *question = waitForRoute(PayeeReviewTestTexts::kConfirmLinkTitle);
        ASSERT_TRUE(question);
        // A name alone may belong to someone else, so the question has to show the name, the
        // document and the id for the user to compare.
        EXPECT_TRUE(routeShows(question, "JOAO BATISTA"));
        EXPECT_TRUE(routeShows(question, "52998224725"));
        EXPECT_TRUE(routeShows(question, "#610"));
        if (!confirm) {
            clickThroughWindow(findButton(question, PayeeReviewTestTexts::kDontLink));
            // Not linked: the form comes back; leaving it ends the review.
            ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
            QPointer<OfflinePaymentFormDialog> again = waitForForm();
            ASSERT_TRUE(again);
            clickThroughWindow(findButton(again, OfflinePaymentFormTexts::kCancel));
            EXPECT_FALSE(runTask(std::move(task)).has_value());
            EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id < 0, pending_sync FROM offline_pagamentos"), "1|1");
        } else {
            clickThroughWindow(findButton(question, PayeeReviewTestTexts::kConfirmLink));
            EXPECT_EQ(runTask(std::move(task)), std::optional<qint64>(610));
            EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_pagamentos"), "610|0");
        }
    }
    // Neither pass may create a payee: declining sends nothing, and confirming adopts the existing
    // 610.
    EXPECT_TRUE(fake.creations().isEmpty());
}

TEST_F(OfflinePagamentoReviewTest, NotImportingAfterTheKeyWasRefusedLeavesTheCreatedPayeeOutOfTheQueue) {
    // The creation went through before the key was refused: the payee now has
    // its service id, and leaving the queue must act on that row.
    fake.refuseKeys = true;
    const OfflinePagamentoRecord record = localPayee("Rita Gomes", QStringLiteral("11144477735"));
    auto task = review(record);
    OfflinePaymentFormDialog *form = waitForForm();
    ASSERT_TRUE(form);
    clickThroughWindow(form->saveButton());
    ASSERT_NO_FATAL_FAILURE(choose("Chave PIX já vinculada a outro cadastro.", "Não importar este cadastro"));
    // The review reports no id although the payee was created, so an empty result alone does not
    // prove that nothing reached the service.
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    EXPECT_EQ(fake.creations().size(), 1);
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_pagamentos"), "900|0");
    // The row has to be updated under its new id 900. Acting on the negative id it had before
    // would miss it and leave the payee in the queue.
    EXPECT_TRUE(payees->listPendingForSync().isEmpty());
}

}  // namespace

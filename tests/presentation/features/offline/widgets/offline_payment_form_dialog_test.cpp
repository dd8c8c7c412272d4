/*
 * Exercises the payee form through its fields and buttons, then compares the record its task
 * returns with the row in offline_pagamentos. Each test starts the form with the fixture's open(),
 * which hands back a task still in progress, finds the live widget with formDialog(), and ends the
 * form before runTask() collects the result. An empty result stands for a form that was cancelled
 * or dismissed, a record for one that was saved.
 */
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"

#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"

#include "offline/services/offline_pagamento_service.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using PayeeFormTestTexts = OfflinePaymentFormTexts;

// The form receives plain pointers to host and service, which is why both are members: a task
// local to a test body goes away before the fixture does.
class OfflinePaymentFormDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        db().listPagamentos();  // the store's file exists for the sqlite3 checks
        host.resize(1000, 900);
        host.show();
        // A fatal failure here makes GoogleTest skip the test body, so no test clicks into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Opens the form and waits for it.
    QCoro::Task<std::optional<OfflinePagamentoRecord>> open(std::optional<OfflinePagamentoRecord> record = {},
                                                            QString title = {}) {
        // A QCoro task starts at once and runs to its first suspension, so the form can be waited
        // for while the task is still unfinished.
        auto task = showOfflinePaymentFormDialog(&host, &service, std::move(record), std::move(title));
        // EXPECT, because ASSERT needs a function that returns void. Callers therefore check
        // formDialog() for null themselves.
        EXPECT_TRUE(waitUntil([this] { return formDialog() != nullptr; }));
        pumpEvents();
        return task;
    }

    // Searches visible routes only, so a form that has closed but not yet been deleted is not
    // returned.
    OfflinePaymentFormDialog *formDialog() const {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *dialog = route->findChild<OfflinePaymentFormDialog *>()) {
                return dialog;
            }
        }
        return nullptr;
    }

    // The text is sent to the window and lands in the focused widget, so the click has to come
    // first. With an empty text only the focus moves.
    static void type(FormTextField *field, const QString &text) {
        clickThroughWindow(field->lineEdit());
        typeThroughWindow(field->window(), text);
    }

    // Keeps the order of the given fields and puts nullopt for one without a message, so that a
    // whole row of expectations is compared at once.
    static QList<std::optional<QString>> messagesOf(const QList<FormTextField *> &fields) {
        QList<std::optional<QString>> out;
        for (FormTextField *f : fields) {
            out.append(f->errorText());
        }
        return out;
    }

    QWidget host;
    OfflinePagamentoService service;
};

// One save must report name, document and key together instead of stopping at the first problem.
// Document and contact share one rule, at least one of the two, and its message goes to the
// document field alone, so the phone field stays without one.
TEST_F(OfflinePaymentFormDialogTest, AnEmptySaveShowsEveryMessageAtOnceAndWritesNothing) {
    auto task = open();
    OfflinePaymentFormDialog *dialog = formDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(visibleText(dialog).contains(PayeeFormTestTexts::kNewTitle));
    clickThroughWindow(dialog->saveButton());
    pumpEvents();

    ASSERT_EQ(formDialog(), dialog) << "the form stays open";
    EXPECT_TRUE(dialog->nameField()->errorText().has_value());
    EXPECT_EQ(dialog->documentField()->errorText(),
              std::optional<QString>("Informe o CPF/CNPJ ou o contato (pelo menos um dos dois)"));
    EXPECT_FALSE(dialog->phoneField()->errorText().has_value());
    EXPECT_EQ(dialog->keyField()->errorText(), std::optional<QString>(PayeeFormTestTexts::kKeyMissing));
    // errorText() is only the field's state; the visible text proves that the messages also reach
    // the screen.
    const QString shown = visibleText(dialog);
    EXPECT_TRUE(shown.contains(*dialog->nameField()->errorText()));
    EXPECT_TRUE(shown.contains(PayeeFormTestTexts::kKeyMissing));
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT COUNT(*) FROM offline_pagamentos"), "0");

    click(findButton(dialog, PayeeFormTestTexts::kCancel));
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

// The name is left empty in each case, so the save is refused even where the three compared fields
// pass, as in "branch alone is enough". That is what keeps the row count at 0 after the loop.
TEST_F(OfflinePaymentFormDialogTest, EachFieldsRuleRefusesItsBadValueOnSave) {
    struct Case {
        const char *what;
        QString document;
        QString phone;
        bool conta;
        QString branch;
        QString account;
        QList<std::optional<QString>> expected;  // document, phone, key or account
    };
    // Both texts come from the rules themselves instead of being written out. The ASSERT below
    // makes sure the samples are really refused, since a nullopt would silently turn the
    // expectation into "no message".
    const std::optional<QString> invalidDocument =
        PaymentBeneficiaryRules::validateDocumentIfPresent(QStringLiteral("12345678900"));
    const std::optional<QString> shortPhone = PaymentBeneficiaryRules::validateContactIfPresent(QStringLiteral("119876543"));
    ASSERT_TRUE(invalidDocument && shortPhone);
    const QList<Case> cases = {
        {"invalid CPF", "12345678900", "", false, "", "", {invalidDocument, std::nullopt, PayeeFormTestTexts::kKeyMissing}},
        {"nine-digit phone alone", "", "119876543", false, "", "", {std::nullopt, shortPhone, PayeeFormTestTexts::kKeyMissing}},
        {"account without branch or number", "52998224725", "", true, "", "",
         {std::nullopt, std::nullopt, PayeeFormTestTexts::kAccountMissing}},
        {"branch alone is enough", "52998224725", "", true, "0001", "", {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto task = open();
        OfflinePaymentFormDialog *dialog = formDialog();
        ASSERT_TRUE(dialog);
        // Letters typed in the digit fields are dropped.
        type(dialog->documentField(), QStringLiteral("ab") + c.document);
        type(dialog->phoneField(), c.phone);
        EXPECT_EQ(dialog->documentField()->text(), c.document);
        // Branch and account belong to the bank account choice, so it is selected before anything
        // is typed in them.
        if (c.conta) {
            clickThroughWindow(dialog->contaChoice());
            type(dialog->branchField(), c.branch);
            type(dialog->accountField(), c.account);
        }
        dialog->save();
        pumpEvents();
        // The message about payment data sits on the account field for a bank account and on the
        // key field for Pix, so the third compared field follows the choice.
        EXPECT_EQ(messagesOf({dialog->documentField(), dialog->phoneField(),
                              c.conta ? dialog->accountField() : dialog->keyField()}),
                  c.expected);
        EXPECT_TRUE(dialog->nameField()->errorText().has_value()) << "the name is still empty";
        click(findButton(dialog, PayeeFormTestTexts::kCancel));
        EXPECT_FALSE(runTask(std::move(task)).has_value());
    }
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT COUNT(*) FROM offline_pagamentos"), "0");
}

// The key stays behind in a field that the switch hides, so the save has to go by the chosen kind
// and not by what the fields contain.
TEST_F(OfflinePaymentFormDialogTest, AKeyTypedBeforeSwitchingToContaIsNotSaved) {
    auto task = open();
    OfflinePaymentFormDialog *dialog = formDialog();
    ASSERT_TRUE(dialog);
    type(dialog->nameField(), QStringLiteral("maria  de souza"));
    type(dialog->phoneField(), QStringLiteral("11987654321"));
    type(dialog->keyField(), QStringLiteral("maria@exemplo.com"));
    clickThroughWindow(dialog->contaChoice());
    EXPECT_FALSE(dialog->keyField()->isVisible());
    type(dialog->bankNameField(), QStringLiteral("Banco do Brasil"));
    type(dialog->bankCodeField(), QStringLiteral("001"));
    type(dialog->branchField(), QStringLiteral("1234"));
    type(dialog->accountField(), QStringLiteral("98765-0"));
    type(dialog->accountTypeField(), QStringLiteral("Corrente"));
    clickThroughWindow(dialog->saveButton());

    const std::optional<OfflinePagamentoRecord> saved = runTask(std::move(task));
    ASSERT_TRUE(saved);
    // A payee first stored on this device gets a negative id, in contrast to the edited payee 41,
    // which keeps its own.
    EXPECT_LT(saved->id, 0);
    // The name is stored in upper case with runs of spaces reduced to one: "maria  de souza" was
    // typed with two.
    EXPECT_EQ(saved->nomeCompleto, "MARIA DE SOUZA");
    EXPECT_EQ(saved->paymentKind, OfflinePaymentKind::conta);
    EXPECT_TRUE(saved->pendingSync);
    // IFNULL turns NULL into "-", so the two dashes prove that key and key type are NULL; an empty
    // string would leave nothing between the bars.
    EXPECT_EQ(sqliteCli(db().currentPath(),
                        "SELECT payment_kind, IFNULL(chave_pix, '-'), IFNULL(tipo_chave_pix, '-'), banco_nome, "
                        "banco_codigo, agencia, conta, tipo_conta, telefone FROM offline_pagamentos"),
              "conta|-|-|Banco do Brasil|001|1234|98765-0|Corrente|11987654321");
}

// A stored kind of none opens with the defaults Pix and Celular. The final query has no WHERE, so
// a save that added a second row instead of changing row 41 would alter its output.
TEST_F(OfflinePaymentFormDialogTest, APayeeWithoutPaymentDataOpensOnPixWithCelularAndSavesTheEdit) {
    OfflinePagamentoRecord record;
    record.id = 41;
    record.nomeCompleto = QStringLiteral("JOSE LIMA");
    record.cpfCnpj = QStringLiteral("52998224725");
    record.paymentKind = OfflinePaymentKind::none;
    record.pendingSync = false;
    db().upsertPagamento(record);

    auto task = open(record);
    OfflinePaymentFormDialog *dialog = formDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(visibleText(dialog).contains(PayeeFormTestTexts::kEditTitle));
    EXPECT_EQ(dialog->kind(), OfflinePaymentKind::pix);
    EXPECT_TRUE(dialog->pixChoice()->isChecked());
    EXPECT_EQ(dialog->keyTypeField()->current(), "Celular");
    EXPECT_EQ(dialog->nameField()->text(), "JOSE LIMA");
    EXPECT_EQ(dialog->documentField()->text(), "52998224725");
    dialog->keyTypeField()->comboBox()->setCurrentText(QStringLiteral("CPF"));
    type(dialog->keyField(), QStringLiteral("52998224725"));
    clickThroughWindow(dialog->saveButton());

    const std::optional<OfflinePagamentoRecord> saved = runTask(std::move(task));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, 41);
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, payment_kind, chave_pix, tipo_chave_pix FROM offline_pagamentos"),
              "41|pix|52998224725|CPF");
}

TEST_F(OfflinePaymentFormDialogTest, AGivenTitleIsShownAndATapOutsideClosesWithNothing) {
    auto task = open(std::nullopt, QStringLiteral("Revisar cadastro (ANA)"));
    ASSERT_TRUE(formDialog());
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Revisar cadastro (ANA)"));
    ASSERT_TRUE(route);
    // The barrier is the part of the route outside the dialog. Tapping it resolves the task empty,
    // just as Cancel does.
    tapBarrier(route);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

}  // namespace

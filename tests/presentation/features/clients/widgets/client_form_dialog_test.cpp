// The client form against the fake service, in an offscreen window, keys and
// clicks given to the window as a person gives them.
#include "signed_in_user.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/widgets/client_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/preferences/auth_preferences.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace client_form_dialog_test {

const QString kUpsert = u"/api/clients/upsert"_s;
const QString kNextCode = u"/api/clients/next-code"_s;
const QString kPayees = u"/api/usuarios-pagamento"_s;
// The 17 must stay equal to the id in anaRecord() and anaRow(): an edit opened on that row reads
// the full record from this path.
const QString kAna = u"/api/clients/17"_s;

// The full record, with values that let a wrong round trip show: the document is stored without
// its mask, the phone with one, the note is empty, and the table is "Ouro", not the "Padrão" a new
// record opens on. The id is a number here, while the form sends it back as the text "17".
QJsonObject anaRecord() {
    return QJsonObject{{"id", 17},
                       {"nome", "Ana"},
                       {"codigo", "A-9"},
                       {"cpf_cnpj", "39053344705"},
                       {"telefone", "(41) 99999-0000"},
                       {"email", "ana@exemplo.com"},
                       {"endereco", "Rua das Flores, 10"},
                       {"cidade", "Curitiba"},
                       {"estado", "PR"},
                       {"cep", "80010-000"},
                       {"observacao", ""},
                       {"tipo", "cliente"},
                       {"imagem", ""},
                       {"chave_pix", "ana@pix.com"},
                       {"tipo_chave_pix", "email"},
                       {"genero", "Feminino"},
                       {"cliente_desde", "2020-05-04"},
                       {"apelido", "Aninha"},
                       {"tabela_precos", "Ouro"},
                       {"pagamento_id", 12},
                       {"pagamento_nome", "Maria"}};
}

// The short row an edit starts from. It carries only name, id, code and payee id, so an address or
// a Pix key seen in the form or in the request can only have come from the full record.
ContactSummary anaRow() {
    return ContactSummary{.nome = u"Ana"_s, .id = u"17"_s, .codigo = u"A-9"_s, .pagamentoId = 12};
}

// One call of the form's saveAssignment, kept so that a test can check which client was moved to
// which table, or that nobody was.
struct Assigned {
    ContactSummary client;
    QString table;
};

// Ties the form's coroutine to the test body. open() starts the flow and returns its dialog, the
// test then types and clicks, and the coroutine leaves its outcome in result and finished. Since
// the coroutine holds a plain pointer to the fixture, a test may end early only because TearDown()
// brings the flow to its end.
class ClientFormDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside a called function only leaves that function, so without this
        // wrapper the steps below would run on a base fixture that was not set up.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "5");
        AuthPreferences::saveUserId(7);
        signInTestUser(7, u"rita"_s, u"gerente"_s);
        // Put in place before a form opens, so that the scripted answer stands in for a person's
        // and prompt->asked counts the questions.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);

        // These are the replies of a service that works. A test that needs a failure registers the
        // same method and path again before it calls open().
        service.on("GET", kNextCode, FakeReply::json(QJsonObject{{"code", "1042"}}));
        service.on("GET", kPayees,
                   FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 12}, {"nome_completo", "Maria"}}}},
                                               {"total_cadastros", 1},
                                               {"total_filtrados", 1}}));
        service.on("POST", kUpsert, FakeReply::json(QJsonObject{{"ok", true}}));
        service.on("GET", kAna, FakeReply::json(anaRecord()));
        host.resize(1000, 800);
        host.show();
        // Keys and clicks go through this window, so it must be exposed before a test sends the
        // first one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // The opening coroutine writes into this fixture when the form's flow
        // ends, so the flow must end before the fixture goes: a form with typed
        // values asks before it closes, and that question is closed too.
        for (int round = 0; round < 4 && opened && !finished; ++round) {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (QAbstractButton *discard = findButton(route, u"Descartar"_s)) {
                    discard->click();
                } else if (QAbstractButton *cancel = findButton(route, u"Cancelar"_s)) {
                    cancel->click();
                }
            }
            pumpEvents();
        }
        // Whatever is still visible after those rounds is closed directly, without looking for a
        // button.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
        // A test that opened no form has nothing to wait for, hence the check of opened before the
        // wait.
        EXPECT_TRUE(!opened || waitUntil([this] { return finished; })) << "the form's flow never ended";
    }

    // Builds the callbacks the form gets from its surroundings. Both capture the fixture, so they
    // are valid only while it lives. The order of the table names matters: a new record is
    // expected on the first, and the keyboard choice in a later test needs "Ouro" right after
    // "Padrão".
    ClientFormHost formHost() {
        ClientFormHost form;
        form.priceTableNames = {u"Padrão"_s, u"Ouro"_s};
        // Reads the member when the form asks, not when the host is built, and ignores which
        // client is asked about. An empty name means no assignment, and the form then falls back
        // to the record's own table.
        form.resolveAssignedTable = [this](const ContactSummary &) { return assignedTable; };
        // The arguments are taken by value, so they live in the coroutine's own frame. The
        // co_return is what makes this lambda a coroutine; without it the body would have to build
        // and return a Task itself.
        form.saveAssignment = [this](ContactSummary saved, QString table) -> QCoro::Task<void> {
            assigned.append({std::move(saved), std::move(table)});
            co_return;
        };
        return form;
    }

    // Opens the form and waits for it.
    QuarvDialogRoute *open(std::optional<ContactSummary> existing = std::nullopt) {
        // Clears what an earlier opening left, so one test can open the form twice. The list of
        // assignments is not cleared, so its size counts over all openings of the test.
        finished = false;
        opened = true;
        result.reset();
        // The lambda captures nothing and gets everything as parameters. Parameters are copied
        // into the coroutine's frame, while captures would stay in the lambda object, which is
        // gone at the end of this statement although the coroutine is still waiting for the form.
        spawn([](ClientFormDialogTest *test, ClientFormHost form,
                 std::optional<ContactSummary> row) -> QCoro::Task<> {
            auto opening = openClientForm(&test->host, AppScope::root(), std::move(form), std::move(row));
            // The result is stored before finished is set, so a test that has seen finished may
            // read result at once.
            test->result = co_await std::move(opening);
            test->finished = true;
        }(this, formHost(), std::move(existing)));
        // The dialog is recognised by its "Salvar" button. Tests assert on the returned pointer
        // before they use it.
        return waitForRoute(u"Salvar"_s);
    }

    // The object name sits on the FormTextField, and the line edit inside it is what gets
    // returned. Null means that no field has that name.
    static QLineEdit *field(QWidget *route, const char *name) {
        auto *found = route->findChild<FormTextField *>(QLatin1String(name));
        return found ? found->lineEdit() : nullptr;
    }

    // A missing field gives an empty text, the same as an empty choice, so compare it with a text
    // that is not empty.
    static QString comboText(QWidget *route, const char *name) {
        auto *found = route->findChild<FormDropdownField *>(QLatin1String(name));
        return found ? found->current() : QString();
    }

    // Scrolls to the field and clicks into it.
    static void focusField(QLineEdit *edit) {
        // Twice: the first scroll lays the scrolled form out anew.
        for (int pass = 0; pass < 2; ++pass) {
            scrollIntoView(edit);
            pumpEvents();
        }
        // Typed keys go to the window and from there to the widget with the focus. Without the
        // wait below, the first characters could land in the field that had it before.
        clickThroughWindow(edit);
        waitUntil([edit] { return edit->hasFocus(); });
    }

    // Replaces the field's text by typing, as a person does.
    static void retype(QWidget *route, QLineEdit *edit, const QString &text) {
        // Ctrl+A selects the old text and Backspace removes it, so the new text starts in an empty
        // field and a mask meets it key by key, as it does in use.
        focusField(edit);
        pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
        pressKeyThroughWindow(route, Qt::Key_Backspace);
        typeThroughWindow(route, text);
    }

    // Clicks only and does not wait: the caller has to wait for finished, a feedback message or a
    // text in the form. A missing button fails the test but leaves only this method.
    void save(QWidget *route) {
        QAbstractButton *button = findButton(route, u"Salvar"_s);
        ASSERT_TRUE(button);
        clickThroughWindow(button);
    }

    // No feedback yet reads as an empty text, so a test can poll this until the expected message
    // appears.
    static QString shownFeedback() {
        const auto last = lastFeedback();
        return last ? last->message : QString();
    }

    QWidget host;
    // Agrees by default; a test sets answer to false to refuse.
    std::shared_ptr<ScriptedWritePrompt> prompt = std::make_shared<ScriptedWritePrompt>(true);
    QList<Assigned> assigned;
    QString assignedTable;  // the table the list shows for the client; empty: none assigned
    // Set when the opening coroutine has run to its end, after a save as well as after a cancel.
    bool finished = false;
    // Stays true once a test has opened a form; TearDown() uses it to tell a flow that has not
    // ended from one that was not started.
    bool opened = false;
    // The saved name after a save, empty after a cancel. It is also empty while the form is open,
    // so check finished first.
    std::optional<QString> result;
};

// Only the payee list fails here; the next code still arrives, so the code field is filled and
// locked. The defaults must not count as changes, or "Cancelar" would raise the question about
// unsaved values.
TEST_F(ClientFormDialogTest, ANewRecordOpensWithItsDefaultsEvenWithoutPayeesAndClosesAtOnceWithoutAsking) {
    service.on("GET", kPayees, FakeReply::json(QJsonObject{{"error", "boom"}}, 500));
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route) << "a failed payee list still opens the form";
    EXPECT_TRUE(routeShows(route, u"Cadastrar cliente/fornecedor"_s));
    QLineEdit *code = field(route, "clientFormCodigo");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), u"1042"_s);
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_TRUE(route->findChild<QCheckBox *>(u"clientFormAutoCodigo"_s)->isChecked());
    // Compared with the application's clock, the one the fixture has in force, rather than with a
    // fixed date.
    EXPECT_EQ(field(route, "clientFormClienteDesde")->text(), Clock::current().now().date().toString(u"yyyy-MM-dd"_s));
    EXPECT_EQ(comboText(route, "clientFormTipo"), u"Cliente"_s);
    EXPECT_EQ(comboText(route, "clientFormTabela"), u"Padrão"_s);
    EXPECT_EQ(comboText(route, "clientFormGenero"), u"Não informar"_s);
    EXPECT_TRUE(routeShows(route, u"Nenhum"_s));

    clickThroughWindow(findButton(route, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, std::nullopt);
    // Gives a late question or request the chance to turn up; checked at once, its absence would
    // prove nothing.
    EXPECT_TRUE(waitForPostedEvents());
    for (QuarvDialogRoute *open : visibleRoutes()) {
        EXPECT_FALSE(routeShows(open, u"Alterações não salvas"_s));
    }
    EXPECT_EQ(service.count(u"POST"_s, kUpsert), 0);
}

// The name is typed as " Nova Sucata " and must come back trimmed, both in the request and in the
// form's result.
TEST_F(ClientFormDialogTest, ANewRecordIsCreatedWithoutIdAndItsTableGoesToTheSavedCode) {
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    focusField(field(route, "clientFormNome"));
    typeThroughWindow(route, u" Nova Sucata "_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, u"Nova Sucata"_s);

    ASSERT_EQ(service.count(u"POST"_s, kUpsert), 1);
    const QJsonObject body = service.lastRequest(u"POST"_s, kUpsert).json().toObject();
    // A request without an id is what makes the upsert create a record instead of changing one.
    EXPECT_FALSE(body.contains("id"));
    EXPECT_EQ(body.value("nome").toString(), u"Nova Sucata"_s);
    EXPECT_EQ(body.value("codigo").toString(), u"1042"_s);
    EXPECT_EQ(body.value("tipo").toString(), u"cliente"_s);
    EXPECT_EQ(body.value("pagamento_id").toString(), u""_s);
    EXPECT_TRUE(body.value("email").isNull());
    EXPECT_EQ(prompt->asked, 0) << "creating is not confirmed";

    ASSERT_EQ(assigned.size(), 1);
    EXPECT_EQ(assigned.first().client.codigo, u"1042"_s);
    // The reply to the save is only {"ok": true} and names no id, so the code 1042 is what ties
    // the new client to its table.
    EXPECT_EQ(assigned.first().client.id, std::nullopt);
    EXPECT_EQ(assigned.first().table, u"Padrão"_s);
    EXPECT_EQ(shownFeedback(), u"Cadastro criado com sucesso."_s);
}

// A dropped connection leaves open whether the service stored the record. Sending the same key
// again lets a service recognise the repeat, where a new key could create the client twice.
TEST_F(ClientFormDialogTest, SavingAgainAfterADroppedAnswerSendsTheSameIdempotencyKey) {
    int calls = 0;
    service.on("POST", kUpsert, [&calls](const RecordedRequest &) {
        FakeReply reply = FakeReply::json(QJsonObject{{"ok", true}});
        // True only for the first call: calls goes from 0 to 1 and the connection drops, and from
        // 2 on the reply arrives.
        reply.dropConnection = ++calls == 1;
        return reply;
    });
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    focusField(field(route, "clientFormNome"));
    typeThroughWindow(route, u"Ferro Velho"_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return shownFeedback() == u"Falha ao salvar cadastro."_s; }));
    EXPECT_FALSE(finished);
    // Counted rather than taken to be one, so the check below asks only that the second click adds
    // exactly one request.
    const int afterFirst = service.count(u"POST"_s, kUpsert);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    const QList<RecordedRequest> sent = service.requestsTo(u"POST"_s, kUpsert);
    ASSERT_EQ(sent.size(), afterFirst + 1);
    const QByteArray key = sent.first().header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    for (const RecordedRequest &request : sent) {
        EXPECT_EQ(request.header("Idempotency-Key"), key);
    }
}

// The form reads the record, changes one field and writes everything back, so a value lost on the
// way would be wiped at the service. assignedTable is empty here, which is why the record's "Ouro"
// is shown.
TEST_F(ClientFormDialogTest, AnEditSendsBackWhatTheFormDoesNotShowWithTheMaskedDocumentAndThePhoneDigits) {
    QuarvDialogRoute *route = open(anaRow());
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Editar cadastro"_s));
    EXPECT_EQ(field(route, "clientFormDocumento")->text(), u"39053344705"_s) << "shown as stored until edited";
    EXPECT_EQ(field(route, "clientFormTelefone")->text(), u"(41) 99999-0000"_s);
    EXPECT_EQ(comboText(route, "clientFormTabela"), u"Ouro"_s);
    EXPECT_TRUE(routeShows(route, u"#12 - Maria"_s));
    EXPECT_FALSE(field(route, "clientFormCodigo")->isReadOnly());

    // The same eleven digits are typed again, because only typing runs the mask: 39053344705
    // becomes 390.533.447-05, and that form is what gets sent.
    retype(route, field(route, "clientFormDocumento"), u"39053344705"_s);
    EXPECT_EQ(field(route, "clientFormDocumento")->text(), u"390.533.447-05"_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(prompt->asked, 1) << "an edit passes the write confirmation";

    const QJsonObject body = service.lastRequest(u"POST"_s, kUpsert).json().toObject();
    EXPECT_EQ(body.value("id").toString(), u"17"_s);
    EXPECT_EQ(body.value("cpf_cnpj").toString(), u"390.533.447-05"_s);
    // The phone goes the other way: shown as (41) 99999-0000, sent as its eleven digits.
    EXPECT_EQ(body.value("telefone").toString(), u"41999990000"_s);
    EXPECT_EQ(body.value("email").toString(), u"ana@exemplo.com"_s);
    EXPECT_EQ(body.value("endereco").toString(), u"Rua das Flores, 10"_s);
    EXPECT_EQ(body.value("cidade").toString(), u"Curitiba"_s);
    EXPECT_EQ(body.value("cep").toString(), u"80010-000"_s);
    EXPECT_EQ(body.value("chave_pix").toString(), u"ana@pix.com"_s);
    EXPECT_EQ(body.value("tipo_chave_pix").toString(), u"email"_s);
    EXPECT_TRUE(body.value("observacao").isNull()) << "null only where the record holds none";
    EXPECT_EQ(body.value("apelido").toString(), u"Aninha"_s);
    EXPECT_EQ(body.value("cliente_desde").toString(), u"2020-05-04"_s);
    EXPECT_EQ(body.value("pagamento_id").toString(), u"12"_s);
    EXPECT_TRUE(assigned.isEmpty()) << "the table was not changed, so no assignment is sent";
    EXPECT_EQ(shownFeedback(), u"Cadastro atualizado."_s);
}

// The client buys at the table the list shows (its assignment), whatever the record's own
// field says: the form opens on it, a nickname edit re-prices nobody, and only a table the
// person chose is assigned.
TEST_F(ClientFormDialogTest, TheFormOpensOnTheAssignedTableAndSendsItOnlyWhenChanged) {
    assignedTable = u"Padrão"_s;  // the record says "Ouro"
    QuarvDialogRoute *route = open(anaRow());
    ASSERT_TRUE(route);
    EXPECT_EQ(comboText(route, "clientFormTabela"), u"Padrão"_s) << "the table the list shows";
    retype(route, field(route, "clientFormApelido"), u"Ana Sucatas"_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kUpsert).json().toObject().value("apelido").toString(),
              u"Ana Sucatas"_s);
    EXPECT_TRUE(assigned.isEmpty()) << "a nickname edit never moves the client to another table";

    // The second opening starts a new flow with a new dialog, so the earlier route pointer must
    // not be used any more.
    route = open(anaRow());
    ASSERT_TRUE(route);
    auto *tabela = route->findChild<FormDropdownField *>(u"clientFormTabela"_s);
    ASSERT_TRUE(tabela);
    // Two passes for the same reason as in focusField().
    for (int pass = 0; pass < 2; ++pass) {
        scrollIntoView(tabela);
        pumpEvents();
    }
    QComboBox *combo = tabela->comboBox();
    clickThroughWindow(combo);
    ASSERT_TRUE(waitUntil([&] { return combo->view() && combo->view()->isVisible(); }));
    // The single Down key below moves by one entry, so this guards the order of the table names:
    // "Padrão" at the current index, "Ouro" next.
    ASSERT_EQ(combo->findText(u"Ouro"_s), combo->currentIndex() + 1) << "the next choice in the list";
    // The open list is a window of its own, so the keys go to that window and not to the form's.
    pressKeyThroughWindow(combo->view()->window(), Qt::Key_Down);
    pressKeyThroughWindow(combo->view()->window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return comboText(route, "clientFormTabela") == u"Ouro"_s; }));
    save(route);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    // One assignment over both openings: none from the nickname edit, one from the table chosen
    // here.
    ASSERT_EQ(assigned.size(), 1) << "a table the person chose is assigned";
    EXPECT_EQ(assigned.first().table, u"Ouro"_s);
    EXPECT_EQ(assigned.first().client.id, u"17"_s);
}

// A refusal ends the save with the failure message but leaves the typed name in place and "Salvar"
// enabled, so the person can try again. The change is still unsaved, so "Cancelar" has to raise
// the question.
TEST_F(ClientFormDialogTest, ARefusedConfirmationKeepsTheFormWithItsValuesAndTheCloseStillAsks) {
    prompt->answer = false;
    QuarvDialogRoute *route = open(anaRow());
    ASSERT_TRUE(route);
    retype(route, field(route, "clientFormNome"), u"Ana Souza"_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return shownFeedback() == u"Falha ao salvar cadastro."_s; }));
    EXPECT_TRUE(route->isVisible());
    EXPECT_EQ(field(route, "clientFormNome")->text(), u"Ana Souza"_s);
    EXPECT_TRUE(findButton(route, u"Salvar"_s)->isEnabled());
    EXPECT_TRUE(assigned.isEmpty());

    clickThroughWindow(findButton(route, u"Cancelar"_s));
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Alterações não salvas"_s, u"Descartar"_s));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, std::nullopt);
}

// The list still supplies name and code, so the form can open, but address, Pix key and the rest
// are unknown. Saving from such a partial record could overwrite stored values with nothing, hence
// the refusal before any request.
TEST_F(ClientFormDialogTest, AnEditWhoseRecordCannotBeReadWholeIsNeverWritten) {
    service.on("GET", kAna, FakeReply::json(QJsonObject{{"error", "boom"}}, 500));
    service.on("GET", u"/api/clients"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 17}, {"nome", "Ana"}, {"codigo", "A-9"}}}));
    QuarvDialogRoute *route = open(anaRow());
    ASSERT_TRUE(route) << "the form opens";
    EXPECT_EQ(field(route, "clientFormNome")->text(), u"Ana"_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] {
        return shownFeedback() ==
               u"Não foi possível carregar o cadastro completo deste cliente. Feche e abra de novo."_s;
    }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count(u"POST"_s, kUpsert), 0);
    EXPECT_FALSE(finished);
}

// Three spaces are text in the field but nothing once trimmed, so the check has to look at the
// trimmed name.
TEST_F(ClientFormDialogTest, ABlankNameIsRefusedBeforeAnythingIsSent) {
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    focusField(field(route, "clientFormNome"));
    typeThroughWindow(route, u"   "_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return routeShows(route, u"Informe o nome."_s); }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count(u"POST"_s, kUpsert), 0);
    EXPECT_TRUE(assigned.isEmpty());
}

// The number of digits picks the document's mask: eleven give 111.222.333-44, fourteen give
// 11.222.333/0001-44.
TEST_F(ClientFormDialogTest, TheMasksFormatWhatIsTyped) {
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    focusField(field(route, "clientFormDocumento"));
    typeThroughWindow(route, u"11122233344"_s);
    EXPECT_EQ(field(route, "clientFormDocumento")->text(), u"111.222.333-44"_s);
    retype(route, field(route, "clientFormDocumento"), u"11222333000144x"_s);
    EXPECT_EQ(field(route, "clientFormDocumento")->text(), u"11.222.333/0001-44"_s) << "a fifteenth character";
    focusField(field(route, "clientFormTelefone"));
    typeThroughWindow(route, u"41987654321"_s);
    EXPECT_EQ(field(route, "clientFormTelefone")->text(), u"(41) 98765-4321"_s);
    retype(route, field(route, "clientFormDocumento"), u"111"_s);
    // Deleting has to work under the mask as well: from 111 one Backspace leaves 11, with nothing
    // put back.
    pressKeyThroughWindow(route, Qt::Key_Backspace);
    EXPECT_EQ(field(route, "clientFormDocumento")->text(), u"11"_s);
}

// With no code to offer, the automatic choice is switched off and the field unlocked; a locked
// empty field would leave no way to give a code.
TEST_F(ClientFormDialogTest, WithoutANextCodeTheCodeIsTypedByHand) {
    service.on("GET", kNextCode, FakeReply::json(QJsonObject{{"error", "boom"}}, 500));
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    QLineEdit *code = field(route, "clientFormCodigo");
    EXPECT_EQ(code->text(), QString());
    EXPECT_FALSE(code->isReadOnly());
    EXPECT_TRUE(code->isEnabled());
    EXPECT_FALSE(route->findChild<QCheckBox *>(u"clientFormAutoCodigo"_s)->isChecked());
    EXPECT_TRUE(routeShows(route, u"Não foi possível obter o próximo código. Informe o código."_s));

    focusField(field(route, "clientFormNome"));
    typeThroughWindow(route, u"Ana"_s);
    focusField(code);
    typeThroughWindow(route, u"77"_s);
    save(route);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kUpsert).json().toObject().value("codigo").toString(), u"77"_s);
}

}  // namespace client_form_dialog_test

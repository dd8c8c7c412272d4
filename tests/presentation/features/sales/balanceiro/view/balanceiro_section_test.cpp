// The scale house's section offscreen against the fake service: continuing or
// opening the user's operation, its tabs, its client, and locking, finalizing
// and cancelling it.
#include "feedback_recorder.h"
#include "private_cupsd.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "services/printing/balanceiro_ticket_print.h"
#include "services/printing/raw_printer.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Reading the user's open operation and opening a new one go to this same path and differ by
// method alone, so counts name GET or POST, while requestsTo(kOpen) returns both kinds in the
// order they arrived.
const QString kOpen = u"/api/balanceiro/operacao/open"_s;
const QString kTrancar = u"/api/balanceiro/operacao/trancar"_s;
const QString kFinalizar = u"/api/balanceiro/operacao/finalizar"_s;
const QString kEmployees = u"/api/employees"_s;

// Builds an operation record as the fake service answers it. Codes are often given in lower case
// here, because the section is expected to hold them in upper case: "op1" becomes "OP1".
QJsonObject operacao(const QString &codigo, QJsonArray itens = {}, bool finalizado = false) {
    return QJsonObject{{"codigo_operacao", codigo}, {"itens", itens}, {"finalizado", finalizado}};
}

// The two weights come in different forms, a JSON number and a text with a decimal comma. Both
// have to be read for the total to be right: 1000.25 + 234.25 = 1234.50, which the finalize
// question shows as "1.234,50 kg".
QJsonArray doisItens() {
    return QJsonArray{QJsonObject{{"id", 1}, {"material_id", 1}, {"material_nome", "Cobre"}, {"peso", 1000.25}},
                      QJsonObject{{"id", 2}, {"material_id", 2}, {"material_nome", "Latão"}, {"peso", "234,25"}}};
}

// Signs in user 7 without any right, sets the default answers and shows a host window for the
// sections. Tests replace a route or a right before they make the section, since opening starts as
// soon as it is shown. Helpers that use ASSERT macros return void and are called inside
// ASSERT_NO_FATAL_FAILURE, because a fatal failure ends just the helper and not the test that
// called it.
class BalanceiroSectionTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone. The macro stops this
        // one too, so nothing below runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signIn(7);
        // The starting point is a user without the lock right. Tests that lock call this again
        // with "balanceiro.trancar", while finalizing is exercised with no right at all.
        permissionServiceProvider().setFromLogin(false, {}, true, std::nullopt);
        controller = std::make_unique<SalesController>(SalesLocalDataSource());
        // No open operation; each open gives a new code.
        service.on("GET", kOpen, FakeReply::json(QJsonObject{{"error", "not found"}}, 404));
        // The count already includes the request being answered, so the first POST gives "op1" and
        // the second "op2". A test that continues "op1" from the GET therefore gets the code OP1
        // again from its first POST, and must tell the new operation by its empty items.
        service.on("POST", kOpen, [this](const RecordedRequest &) {
            return FakeReply::json(operacao(u"op%1"_s.arg(service.count("POST", kOpen))), 201);
        });
        // One code is a text and the other a number, as both forms must be accepted. The
        // one-letter name "B" is there for the test of an employee who cannot lock.
        service.on("GET", kEmployees,
                   FakeReply::json(QJsonArray{QJsonObject{{"codigo", "12"}, {"nome", "Rui Lima"}},
                                              QJsonObject{{"codigo", 13}, {"nome", "B"}}}));
        service.on("GET", u"/api/clients"_s, FakeReply::json(QJsonArray{"Ana", "Metal Sul"}));
        host.resize(1100, 800);
        host.show();
        // Sections are children of this window, and isVisible() is true for a child just when its
        // ancestors are shown as well, so the checks on the tab bar need the host on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Closes dialogs a test left open and runs the pending events while the host and the
    // controller still exist, so that tasks waiting on those dialogs end before the members they
    // use are destroyed.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }

    // Puts the user straight into the root scope's AuthController, with no login request. The
    // status is authenticated whatever the id, so signIn(0) gives a session that is authenticated
    // but has no usable user.
    static void signIn(qint64 userId) {
        AuthState state;
        state.status = AuthStatus::authenticated;
        UserAccount user;
        user.userId = userId;
        user.usuarioLogin = u"balanca"_s;
        state.user = user;
        AppScope::root().get<AuthController>().setState(state);
    }

    // The host owns the returned section. After the events have run the opening has begun but its
    // answers may still be on the way, so callers wait for the state they need before they check
    // anything.
    BalanceiroSection *makeSection(BalanceiroSection::Content content = {}) {
        auto *section = new BalanceiroSection(controller.get(), std::move(content), &host);
        section->resize(host.size());
        section->show();
        pumpEvents();
        return section;
    }

    // A section whose current operation is "OP1" with two items, 1234.5 kg.
    BalanceiroSection *sectionWithItems(BalanceiroSection::Content content = {}) {
        // Replaces the default 404, so the section continues this operation and sends no POST. The
        // route stays in place for the whole test: an operation with no items seen later can't
        // have come from this GET, it came from a POST.
        service.on("GET", kOpen, FakeReply::json(operacao(u"op1"_s, doisItens())));
        BalanceiroSection *section = makeSection(std::move(content));
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be
        // used in a function that returns a pointer.
        EXPECT_TRUE(waitUntil([section] { return section->state().itens.size() == 2; }));
        return section;
    }

    // Picks the entry in the pick-one dialog that is open.
    static void pick(const QString &label) {
        // The dialog opens from a spawned task and fills its list from the service, so there are
        // two waits: one for a route to appear, and one for the loading to end with the label on
        // the page. The last visible route is taken as the one to answer.
        ASSERT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); }));
        auto *view = visibleRoutes().last()->findChild<SelectionDialogView *>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitUntil([view, label] { return !view->isWaiting() && view->pageLabels().contains(label); }))
            << label.toStdString();
        // The index is looked up after the wait has seen the label in the list, so indexOf doesn't
        // give -1 here.
        view->choosePageRow(static_cast<int>(view->pageLabels().indexOf(label)));
    }

    // Answers a dialog known by a text it shows. A dialog that doesn't appear or a button that
    // isn't found stops the helper with that text in the failure, before a null pointer is
    // clicked.
    static void press(const QString &shown, const QString &button) {
        QuarvDialogRoute *route = waitForRoute(shown);
        ASSERT_TRUE(route) << shown.toStdString();
        QAbstractButton *pressed = findButton(route, button);
        ASSERT_TRUE(pressed) << button.toStdString();
        click(pressed);
    }

    // Reads the body of the latest request with this method and path. A body that isn't a JSON
    // object gives an empty object, so a check on a value fails instead of crashing.
    QJsonObject lastBody(const char *method, const QString &path) const {
        return QJsonDocument::fromJson(service.lastRequest(QString::fromLatin1(method), path).body).object();
    }

    // Declared before the host on purpose of order: members are destroyed in reverse, so the host
    // goes first and takes its child sections with it while the controller they point to is still
    // alive.
    std::unique_ptr<SalesController> controller;
    QWidget host;
};

// ----- opening -----

TEST_F(BalanceiroSectionTest, WithoutAnOpenOperationOpeningTheSectionAsksThenOpensOneForTheUser) {
    // The default 404 means that no operation is open. It is not told as a failure but leads on to
    // the POST that opens one.
    BalanceiroSection *section = makeSection();
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao(); }));
    EXPECT_EQ(section->state().codigoOperacao, u"OP1"_s);
    EXPECT_FALSE(section->state().opening);

    // The two requests carry the user in different places: the GET in its query, as text, and the
    // POST in its body, as a number. toInteger() gives 0 for a text, so a body with "7" in quotes
    // would fail the check below.
    const QList<RecordedRequest> asked = service.requestsTo(kOpen);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).method, u"GET"_s);
    EXPECT_EQ(asked.at(0).query.queryItemValue(u"responsavel_user_id"_s), u"7"_s);
    EXPECT_EQ(asked.at(1).method, u"POST"_s);
    EXPECT_EQ(QJsonDocument::fromJson(asked.at(1).body).object().value("responsavel_user_id").toInteger(), 7);

    // The frame: three tabs, the load tab not available yet.
    QTabBar *tabs = section->tabBar();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), u"Marcação Pesagens"_s);
    EXPECT_EQ(tabs->tabText(1), u"Entrada/Saída de carga"_s);
    EXPECT_EQ(tabs->tabText(2), u"Operações finalizadas"_s);
    EXPECT_TRUE(tabs->isVisible());
    tabs->setCurrentIndex(1);
    pumpEvents();
    EXPECT_TRUE(qobject_cast<FeatureUnavailablePage *>(section->tabPage(1)));
}

// The record mixes signs that disagree: "finalizado" is the text "1" while the status is "aberto",
// and the status wins. The client name in capitals is taken as the unidentified client and shown
// in its usual wording, and the code "k7x" is held as "K7X".
TEST_F(BalanceiroSectionTest, AnOpenOperationIsContinuedWithoutOpeningAnother) {
    QJsonObject aberta = operacao(u"k7x"_s, doisItens());
    aberta.insert("finalizado", "1");
    aberta.insert("status", "aberto");
    aberta.insert("cliente_nome", "NÃO IDENTIFICADO");
    service.on("GET", kOpen, FakeReply::json(aberta));
    BalanceiroSection *section = makeSection();
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao(); }));
    // A POST sent by mistake would need a moment to arrive. Without this pause the count of zero
    // could pass before it did.
    pumpEvents(50ms);
    EXPECT_EQ(service.count("POST", kOpen), 0);
    EXPECT_EQ(section->state().codigoOperacao, u"K7X"_s);
    EXPECT_FALSE(section->state().finalizado) << "the text 1 with the status aberto is not finished";
    EXPECT_EQ(section->nomeClienteAtual(), u"Usuário não identificado"_s);
}

// A 201 without an operation code is as much a failure as a 500, since there is nothing to work
// on. In both cases the section's own message is shown, not the "falhou" of the service, and the
// tabs stay in view.
TEST_F(BalanceiroSectionTest, FailuresToOpenSayWhyAndHideNothing) {
    const struct {
        FakeReply answer;
        QString message;
    } cases[] = {
        {FakeReply::json(QJsonObject{{"itens", QJsonArray{}}}, 201), u"Nao foi possivel abrir operacao do balanceiro."_s},
        {FakeReply::json(QJsonObject{{"error", "falhou"}}, 500), u"Nao foi possivel abrir operacao do balanceiro."_s},
    };
    for (const auto &c : cases) {
        service.on("POST", kOpen, c.answer);
        BalanceiroSection *section = makeSection();
        EXPECT_TRUE(waitForSnack(c.message));
        // The snack of the case before may still be on screen: the opening's
        // own end is waited for, not only its text.
        EXPECT_TRUE(waitUntil([section] { return !section->state().opening; }));
        EXPECT_FALSE(section->state().hasOperacao());
        EXPECT_TRUE(section->tabBar()->isVisible());
        // The section is a child of the host and would otherwise stay there, still shown, beside
        // the one of the next case.
        delete section;
    }
}

TEST_F(BalanceiroSectionTest, WithoutALoggedInUserNothingIsAsked) {
    // Id 0 counts as nobody although the status is authenticated. It has to be set before the
    // section is made, because opening reads the user then.
    signIn(0);
    BalanceiroSection *section = makeSection();
    pumpEvents(80ms);
    EXPECT_EQ(service.requestsTo(kOpen).size(), 0);
    EXPECT_FALSE(section->state().hasOperacao());
}

TEST_F(BalanceiroSectionTest, TheFinishedListsReloadEachTimeTheThirdTabSettlesAndComingBackShowsTheFirstTab) {
    // The counters are shared pointers because the callbacks outlive the test body: the section
    // holding them is destroyed with the fixture's host, after the locals here are gone.
    auto finalizadas = std::make_shared<int>(0);
    auto trancadas = std::make_shared<int>(0);
    BalanceiroSection::Content content;
    content.recarregarFinalizadas = [finalizadas](BalanceiroSection &) -> QCoro::Task<> {
        ++*finalizadas;
        co_return;
    };
    content.recarregarTrancadas = [trancadas](BalanceiroSection &) -> QCoro::Task<> {
        ++*trancadas;
        co_return;
    };
    BalanceiroSection *section = makeSection(content);
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao(); }));
    EXPECT_EQ(*finalizadas, 1) << "both lists load as the section opens";
    EXPECT_EQ(*trancadas, 1);

    QTabBar *tabs = section->tabBar();
    // Both changes happen before the events run, so by then the current tab is 0 again and no
    // reload takes place. Loading straight from the index change would raise the count to 2 here.
    tabs->setCurrentIndex(2);
    tabs->setCurrentIndex(0);  // passing over the tab loads nothing
    pumpEvents();
    EXPECT_EQ(*finalizadas, 1);
    // The count goes 1 from opening, 2 when the tab settles here, and 3 after leaving for tab 1
    // and coming back. That last trip reloads even though no events ran between its two steps.
    tabs->setCurrentIndex(2);
    pumpEvents();
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(2);
    pumpEvents();
    EXPECT_EQ(*finalizadas, 3);
    EXPECT_EQ(*trancadas, 3);

    // The third tab is current at this point, so the 0 below comes from showing the section again
    // and not from where the tabs already stood.
    section->hide();
    pumpEvents();
    section->show();
    pumpEvents();
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// Items in an unfinished operation block a new one, and the block is decided from the section's
// own state before any request. Once the same operation is marked finished, the same call goes
// through.
TEST_F(BalanceiroSectionTest, ANewOperationWaitsUntilTheCurrentOneWithItemsIsFinished) {
    BalanceiroSection *section = sectionWithItems();
    runTask(section->iniciarNovaOperacao());
    EXPECT_TRUE(waitForSnack(u"Finalize a operacao atual antes de iniciar uma nova."_s));
    EXPECT_EQ(service.count("POST", kOpen), 0);
    EXPECT_EQ(section->state().itens.size(), 2);

    // A finished one is left for a new one, asked with the force of a POST.
    section->applyOperacaoPayload(operacao(u"OP1"_s, doisItens(), true));
    runTask(section->iniciarNovaOperacao());
    EXPECT_EQ(service.count("POST", kOpen), 1);
    // The code is OP1 both before and after, as the first POST also answers "op1". The empty items
    // and the cleared finished mark are what prove that the operation is new.
    EXPECT_EQ(section->state().codigoOperacao, u"OP1"_s);
    EXPECT_TRUE(section->state().itens.isEmpty());
    EXPECT_FALSE(section->state().finalizado);
}

// ----- the client -----

TEST_F(BalanceiroSectionTest, TheUnidentifiedClientIsStoredByItsNameAndALateAnswerDoesNotUndoTheClear) {
    const QString path = u"/api/balanceiro/operacao/OP1"_s;
    // Echoes a client name if one was sent. The request that clears the client has no name, so its
    // answer has none either, while the answer to the earlier choice still names the unidentified
    // client.
    service.on("PATCH", path, [](const RecordedRequest &request) {
        QJsonObject answer = operacao(u"OP1"_s);
        const QJsonValue nome = request.json().toObject().value("cliente_nome");
        if (nome.isString()) {
            answer.insert("cliente_nome", nome);
        }
        return FakeReply::json(answer);
    });
    BalanceiroSection *section = makeSection();
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao(); }));
    // A typed name is put in first, so that the check below can see the choice of the unidentified
    // client empty it.
    section->updateState([](BalanceiroSectionState &s) { s.clienteNomeText = u"Ana"_s; });

    // From here the answers on this path are kept back until release(), which lets the test look
    // at the state between a request and its answer.
    service.hold(path);
    spawn(section->selecionarClienteBalanceiro());
    ASSERT_NO_FATAL_FAILURE(pick(u"Usuário não identificado"_s));
    ASSERT_TRUE(waitUntil([this, &path] { return service.heldCount(path) == 1; }));
    EXPECT_EQ(lastBody("PATCH", path).value("cliente_nome").toString(), u"Usuário não identificado"_s);
    // The service hasn't answered yet: the choice shows in the state at once, and the PATCH
    // follows it.
    EXPECT_TRUE(section->state().clienteNaoIdentificado);
    EXPECT_TRUE(section->state().clienteNomeText.isEmpty());

    // Cleared before the service answered the choice.
    section->limparClienteBalanceiro();
    ASSERT_TRUE(waitUntil([this, &path] { return service.heldCount(path) == 2; }));
    // The whole body is compared, so the request to clear carries nothing else, not even an empty
    // name.
    EXPECT_EQ(lastBody("PATCH", path), (QJsonObject{{"clear_cliente", true}}));
    // Both answers now arrive, and the one to the first PATCH still carries the client that was
    // chosen. Applying it would bring back a client the user has already cleared, so the section
    // must pass over it.
    service.release(path);
    pumpEvents(80ms);
    EXPECT_FALSE(section->state().clienteNaoIdentificado);
    EXPECT_EQ(section->nomeClienteAtual(), u"—"_s);
}

// ----- lock -----

TEST_F(BalanceiroSectionTest, LockingNeedsTheRightAndSendsNothingWithoutIt) {
    // Without the right the task ends at its first check: even the employees are not read. runTask
    // can wait for it because no dialog opens.
    BalanceiroSection *section = sectionWithItems();
    EXPECT_FALSE(section->podeTrancarPesagem());
    runTask(section->solicitarTrancarPesagem());
    EXPECT_TRUE(waitForSnack(u"Sem permissão para trancar pesagem."_s));
    EXPECT_EQ(service.count("GET", kEmployees), 0);
    EXPECT_EQ(service.count("POST", kTrancar), 0);

    // The same section now answers yes, so the right is looked up at each call and not remembered
    // from when the section was made.
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    EXPECT_TRUE(section->podeTrancarPesagem()) << "full access locks too";
}

// The lock runs through a choice of employee, a question, the POST, a new read of the locked list
// and then a new operation. Each dialog has to be answered for the next step to start, hence spawn
// and not runTask.
TEST_F(BalanceiroSectionTest, ALockByAnEmployeeFreesTheScaleAndOpensANewOperation) {
    permissionServiceProvider().setFromLogin(false, {u"balanceiro.trancar"_s}, true, std::nullopt);
    service.on("POST", kTrancar, FakeReply::json(QJsonObject{{"ok", true}}));
    auto trancadas = std::make_shared<int>(0);
    BalanceiroSection::Content content;
    content.recarregarTrancadas = [trancadas](BalanceiroSection &) -> QCoro::Task<> {
        ++*trancadas;
        co_return;
    };
    BalanceiroSection *section = sectionWithItems(content);
    ASSERT_TRUE(section->podeTrancarPesagem());

    spawn(section->solicitarTrancarPesagem());
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    EXPECT_EQ(service.lastRequest(u"GET"_s, kEmployees).query.queryItemValue(u"status"_s), u"ativo"_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kEmployees).query.queryItemValue(u"limit"_s), u"300"_s);
    QuarvDialogRoute *question = waitForRoute(u"Trancar pesagem?"_s);
    ASSERT_TRUE(question);
    EXPECT_TRUE(routeShows(question, u"Rui Lima vai trancar a marcação OP1."_s));
    click(findButton(question, u"Trancar"_s));

    EXPECT_TRUE(waitForSnack(u"Pesagem OP1 trancada. Balança liberada."_s));
    const QJsonObject body = lastBody("POST", kTrancar);
    EXPECT_EQ(body.value("codigo_operacao").toString(), u"OP1"_s);
    // The employee list gives this code as the text "12", and the lock must send it as a number.
    // toInteger() would give 0 for a text.
    EXPECT_EQ(body.value("funcionario_codigo").toInteger(), 12);
    // The first read comes as the section opens and the second after the lock. More reads would
    // also do, so the check is a lower bound.
    EXPECT_GE(*trancadas, 2) << "the locked list is read again";
    ASSERT_TRUE(waitUntil([this] { return service.count("POST", kOpen) == 1; }));
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao(); }));
    // The open GET still answers the old operation with its two items, so the empty list shows
    // that the new one was opened by the POST.
    EXPECT_TRUE(section->state().itens.isEmpty());
    EXPECT_FALSE(section->isBusy());
}

// Two tries on one section. The first, with a name too short to use, ends after the choice without
// a question; that the second can start at all shows the first one left nothing busy. The single
// POST belongs to the second try, and its 409 leaves the code and the items as they were.
TEST_F(BalanceiroSectionTest, AnEmployeeWithAOneLetterNameLocksNothingAndARefusalKeepsTheOperation) {
    permissionServiceProvider().setFromLogin(false, {u"balanceiro.trancar"_s}, true, std::nullopt);
    service.on("POST", kTrancar, FakeReply::json(QJsonObject{{"error", "Operacao ja trancada"}}, 409));
    BalanceiroSection *section = sectionWithItems();

    spawn(section->solicitarTrancarPesagem());
    ASSERT_NO_FATAL_FAILURE(pick(u"B"_s));
    pumpEvents(60ms);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no question for an unusable employee";

    spawn(section->solicitarTrancarPesagem());
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    ASSERT_NO_FATAL_FAILURE(press(u"Trancar pesagem?"_s, u"Trancar"_s));
    EXPECT_TRUE(waitForSnack(u"Operacao ja trancada"_s));
    EXPECT_EQ(service.count("POST", kTrancar), 1);
    EXPECT_EQ(section->state().codigoOperacao, u"OP1"_s);
    EXPECT_EQ(section->state().itens.size(), 2);
    EXPECT_FALSE(section->isBusy());
}

TEST_F(BalanceiroSectionTest, WithoutActiveEmployeesTheLockSaysSo) {
    permissionServiceProvider().setFromLogin(false, {u"balanceiro.trancar"_s}, true, std::nullopt);
    // Must replace the default list before the lock is asked for. With no employee to offer, no
    // dialog opens and the task ends by itself, so runTask can wait for it.
    service.on("GET", kEmployees, FakeReply::json(QJsonArray{}));
    BalanceiroSection *section = sectionWithItems();
    runTask(section->solicitarTrancarPesagem());
    EXPECT_TRUE(waitForSnack(u"Nenhum funcionário ativo cadastrado."_s));
    EXPECT_EQ(service.count("POST", kTrancar), 0);
}

// ----- finalize -----

TEST_F(BalanceiroSectionTest, FinalizingShowsTheTotalTheCodeAndTheSummaryThenANewEmptyOperation) {
    service.on("POST", kFinalizar, [](const RecordedRequest &) {
        QJsonObject answer = operacao(u"OP1"_s, doisItens(), true);
        answer.insert("cliente_nome", "Usuário não identificado");
        return FakeReply::json(answer);
    });
    // Shared with the callback for the same reason as the counters of the tab test: the section
    // keeps the callback until the fixture is destroyed. Client and code are joined with a bar, so
    // one comparison checks both values, their order and that a single summary was asked for.
    auto resumos = std::make_shared<QStringList>();
    BalanceiroSection::Content content;
    content.imprimirResumoFinalizacao = [resumos](QString cliente, QString codigo) -> QCoro::Task<bool> {
        resumos->append(cliente + u'|' + codigo);
        co_return true;
    };
    BalanceiroSection *section = sectionWithItems(content);
    // This flag alone, with no name typed, has to give "Usuário não identificado" in the question,
    // in the request and in the summary.
    section->updateState([](BalanceiroSectionState &s) { s.clienteNaoIdentificado = true; });

    spawn(section->solicitarFinalizarPesagem());
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    QuarvDialogRoute *question = waitForRoute(u"Finalizar operação?"_s);
    ASSERT_TRUE(question);
    // The item count and the weight are worked out from the section's items: 1000.25 and "234,25"
    // add up to 1234.50, written with a dot for thousands and a comma for decimals.
    for (const QString &line : {u"Código: OP1"_s, u"Cliente: Usuário não identificado"_s, u"Itens: 2"_s,
                                u"Peso total: 1.234,50 kg"_s, u"Finalizando: Rui Lima"_s}) {
        EXPECT_TRUE(routeShows(question, line)) << line.toStdString();
    }
    click(findButton(question, u"Sim, finalizar"_s));

    // This dialog opens after the service has answered, so the request body is there to be read
    // and the state is already marked as finished.
    QuarvDialogRoute *done = waitForRoute(u"Operacao Finalizada"_s);
    ASSERT_TRUE(done);
    const QJsonObject body = lastBody("POST", kFinalizar);
    EXPECT_EQ(body.value("codigo_operacao").toString(), u"OP1"_s);
    EXPECT_EQ(body.value("cliente_nome").toString(), u"Usuário não identificado"_s);
    EXPECT_EQ(body.value("funcionario_codigo").toInteger(), 12);
    auto *code = done->findChild<QLabel *>(u"balanceiroFinalizadoCodigo"_s);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), u"OP1"_s);
    EXPECT_TRUE(section->state().finalizado);
    ASSERT_TRUE(waitUntil([resumos] { return !resumos->isEmpty(); }));
    EXPECT_EQ(*resumos, QStringList{u"Usuário não identificado|OP1"_s});

    click(findButton(done, u"Copiar codigo"_s));
    EXPECT_TRUE(waitForSnack(u"Codigo copiado!"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"OP1"_s);
    // Reprinting with no printer set tells the user and leaves the dialog open, so the code can
    // still be copied or noted.
    click(findButton(done, u"Reimprimir lista"_s));
    EXPECT_TRUE(waitForSnack(u"Impressora do balanceiro nao configurada."_s)) << "no list printer is set here";
    EXPECT_TRUE(stillOpen(done));
    EXPECT_EQ(service.count("POST", kOpen), 0) << "the new operation waits for OK";

    click(findButton(done, u"OK"_s));
    ASSERT_TRUE(waitUntil([this] { return service.count("POST", kOpen) == 1; }));
    // The finished operation also has a code, so waiting for hasOperacao() alone would be met by
    // the old one. Both conditions together hold just for the new operation.
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao() && !section->state().finalizado; }));
    EXPECT_TRUE(section->state().itens.isEmpty());
    EXPECT_FALSE(section->state().clienteNaoIdentificado);
}

// Walks through the checks by changing the state between calls: an operation without items, then
// one with items but already finished, then none at all. Each refusal has its own message, and
// none of them reaches the service.
TEST_F(BalanceiroSectionTest, FinalizeChecksComeBeforeAnyQuestion) {
    BalanceiroSection *section = makeSection();
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao(); }));
    EXPECT_FALSE(runTask(section->confirmarFinalizarPesagemBalanceiro(u"Rui"_s)));
    EXPECT_TRUE(waitForSnack(u"Adicione ao menos um item antes de finalizar."_s));
    section->applyOperacaoPayload(operacao(u"OP1"_s, doisItens(), true));
    EXPECT_FALSE(runTask(section->confirmarFinalizarPesagemBalanceiro(u"Rui"_s)));
    EXPECT_TRUE(waitForSnack(u"Operacao ja esta finalizada."_s));
    // With the code gone there is nothing to finalize, and finalizarPesagem has to notice it
    // itself, because calling it directly goes past the question and its checks.
    section->esquecerOperacaoAtual();
    runTask(section->finalizarPesagem(12));
    EXPECT_TRUE(waitForSnack(u"Operacao nao iniciada."_s));
    EXPECT_EQ(service.count("POST", kFinalizar), 0);
}

// The service answers 200 but with a record that isn't finished. The dialog still opens, and its
// OK asks for a new operation, which is refused because the current one has items and is not
// finished. The state follows the record and not the success of the request.
TEST_F(BalanceiroSectionTest, AnAnswerThatIsNotAFinishedRecordOpensNoNewOperation) {
    service.on("POST", kFinalizar, FakeReply::json(operacao(u"OP1"_s, doisItens(), false)));
    BalanceiroSection *section = sectionWithItems();
    spawn(section->finalizarPesagem(12));
    ASSERT_NO_FATAL_FAILURE(press(u"Operacao Finalizada"_s, u"OK"_s));
    EXPECT_TRUE(waitForSnack(u"Finalize a operacao atual antes de iniciar uma nova."_s));
    EXPECT_EQ(service.count("POST", kOpen), 0);
    EXPECT_EQ(section->state().itens.size(), 2);
}

// The "error" text of the answer is shown as it is. A refusal is a clear answer, so the operation
// stays open for another try and the busy mark is taken away.
TEST_F(BalanceiroSectionTest, ARefusedFinalizeShowsTheServiceWordsAndKeepsTheOperation) {
    service.on("POST", kFinalizar, FakeReply::json(QJsonObject{{"error", "Cliente bloqueado"}}, 422));
    BalanceiroSection *section = sectionWithItems();
    runTask(section->finalizarPesagem(12));
    EXPECT_TRUE(waitForSnack(u"Cliente bloqueado"_s));
    EXPECT_FALSE(section->isBusy());
    EXPECT_FALSE(section->state().finalizado);
    EXPECT_EQ(section->state().codigoOperacao, u"OP1"_s);
}

TEST_F(BalanceiroSectionTest, AFinalizeStoredButUnansweredEndsOnTheFinishedOperationPrintsItsSummaryOnceAndOpensANewOne) {
    // The real path to a printer is used here: a print server started for this test, a raw queue
    // on it and a listener in the place of the device. Where the server can't be started, the test
    // is skipped and not failed.
    PrivateCupsd cupsd;
    if (!cupsd.start()) {
        GTEST_SKIP() << cupsd.reason().toStdString();
    }
    RawQueueListener device;
    ASSERT_TRUE(cupsd.addRawQueue(u"balanca"_s, device.port())) << cupsd.reason().toStdString();
    // The printer and the chosen queue have to be in place before the finalize, since the summary
    // is printed on the way without a further question.
    AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(cupsd.server()));
    runTask(BalanceiroPrinterPreferences::setPrinterId(u"balanca"_s));

    // The service finishes the operation and the connection drops before the answer.
    bool finalizada = false;
    service.on("POST", kFinalizar, [&finalizada](const RecordedRequest &) {
        finalizada = true;
        FakeReply lost;
        lost.dropConnection = true;
        return lost;
    });
    service.on("GET", u"/api/balanceiro/operacao/OP1"_s, [&finalizada](const RecordedRequest &) {
        return FakeReply::json(operacao(u"OP1"_s, doisItens(), finalizada));
    });
    BalanceiroSection::Content content;
    content.imprimirResumoFinalizacao = &imprimirResumoFinalizacaoBalanceiroTicket;
    BalanceiroSection *section = sectionWithItems(content);

    spawn(section->finalizarPesagem(12));
    QuarvDialogRoute *done = waitForRoute(u"Operacao Finalizada"_s);
    ASSERT_TRUE(done) << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    EXPECT_TRUE(section->state().finalizado);
    // After the lost answer the section reads the operation and finds it finished. Sending the
    // POST a second time would finalize an operation the service has already closed.
    EXPECT_EQ(service.count("POST", kFinalizar), 1) << "no second finalize";
    click(findButton(done, u"OK"_s));
    ASSERT_TRUE(waitUntil([this] { return service.count("POST", kOpen) == 1; }));
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao() && !section->state().finalizado; }));
    EXPECT_TRUE(section->state().itens.isEmpty());
    EXPECT_FALSE(section->isBusy());

    // Waits for the bytes the queue delivers to the listener. The heading must be there exactly
    // once: the path through the lost answer must neither skip the summary nor print it twice.
    const QByteArray printed = device.waitForBytes(64);
    EXPECT_EQ(printed.count("BALANCEIRO FINALIZADO"), 1) << cupsd.errorLog().toStdString();
    EXPECT_TRUE(printed.contains("CODIGO: OP1"));
}

// The counterpart of the stored cases: the connection drops in the same way, but the read that
// follows shows that nothing was kept. A finalize is checked on the operation itself, and a lock
// on the list of locked operations.
TEST_F(BalanceiroSectionTest, AnUnansweredFinalizeOrLockTheServiceDidNotStoreKeepsTheOperation) {
    permissionServiceProvider().setFromLogin(false, {u"balanceiro.trancar"_s}, true, std::nullopt);
    FakeReply lost;
    lost.dropConnection = true;
    service.on("POST", kFinalizar, lost);
    service.on("POST", kTrancar, lost);
    service.on("GET", u"/api/balanceiro/operacao/OP1"_s, FakeReply::json(operacao(u"OP1"_s, doisItens())));
    // The list isn't empty but holds another code, so the section has to look for its own
    // operation and can't take any entry as proof of a lock.
    service.on("GET", u"/api/balanceiro/operacao/trancadas"_s,
               FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"codigo_operacao", "OUTRA"}}}}}));
    BalanceiroSection *section = sectionWithItems();

    runTask(section->finalizarPesagem(12));
    ASSERT_TRUE(lastFeedback()) << "the failure is told";
    EXPECT_EQ(service.count("GET", u"/api/balanceiro/operacao/OP1"_s), 1) << "the operation is read again";
    EXPECT_FALSE(section->state().finalizado);
    EXPECT_EQ(section->state().codigoOperacao, u"OP1"_s);
    EXPECT_FALSE(section->isBusy());

    spawn(section->solicitarTrancarPesagem());
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    ASSERT_NO_FATAL_FAILURE(press(u"Trancar pesagem?"_s, u"Trancar"_s));
    ASSERT_TRUE(waitUntil([this] { return service.count("GET", u"/api/balanceiro/operacao/trancadas"_s) == 1; }));
    // The new operation would be opened after the list is read, so a wrong POST gets time to
    // arrive before the count of zero is checked.
    pumpEvents(50ms);
    EXPECT_EQ(section->state().codigoOperacao, u"OP1"_s);
    EXPECT_EQ(section->state().itens.size(), 2);
    EXPECT_EQ(service.count("POST", kOpen), 0);
    EXPECT_FALSE(section->isBusy());
}

TEST_F(BalanceiroSectionTest, ALockStoredButUnansweredFreesTheScaleAsALockDoes) {
    permissionServiceProvider().setFromLogin(false, {u"balanceiro.trancar"_s}, true, std::nullopt);
    bool trancada = false;
    service.on("POST", kTrancar, [&trancada](const RecordedRequest &) {
        trancada = true;
        FakeReply lost;
        lost.dropConnection = true;
        return lost;
    });
    service.on("GET", u"/api/balanceiro/operacao/trancadas"_s, [&trancada](const RecordedRequest &) {
        QJsonArray items;
        if (trancada) {
            // The list gives the code in lower case while the section holds "OP1". The two must
            // still match, or a stored lock would be taken for one that failed.
            items.append(QJsonObject{{"codigo_operacao", "op1"}});
        }
        return FakeReply::json(QJsonObject{{"items", items}});
    });
    BalanceiroSection *section = sectionWithItems();

    spawn(section->solicitarTrancarPesagem());
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    ASSERT_NO_FATAL_FAILURE(press(u"Trancar pesagem?"_s, u"Trancar"_s));
    EXPECT_TRUE(waitForSnack(u"Pesagem OP1 trancada. Balança liberada."_s));
    ASSERT_TRUE(waitUntil([this] { return service.count("POST", kOpen) == 1; }));
    ASSERT_TRUE(waitUntil([section] { return section->state().hasOperacao(); }));
    EXPECT_TRUE(section->state().itens.isEmpty());
    // The lock is recognised from the list and is not sent again.
    EXPECT_EQ(service.count("POST", kTrancar), 1);
}

// ----- cancel -----

TEST_F(BalanceiroSectionTest, CancellingAsksOnceAndDeletesTheOperationOnce) {
    service.on("DELETE", u"/api/balanceiro/operacao/OP1"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    BalanceiroSection *section = sectionWithItems();
    // Kept before the cancel, because the test asks for a step of exactly one and not for a fixed
    // number.
    const int generation = section->state().uploadGeneration;

    spawn(section->cancelarOperacaoAtual());
    QuarvDialogRoute *question = waitForRoute(u"Confirma cancelar a operação OP1?"_s);
    ASSERT_TRUE(question);
    EXPECT_TRUE(routeShows(question, u"Esta ação remove a operação, todos os itens e as imagens registradas."_s));
    click(findButton(question, u"Cancelar operação"_s));
    ASSERT_TRUE(waitUntil([section] { return !section->state().hasOperacao(); }));
    // Gives a second question the time to appear. The operation is already gone by now, so any
    // dialog still opening would be one too many.
    pumpEvents(50ms);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no second question";
    EXPECT_EQ(service.count("DELETE", u"/api/balanceiro/operacao/OP1"_s), 1);
    EXPECT_TRUE(section->state().itens.isEmpty());
    EXPECT_EQ(section->state().uploadGeneration, generation + 1);

    // "Voltar" keeps it.
    section->applyOperacaoPayload(operacao(u"OP1"_s, doisItens()));
    spawn(section->cancelarOperacaoAtual());
    ASSERT_NO_FATAL_FAILURE(press(u"Confirma cancelar a operação OP1?"_s, u"Voltar"_s));
    pumpEvents(50ms);
    EXPECT_EQ(service.count("DELETE", u"/api/balanceiro/operacao/OP1"_s), 1);
    EXPECT_EQ(section->state().itens.size(), 2);
}

}  // namespace

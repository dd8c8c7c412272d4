/*
 * Drives the dialog that picks a payee before a purchase is finalized, against a fake HTTP
 * service, from the search to the stored preselection. A test starts the selection as a coroutine,
 * keeps its task while it works the dialog's widgets, and runs the task to its end once the dialog
 * has been answered or closed. Running it earlier would wait for an answer that no one gives. One
 * fixture replaces the payee forms by a fake with a canned answer, the other keeps the real form
 * windows to check where typed keys go.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/payments/widgets/payee_user_form_dialog.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_selection_dialog.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Answers, holds and request counts are all keyed by this path, so the tests must use the same
// text as the code that sends the request.
const QString kPayeesPath = QStringLiteral("/api/usuarios-pagamento");

// Takes the place of the payee forms so that no form window opens. The Pix key and account forms
// answer with nothing, and quick creation hands back what the test stored in created.
class CreatingPayeeForms final : public PurchasePayeeForms {
public:
    QCoro::Task<std::optional<QJsonObject>> openPixKeyForm(QWidget *, PixKeyFormRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QJsonObject>> openContaForm(QWidget *) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QJsonObject>> quickCreatePayee(QWidget *) override {
        // The answer is a copy, so created keeps its value for a later call.
        std::optional<QJsonObject> answer = created;
        co_return answer;
    }
    // Empty until a test sets it, and quickCreatePayee then answers that no payee was created.
    std::optional<QJsonObject> created;
};

// Builds one payee as the list endpoint sends it. An id of 0 leaves the key out altogether, which
// is how the tests make a payee without an id. The name and id go in after extra and so win over
// the same keys in it.
QJsonObject row(qint64 id, const QString &name, const QJsonObject &extra = {}) {
    QJsonObject out = extra;
    if (id != 0) {
        out.insert("id", id);
    }
    out.insert("nome_completo", name);
    return out;
}

class PurchasePaymentSelectionTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only leaves that function. This wrapper stops here as
        // well, so the lines below do not use a host or controller that was never set up.
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        forms = std::make_shared<CreatingPayeeForms>();
        // The override is in place before a test opens the dialog. The fixture shares ownership of
        // the fake, so a test can still set created later.
        AppScope::root().overrideInstance<PurchasePayeeForms>(forms);
        preselection = new PurchasePaymentPreselection(&host, controller.get(), &host);
    }

    // A later call takes over from the earlier answer for this path, so one test can go from a
    // failing search to an empty one.
    void serveList(const QJsonArray &rows) {
        service.on("GET", kPayeesPath, FakeReply::json(QJsonObject{{"data", rows}}));
    }
    // The coroutine runs until the dialog is waiting for the user, then returns the task. The
    // caller has to keep it and pass it to runTask after closing the dialog.
    QCoro::Task<> open() {
        return selectPurchasePaymentBeforeFinalize(&host, controller.get(), preselection);
    }
    // Gives null when the route holds no such panel.
    static PurchasePaymentSelectionPanel *panelOf(QuarvDialogRoute *route) {
        return route->findChild<PurchasePaymentSelectionPanel *>();
    }
    // Goes through the field and the button as the operator would. It does not wait for the
    // answer, so callers wait for a phase or for a held request.
    static void search(PurchasePaymentSelectionPanel *panel, const QString &text) {
        panel->searchField()->setText(text);
        click(panel->searchButton());
    }
    static QStringList rowTexts(QuarvDialogRoute *route) {
        QStringList out;
        // findChildren also returns hidden rows, hence the visibility check before a row is
        // counted.
        for (PurchasePaymentRow *r : route->findChildren<PurchasePaymentRow *>(QStringLiteral("purchasePaymentRow"))) {
            if (r->isVisible()) {
                out.append(r->config().title + QStringLiteral(" | ") + r->config().subtitle);
            }
        }
        return out;
    }
    // The name is read as Latin-1, so an accented literal in a UTF-8 source would come out
    // garbled. Plain ASCII names are fine.
    static PixInfo chosen(const char *name) {
        PixInfo info;
        info.payeeId = 3;
        info.name = QString::fromLatin1(name);
        info.type = pix_type_label::cpf;
        info.key = QStringLiteral("12345678909");
        return info;
    }

    std::shared_ptr<CreatingPayeeForms> forms;
    PurchasePaymentPreselection *preselection = nullptr;
};

}  // namespace

TEST_F(PurchasePaymentSelectionTest, SearchResultsAreDistinctPayeesWithKnownKeyTypes) {
    // Two rows share id 1 and only the first of them may show. The two rows without an id must
    // both show, because a missing id does not make them duplicates. The row with an empty name is
    // left out.
    QJsonArray rows{
        row(1, "ANA SOUZA", {{"pix_principal", QJsonObject{{"chave_pix", "ana@x.com"}, {"tipo_chave_pix", "email"}}}}),
        row(1, "ANA SOUZA (repetida)", {{"chaves_pix", "x"}}),
        row(0, "SEM ID UM", {{"chaves_pix", "11912345678, outra"}}),
        row(0, "SEM ID DOIS", {{"chaves_pix", "123e4567-e89b-12d3-a456-426614174000"}}),
        row(2, "BRUNO", {{"pix_principal", QJsonObject{{"chave_pix", ""}}},
                         {"contas", QJsonArray{QJsonObject{{"agencia", "1"}, {"conta", "2"}}}}}),
        row(3, "CARLA", {{"pix_principal", QJsonObject{{"chave_pix", "1"}}},
                         {"conta_principal", QJsonObject{{"agencia", "1"}}}}),
        row(4, "DIEGO", {{"chaves_pix", "abc"}}),
        row(5, "ELISA"),
        row(6, "", {{"chaves_pix", "x@y.z"}}),
    };
    serveList(rows);
    const QList<PixInfo> found = runTask(searchUsuarioPagamentoOptions(controller.get(), QStringLiteral(" ana ")));
    // The spaces around " ana " are trimmed before the request is sent.
    EXPECT_EQ(service.lastRequest("GET", kPayeesPath).query.queryItemValue("q"), QStringLiteral("ana"));
    EXPECT_EQ(service.lastRequest("GET", kPayeesPath).query.queryItemValue("limit"), QStringLiteral("60"));
    QStringList shown;
    for (const PixInfo &info : found) {
        shown.append(info.name + QStringLiteral(" | ") + paymentSelectionRowSubtitle(info));
    }
    // The comparison also fixes the order, which is that of the answer. From "11912345678, outra"
    // only the first key is taken. CARLA has both a key and an account, so she gets the prompt to
    // choose. The key "abc" fits no known type and keeps the general label.
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("ANA SOUZA | E-mail: ana@x.com"),
                         QStringLiteral("SEM ID UM | Celular: (11) 9 1234-5678"),
                         // A random key is never taken for a phone.
                         QStringLiteral("SEM ID DOIS | Chave aleatoria: 123e4567-e89b-12d3-a456-426614174000"),
                         QStringLiteral("CARLA | Toque para escolher PIX ou conta bancária"),
                         QStringLiteral("DIEGO | Chave PIX: abc"),
                         QStringLiteral("ELISA | Sem chave definida"),
                     }));

    // The ids run from 101 to 145, so none is dropped as a duplicate. The fake ignores the limit
    // and sends all 45, which means the cut to 30 happens after the answer arrives.
    QJsonArray many;
    for (int i = 1; i <= 45; ++i) {
        many.append(row(100 + i, QStringLiteral("PAYEE %1").arg(i), {{"chaves_pix", "a@b.c"}}));
    }
    serveList(many);
    EXPECT_EQ(runTask(searchUsuarioPagamentoOptions(controller.get(), QStringLiteral("p"))).size(), 30);
}

TEST_F(PurchasePaymentSelectionTest, AFailedSearchIsShownAsAFailureNotAsNotFound) {
    service.on("GET", kPayeesPath, FakeReply::json(QJsonObject{{"message", "erro"}}, 500));
    auto task = open();
    // A QPointer turns null if the route is deleted, where a raw pointer would dangle.
    QPointer<QuarvDialogRoute> route = waitForRoute(kPaymentSelectionTitle);
    ASSERT_TRUE(route);
    PurchasePaymentSelectionPanel *panel = panelOf(route);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(routeShows(route, kPaymentSelectionIdleHint));
    search(panel, QStringLiteral("ana"));
    ASSERT_TRUE(waitUntil([&] { return panel->phase() == PurchasePaymentSelectionPanel::Phase::failed; }));
    // The phase alone does not prove that the labels have changed, so the widgets get a turn
    // before the texts are read.
    pumpEvents();
    EXPECT_TRUE(routeShows(route, kPaymentSelectionSearchFailed));
    EXPECT_FALSE(routeShows(route, kPaymentSelectionNotFound));
    // Looked up by object name because the dialog has another "Novo", which is there before any
    // search.
    EXPECT_EQ(route->findChild<QWidget *>(QStringLiteral("paymentSelectionBodyNew")), nullptr);

    // An empty answer is "not found", with the body's "Novo".
    serveList({});
    search(panel, QStringLiteral("zé"));
    ASSERT_TRUE(waitUntil([&] { return panel->phase() == PurchasePaymentSelectionPanel::Phase::notFound; }));
    pumpEvents();
    EXPECT_TRUE(routeShows(route, kPaymentSelectionNotFound));
    EXPECT_NE(route->findChild<QWidget *>(QStringLiteral("paymentSelectionBodyNew")), nullptr);
    click(findButton(route, QStringLiteral("Fechar")));
    runTask(std::move(task));
    // Closing without a choice gives no message, and the failed search was reported inside the
    // dialog only.
    EXPECT_FALSE(lastFeedback());
}

TEST_F(PurchasePaymentSelectionTest, OnlyTheNewestSearchLands) {
    // The answer depends on the query: "ana" gives ANA with id 1, "bruno" gives BRUNO with id 2.
    // The results therefore tell which of the two searches landed.
    service.on("GET", kPayeesPath, [](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue("q");
        return FakeReply::json(QJsonObject{
            {"data", QJsonArray{row(q == u"ana" ? 1 : 2, q.toUpper(), {{"chaves_pix", "a@b.c"}})}}});
    });
    // Holding starts before the first search, so that no answer slips through and the test decides
    // their order.
    service.hold(kPayeesPath);
    auto task = open();
    QPointer<QuarvDialogRoute> route = waitForRoute(kPaymentSelectionTitle);
    ASSERT_TRUE(route);
    PurchasePaymentSelectionPanel *panel = panelOf(route);
    search(panel, QStringLiteral("ana"));
    // Waiting for the first request to be held makes sure that both searches are under way at
    // once, in this order.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPayeesPath) == 1; }));
    search(panel, QStringLiteral("bruno"));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPayeesPath) == 2; }));
    // The newer request is answered first, so the older one comes back late and could overwrite
    // its result.
    ASSERT_TRUE(service.releaseOne(kPayeesPath, [](const RecordedRequest &r) {
        return r.query.queryItemValue("q") == u"bruno";
    }));
    ASSERT_TRUE(waitUntil([&] { return panel->phase() == PurchasePaymentSelectionPanel::Phase::listed; }));
    service.release(kPayeesPath);
    // Nothing is expected to change, so there is no condition to wait for. The pause gives the
    // late "ana" answer time to do harm if it were accepted.
    pumpEvents(std::chrono::milliseconds(150));
    ASSERT_EQ(panel->results().size(), 1);
    EXPECT_EQ(panel->results().first().name, QStringLiteral("BRUNO"));

    // Emptying the field empties the list.
    search(panel, QStringLiteral("  "));
    // Checked straight after the click with no events pumped, so blank text has to clear the list
    // at once, without a round trip to the service.
    EXPECT_TRUE(panel->results().isEmpty());
    EXPECT_EQ(panel->phase(), PurchasePaymentSelectionPanel::Phase::idle);
    click(findButton(route, QStringLiteral("Fechar")));
    runTask(std::move(task));
}

TEST_F(PurchasePaymentSelectionTest, APreselectionIsShownAndCanBeCleared) {
    // Applied before the dialog opens, because the caption and the field's text are checked as
    // they stand on opening.
    preselection->applyPixInfoToPurchasePreselection(chosen("ANA SOUZA"));
    auto task = open();
    QPointer<QuarvDialogRoute> route = waitForRoute(kPaymentSelectionTitle);
    ASSERT_TRUE(route);
    PurchasePaymentSelectionPanel *panel = panelOf(route);
    EXPECT_TRUE(routeShows(route, kPaymentSelectionPreselectedCaption));
    EXPECT_TRUE(routeShows(route, QStringLiteral("ANA SOUZA · CPF: 12345678909")));
    EXPECT_EQ(panel->searchField()->text(), QStringLiteral("ANA SOUZA"));
    // No search runs on opening.
    EXPECT_TRUE(routeShows(route, kPaymentSelectionNotFound));
    // The text above would also show after an empty answer, so only the request count proves that
    // no search ran.
    EXPECT_EQ(service.count("GET", kPayeesPath), 0);
    // Clearing also ends the dialog, so the task finishes without a click on "Fechar".
    click(findButton(route, QStringLiteral("Limpar seleção")));
    runTask(std::move(task));
    EXPECT_EQ(preselection->preselection(), std::nullopt);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, kPaymentPreselectionRemoved);

    // Without a preselection there is nothing to clear.
    auto again = open();
    route = waitForRoute(kPaymentSelectionTitle);
    ASSERT_TRUE(route);
    EXPECT_EQ(findButton(route, QStringLiteral("Limpar seleção")), nullptr);
    click(findButton(route, QStringLiteral("Fechar")));
    runTask(std::move(again));
}

TEST_F(PurchasePaymentSelectionTest, ATappedPayeeOrACreatedOneBecomesThePreselection) {
    serveList(QJsonArray{row(8, "BRUNO LIMA", {{"chaves_pix", "12345678909"}})});
    // The list row carries a key but no key id. The id 80 checked below can only come from this
    // second request, made for the tapped payee 8.
    service.on("GET", QStringLiteral("/api/usuarios-pagamento/8"),
               FakeReply::json(QJsonObject{
                   {"data", QJsonObject{{"id", 8},
                                        {"nome_completo", "BRUNO LIMA"},
                                        {"pix", QJsonArray{QJsonObject{{"id", 80},
                                                                       {"chave_pix", "12345678909"},
                                                                       {"tipo_chave_pix", "cpf"}}}}}}}));
    auto task = open();
    QPointer<QuarvDialogRoute> route = waitForRoute(kPaymentSelectionTitle);
    ASSERT_TRUE(route);
    search(panelOf(route), QStringLiteral("bruno"));
    ASSERT_TRUE(waitUntil([&] { return rowTexts(route).size() == 1; }));
    // The payee has a single key, so the tap settles the choice and no further question holds the
    // task up.
    click(route->findChild<PurchasePaymentRow *>(QStringLiteral("purchasePaymentRow")));
    runTask(std::move(task));
    ASSERT_TRUE(preselection->preselection());
    EXPECT_EQ(preselection->preselection()->pixId, 80);
    EXPECT_EQ(preselection->preselection()->type, pix_type_label::cpf);
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Pagamento pré-selecionado: BRUNO LIMA."));

    // A payee created without a name or any instrument.
    forms->created = QJsonObject{{"id", 77}};
    auto creating = open();
    route = waitForRoute(kPaymentSelectionTitle);
    ASSERT_TRUE(route);
    click(findButton(route, QStringLiteral("Novo")));
    runTask(std::move(creating));
    ASSERT_TRUE(preselection->preselection());
    EXPECT_EQ(preselection->preselection()->payeeId, 77);
    EXPECT_EQ(preselection->preselection()->name, kPaymentCreatedFallbackName);
    EXPECT_EQ(preselection->preselection()->type, pix_type_label::semChave);
}

namespace {

// The payment selection with the application's own payee forms.
class PurchaseQuickCreationTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        preselection = new PurchasePaymentPreselection(&host, controller.get(), &host);
        // The list stays empty, so the tests reach the form through "Novo" and not through a row.
        service.on("GET", kPayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    }
    QCoro::Task<> open() { return selectPurchasePaymentBeforeFinalize(&host, controller.get(), preselection); }

    PurchasePaymentPreselection *preselection = nullptr;
};

}  // namespace

TEST_F(PurchaseQuickCreationTest, TheFormOpensWithTheKeyboardInItsFirstFieldSoNoTypedKeyIsLost) {
    struct Case {
        QString kind;
        QString typed;
        QString expected;  // as the field shows it
        bool company;
    };
    // The company case types 13 of the 14 digits of a CNPJ, so the mask is checked on an
    // unfinished number: 11, 222, 333, 0001 and 8. The person case expects capitals. A lost or
    // swapped key would change either text.
    const QList<Case> cases = {
        {UserFormTexts::kPessoaJuridica, QStringLiteral("1122233300018"), QStringLiteral("11.222.333/0001-8"), true},
        {UserFormTexts::kPessoaFisica, QStringLiteral("ana lima"), QStringLiteral("ANA LIMA"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        auto selecting = open();
        QuarvDialogRoute *route = waitForRoute(kPaymentSelectionTitle);
        ASSERT_TRUE(route);
        clickThroughWindow(findButton(route, QStringLiteral("Novo")));
        QuarvDialogRoute *choice = waitForRoute(UserFormTexts::kTipoTitle);
        ASSERT_TRUE(choice);
        // The operator taps the kind and types at once: the keys go to the
        // window that had the keyboard at the tap, before any other window
        // could take it.
        const QPointer<QWidget> typingInto = choice;
        // The tap replaces the cards by the form: nothing of them is touched after it.
        for (auto *card : choice->findChildren<PaymentTipoCadastroCard *>()) {
            if (card->title() == c.kind) {
                clickThroughWindow(card);
                break;
            }
        }
        // Typed right after the tap with no wait between them. A wait would let the form take the
        // keyboard first and hide the loss this test looks for.
        typeThroughWindow(typingInto, c.typed);
        PayeeUserFormDialog *form = nullptr;
        // The condition also stores the form it finds, so form is not null once the wait succeeds.
        // All visible routes are searched, whichever of them holds the form.
        ASSERT_TRUE(waitUntil([&] {
            for (QuarvDialogRoute *open : visibleRoutes()) {
                if ((form = open->findChild<PayeeUserFormDialog *>())) {
                    return true;
                }
            }
            return false;
        }));
        // The first field depends on the kind: the document for a company, the name for a person.
        QLineEdit *first = c.company ? form->documentoField() : form->nomeField();
        EXPECT_EQ(first->text(), c.expected);
        EXPECT_TRUE(first->hasFocus());

        // Cancelling may delete the form or only hide it, and the guarded pointer lets the wait
        // accept both.
        const QPointer<PayeeUserFormDialog> shown(form);
        clickThroughWindow(findButton(form, UserFormTexts::kCancelar));
        ASSERT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
        // The selection dialog may still be open under the form. Closing what is left lets the
        // task finish and keeps the next case from finding this one's dialog by its title.
        for (QuarvDialogRoute *left : visibleRoutes()) {
            left->closeWith(std::nullopt);
        }
        runTask(std::move(selecting));
    }
}

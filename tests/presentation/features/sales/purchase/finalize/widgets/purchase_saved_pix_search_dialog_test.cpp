/*
 * Opens the saved payee search dialog against a fake service, works it by typing, clicking and
 * pressing Enter, and checks the requests sent, the rows shown and the PixInfo its task ends with.
 * A test sets the replies first, starts the dialog with open(), waits in openAndSettle() for the
 * opening search, acts on the panel, and reads the result with runTask() once the dialog has
 * closed. The service keeps one request log for the whole test, so expected counts include the
 * opening search and earlier steps unless the log is cleared. The management screen is a counting
 * double, except in the last test, which runs the standard page to check how the windows stack.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_saved_pix_search_dialog.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSavedDialogSearchPath = u"/api/pagamentos-dados/search"_s;

// Stands for the payee management screen: counts its openings and lets the
// test change the service's data while it is "open".
class SavedDialogManagementPage final : public PurchasePaymentManagementPage {
public:
    QCoro::Task<std::optional<QJsonObject>> open(QWidget *) override {
        ++opened;
        // Tests that set no callback leave whileOpen empty, and calling an empty std::function
        // throws.
        if (whileOpen) {
            whileOpen();
        }
        co_return std::nullopt;
    }
    int opened = 0;
    std::function<void()> whileOpen;
};

// The document is stored as bare digits, which lets a masked 123.456.789-09 typed in the field be
// matched against it.
const QJsonObject kSavedDialogAna{{"id", 1}, {"nome_completo", "Ana Souza"}, {"chave_pix", "ana@x.com"},
                          {"tipo_chave_pix", "email"}, {"tipo_pagamento", "pix"}, {"cpf_cnpj", "12345678909"}};
// Has an account and no key. The account number is stored without a dash; the row shows 5678 as
// 567-8, with the last digit split off.
const QJsonObject kSavedDialogBruno{{"id", 2}, {"nome_completo", "Bruno"}, {"tipo_pagamento", "banco"},
                             {"banco_codigo", "001"}, {"banco_nome", "Banco do Brasil"}, {"agencia", "1234"},
                             {"conta", "5678"}};
// A key and a complete account, without a payment type.
const QJsonObject kSavedDialogCarla{{"id", 3}, {"nome_completo", "Carla"}, {"chave_pix", "carla@x.com"},
                             {"banco_codigo", "341"}, {"banco_nome", "Itau"}, {"agencia", "1"}, {"conta", "22"}};
// Has neither id nor name, so the row has to use its "(Sem nome)" title and be told apart from
// others without an id.
const QJsonObject kSavedDialogNoName{{"chave_pix", "11987654321"}, {"tipo_chave_pix", "celular"}, {"tipo_pagamento", "pix"}};

class SavedPixSearchDialogTest : public PurchaseTestFixture {
protected:
    // A fatal failure in the base set-up returns from here before the override is made. The
    // override has to be in place before a dialog opens, and the fixture keeps its own shared
    // pointer to the page so that tests can read its counter and set its callback.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        management = std::make_shared<SavedDialogManagementPage>();
        AppScope::root().overrideInstance<PurchasePaymentManagementPage>(management);
    }

    // The reply is the same whatever the request's query or payment type, so any narrowing seen in
    // the list was done by the dialog. Calling it again later in a test changes what the next
    // search gets.
    void serveRows(const QJsonArray &rows) {
        service.on(u"GET"_s, kSavedDialogSearchPath, FakeReply::json(QJsonObject{{"data", rows}}));
    }
    // The task finishes when the dialog closes. Tests keep it in a local while they work the
    // dialog, then move it into runTask() to get the chosen destination, or nullopt when nothing
    // was chosen.
    QCoro::Task<std::optional<PixInfo>> open(const QString &mode) {
        return showSavedPixSearchDialog(&host, controller.get(), mode);
    }
    // A missing route gives a null panel instead of a crash, so callers assert on the panel before
    // using it.
    static SavedPixSearchPanel *panelOf(QuarvDialogRoute *route) {
        return route ? route->findChild<SavedPixSearchPanel *>() : nullptr;
    }
    // Counts just the rows a user can see, so a row that exists but is hidden by the filter is
    // left out. The route must still be open: it is dereferenced without a check.
    static QList<PurchasePaymentRow *> rowsOf(QuarvDialogRoute *route) {
        QList<PurchasePaymentRow *> out;
        for (PurchasePaymentRow *r : route->findChildren<PurchasePaymentRow *>(u"purchasePaymentRow"_s)) {
            if (r->isVisible()) {
                out.append(r);
            }
        }
        return out;
    }
    static QStringList rowTexts(QuarvDialogRoute *route) {
        QStringList out;
        for (PurchasePaymentRow *r : rowsOf(route)) {
            out.append(r->config().title + u" | "_s + r->config().subtitle);
        }
        return out;
    }
    // A failed search counts as idle too, so waits built on this end on an error as well as on a
    // list. A null panel is never idle.
    static bool idle(SavedPixSearchPanel *panel) {
        return panel && panel->phase() != SavedPixSearchPanel::Phase::loading;
    }
    // Opens the dialog and waits for its first answer.
    QPointer<QuarvDialogRoute> openAndSettle(const QString &title, SavedPixSearchPanel *&panel) {
        // The panel goes back through the reference parameter and is null if the dialog or its
        // panel was not found.
        QPointer<QuarvDialogRoute> route = waitForRoute(title);
        panel = panelOf(route);
        if (!panel) {
            return route;
        }
        // The request count keeps the wait from ending before the opening search is sent. In a
        // test that opens a second dialog without clearing the log, the count is already above
        // zero and the loading phase alone decides.
        waitUntil([&] { return service.count(u"GET"_s, kSavedDialogSearchPath) > 0 && idle(panel); });
        pumpEvents();
        return route;
    }

    std::shared_ptr<SavedDialogManagementPage> management;
};

}  // namespace

// Runs the same four payees through three modes. Carla has no payment type but a key and a full
// account: the account mode lists her, the PIX mode does not, and the general mode lists everyone.
TEST_F(SavedPixSearchDialogTest, EachModeHasItsTextsRequestAndRows) {
    serveRows(QJsonArray{kSavedDialogAna, kSavedDialogBruno, kSavedDialogCarla, kSavedDialogNoName});
    struct Case {
        QString mode;
        QString title;
        QString label;
        QString hint;
        // True where the panel has a register button under the search field; in the other modes
        // registerButton() is expected to be null, not just hidden.
        bool registerUnderSearch;
        QString emptyButton;
        QString paymentType;  // empty: not sent
        QStringList rows;
    };
    const QString ana = u"Ana Souza | E-mail: ana@x.com"_s;
    const QString bruno = u"Bruno | Banco do Brasil · Ag: 1234 · Cc: 567-8"_s;
    const QString carla = u"Carla | Toque para escolher PIX ou conta bancária"_s;
    const QString noName = u"(Sem nome) | Celular: (11) 9 8765-4321"_s;
    // The modes are spelled unevenly on purpose of the check: " Banco " with spaces and a capital
    // must act as banco, "PIX" as pix, and a word that is neither falls to the general dialog,
    // which sends no payment type.
    const Case cases[] = {
        {u" Banco "_s, u"Buscar conta bancaria"_s, u"CPF/CNPJ ou nome"_s,
         u"Digite CPF/CNPJ ou nome do beneficiario"_s, true, u"Cadastrar conta"_s, u"banco"_s, {bruno, carla}},
        {u"PIX"_s, u"Buscar chave PIX"_s, u"Chave PIX ou nome"_s, u"Digite a chave cadastrada ou nome"_s, false,
         u"Cadastrar novo"_s, u"pix"_s, {ana, noName}},
        {u"outro"_s, u"Buscar beneficiario PIX/conta"_s, u"Nome, chave ou documento"_s, u"Digite para buscar"_s,
         false, u"Cadastrar novo"_s, QString(), {ana, bruno, carla, noName}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        // Without this the count of one request below would hold for the first mode only, since
        // the log runs on from case to case.
        service.clearLog();
        auto task = open(c.mode);
        SavedPixSearchPanel *panel = nullptr;
        QPointer<QuarvDialogRoute> route = openAndSettle(c.title, panel);
        ASSERT_TRUE(panel);
        EXPECT_FALSE(route->barrierDismissible());
        EXPECT_TRUE(routeShows(route, c.label));
        EXPECT_EQ(panel->searchField()->placeholderText(), c.hint);
        EXPECT_EQ(panel->registerButton() != nullptr, c.registerUnderSearch);
        // The frame is taller than the panel: the search row stays under its
        // label at the top instead of floating in the spare height.
        EXPECT_LT(panel->searchField()->y(), 60);
        // Opening asks once, with the empty query and the mode's payment type.
        ASSERT_EQ(service.count(u"GET"_s, kSavedDialogSearchPath), 1);
        const RecordedRequest asked = service.lastRequest(u"GET"_s, kSavedDialogSearchPath);
        EXPECT_EQ(asked.query.queryItemValue(u"q"_s), QString());
        EXPECT_EQ(asked.query.queryItemValue(u"limit"_s), u"300"_s);
        // queryItemValue() returns an empty string both for a missing item and for an empty one,
        // so hasQueryItem() is what shows that the general mode leaves the parameter out.
        EXPECT_EQ(asked.query.hasQueryItem(u"tipo_pagamento"_s), !c.paymentType.isEmpty());
        EXPECT_EQ(asked.query.queryItemValue(u"tipo_pagamento"_s), c.paymentType);
        EXPECT_EQ(rowTexts(route), c.rows);

        // Nothing matches: the empty text with the mode's register button.
        typeText(panel->searchField(), u"zzz"_s);
        pumpEvents();
        EXPECT_TRUE(rowTexts(route).isEmpty());
        EXPECT_TRUE(routeShows(route, kSavedPixSearchEmpty));
        // The name is shared by the modes while the text differs, so the button is found by object
        // name and its caption compared afterwards.
        QWidget *empty = route->findChild<QWidget *>(u"savedPixEmptyRegisterButton"_s);
        ASSERT_TRUE(empty);
        EXPECT_EQ(qobject_cast<QPushButton *>(empty)->text(), c.emptyButton);

        click(findButton(route, kSavedPixSearchClose));
        // Closing must end the task with no value. The task is moved in because a QCoro task
        // cannot be copied.
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
        EXPECT_FALSE(stillOpen(route));
    }
}

// Two kinds of search are kept apart here: typing narrows the rows already held without a request,
// while Enter goes to the service and replaces what is held.
TEST_F(SavedPixSearchDialogTest, TypingFiltersTheHeldRowsAndEnterAsksAgainMerged) {
    // The service's search misses Ana's document; the unfiltered data has her.
    service.on(u"GET"_s, kSavedDialogSearchPath, [](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        // A non-empty query gets just the nameless payee, who does not match the document typed
        // later. Ana can then be listed only if the second, unfiltered reply is used as well.
        const QJsonArray rows = q.isEmpty() ? QJsonArray{kSavedDialogAna, kSavedDialogNoName, kSavedDialogBruno, kSavedDialogCarla} : QJsonArray{kSavedDialogNoName};
        return FakeReply::json(QJsonObject{{"data", rows}});
    });
    auto task = open(u""_s);
    SavedPixSearchPanel *panel = nullptr;
    QPointer<QuarvDialogRoute> route = openAndSettle(u"Buscar beneficiario PIX/conta"_s, panel);
    ASSERT_TRUE(panel);
    ASSERT_EQ(rowsOf(route).size(), 4);

    struct Case {
        QString typed;
        QStringList titles;
    };
    // Matching ignores case, accents and mask characters. "(11) 9 8765" comes down to 1198765, the
    // start of the key 11987654321, and "ITAÚ" finds the bank stored as "Itau".
    const Case cases[] = {
        {u"ANA SOÚZA"_s, {u"Ana Souza"_s}},       // capitals and accents
        {u"123.456.789-09"_s, {u"Ana Souza"_s}},  // a masked document against digits
        {u"(11) 9 8765"_s, {u"(Sem nome)"_s}},    // a masked phone
        {u"banco do"_s, {u"Bruno"_s}},
        {u"ITAÚ"_s, {u"Carla"_s}},  // the bank name
        {u"zz"_s, {}},
        {u""_s, {u"Ana Souza"_s, u"(Sem nome)"_s, u"Bruno"_s, u"Carla"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Empties the field so that a case does not build on the text of the one before.
        panel->searchField()->clear();
        typeText(panel->searchField(), c.typed);
        pumpEvents();
        QStringList titles;
        for (PurchasePaymentRow *r : rowsOf(route)) {
            titles.append(r->config().title);
        }
        EXPECT_EQ(titles, c.titles);
    }
    EXPECT_EQ(service.count(u"GET"_s, kSavedDialogSearchPath), 1);  // typing asked nothing

    // Enter asks for the query and for the mode's data, merged with no repeats.
    panel->searchField()->clear();
    typeText(panel->searchField(), u"12345678909"_s);
    pressKey(panel->searchField(), Qt::Key_Return);
    // Three requests in total: the opening one, the one with the typed query and the one with an
    // empty query. Waiting for idle as well makes sure that the last reply has been taken in.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kSavedDialogSearchPath) == 3 && idle(panel); }));
    pumpEvents();
    EXPECT_TRUE(stillOpen(route));  // Enter searches; it presses no dialog button
    // Index 0 is the opening search, so the pair sent by Enter sits at 1 and 2, the typed query
    // first.
    const QList<RecordedRequest> asked = service.requestsTo(u"GET"_s, kSavedDialogSearchPath);
    EXPECT_EQ(asked.at(1).query.queryItemValue(u"q"_s), u"12345678909"_s);
    EXPECT_EQ(asked.at(2).query.queryItemValue(u"q"_s), QString());
    EXPECT_EQ(panel->query(), u"12345678909"_s);
    QStringList titles;
    for (PurchasePaymentRow *r : rowsOf(route)) {
        titles.append(r->config().title);
    }
    // The merged rows still pass through the filter for the field's text, which is why the
    // nameless payee from the first reply is not shown beside Ana.
    EXPECT_EQ(titles, (QStringList{u"Ana Souza"_s}));  // found in the merged unfiltered data

    click(findButton(route, kSavedPixSearchClose));
    runTask(std::move(task));
}

// Two searches overlap and the later one is answered first. The rows of the earlier one must
// neither show nor be kept out of sight.
TEST_F(SavedPixSearchDialogTest, ASlowerOlderSearchIsDropped) {
    const QJsonObject bia{{"id", 7}, {"nome_completo", "Bia"}, {"chave_pix", "bia@x.com"}, {"tipo_pagamento", "pix"}};
    // Her name and key both match "bi", so if the older reply were taken in she would appear in
    // the list for the newer query and fail the check.
    const QJsonObject bianca{{"id", 8}, {"nome_completo", "Bianca Antiga"}, {"chave_pix", "bi@x.com"},
                             {"tipo_pagamento", "pix"}};
    // The payees are captured by value because the service keeps this handler beyond the statement
    // that sets it.
    service.on(u"GET"_s, kSavedDialogSearchPath, [bia, bianca](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        QJsonArray rows;
        if (q == u"an") {
            rows = QJsonArray{bianca};
        } else if (q == u"bi") {
            rows = QJsonArray{bia};
        } else {
            rows = QJsonArray{kSavedDialogAna, bia};
        }
        return FakeReply::json(QJsonObject{{"data", rows}});
    });
    auto task = open(u"pix"_s);
    SavedPixSearchPanel *panel = nullptr;
    QPointer<QuarvDialogRoute> route = openAndSettle(u"Buscar chave PIX"_s, panel);
    ASSERT_TRUE(panel);

    // Set after the dialog has settled; from here replies wait until released, which lets the test
    // choose their order.
    service.hold(kSavedDialogSearchPath);
    typeText(panel->searchField(), u"an"_s);
    click(panel->searchButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSavedDialogSearchPath) == 1; }));
    EXPECT_EQ(panel->phase(), SavedPixSearchPanel::Phase::loading);
    EXPECT_TRUE(routeShows(route, kSavedPixSearchLoading));
    panel->searchField()->clear();
    typeText(panel->searchField(), u"bi"_s);
    click(panel->searchButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSavedDialogSearchPath) == 2; }));
    // The newer search answers first, both its calls.
    ASSERT_TRUE(service.releaseOne(kSavedDialogSearchPath, [](const RecordedRequest &r) { return r.query.queryItemValue(u"q"_s) == u"bi"; }));
    // The count fell to one with the release and returns to two when the newer search sends its
    // unfiltered call. That call goes out only after the first is answered, so it has to be waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSavedDialogSearchPath) == 2; }));
    // An empty query identifies one request here: the older search is still waiting for its first
    // reply and has not sent its own unfiltered call.
    ASSERT_TRUE(service.releaseOne(kSavedDialogSearchPath, [](const RecordedRequest &r) { return r.query.queryItemValue(u"q"_s).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return idle(panel); }));
    pumpEvents();
    EXPECT_EQ(rowTexts(route), (QStringList{u"Bia | E-mail: bia@x.com"_s}));
    // Then the older one: it lands nowhere.
    service.release(kSavedDialogSearchPath);
    // One opening request, one for "an" and two for "bi" make four. The fifth is the older
    // search's unfiltered call, sent although a newer search has already finished.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kSavedDialogSearchPath) == 5; }));
    // A dropped reply leaves no sign to wait for, so a fixed time is given for it to do harm
    // before the checks.
    pumpEvents(std::chrono::milliseconds(150));
    EXPECT_EQ(panel->query(), u"bi"_s);
    EXPECT_EQ(rowTexts(route), (QStringList{u"Bia | E-mail: bia@x.com"_s}));
    panel->searchField()->clear();
    // "antiga" occurs in Bianca's name alone. An empty list shows that she is not among the held
    // rows either, beyond not being visible under "bi".
    typeText(panel->searchField(), u"antiga"_s);
    pumpEvents();
    EXPECT_TRUE(rowsOf(route).isEmpty());

    click(findButton(route, kSavedPixSearchClose));
    runTask(std::move(task));
}

// Choosing a row gives the destination at once when the payee has one, and asks through a second
// dialog when there is a key as well as an account.
TEST_F(SavedPixSearchDialogTest, APlainRowOrACombinedRowGivesOneDestination) {
    const QJsonObject anaCpf{{"id", 1}, {"nome_completo", "Ana Souza"}, {"chave_pix", "12345678909"},
                             {"tipo_chave_pix", "cpf"}, {"tipo_pagamento", "pix"}};
    serveRows(QJsonArray{anaCpf, kSavedDialogCarla});
    // Ana has that one key; Carla has a key and an account.
    service.on(u"GET"_s, u"/api/usuarios-pagamento/1"_s,
               FakeReply::json(QJsonObject{
                   {"data", QJsonObject{{"id", 1}, {"nome_completo", "Ana Souza"},
                                        {"pix", QJsonArray{QJsonObject{{"id", 10}, {"chave_pix", "12345678909"},
                                                                       {"tipo_chave_pix", "cpf"}}}}}}}));
    service.on(u"GET"_s, u"/api/usuarios-pagamento/3"_s,
               FakeReply::json(QJsonObject{
                   {"data", QJsonObject{{"id", 3}, {"nome_completo", "Carla"},
                                        {"pix", QJsonArray{QJsonObject{{"id", 30}, {"chave_pix", "12345678909"},
                                                                       {"tipo_chave_pix", "cpf"}}}},
                                        {"contas", QJsonArray{QJsonObject{{"id", 31}, {"agencia", "1"},
                                                                          {"conta", "22"},
                                                                          {"banco_codigo", "341"},
                                                                          {"banco_nome", "Itau"}}}}}}}));

    auto plain = open(u"geral"_s);
    SavedPixSearchPanel *panel = nullptr;
    QPointer<QuarvDialogRoute> route = openAndSettle(u"Buscar beneficiario PIX/conta"_s, panel);
    ASSERT_TRUE(panel);
    ASSERT_EQ(rowsOf(route).size(), 2);
    // Rows keep the order the service gave, so Ana is first.
    click(rowsOf(route).at(0));
    const std::optional<PixInfo> ana = runTask(std::move(plain));
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->payeeId, 1);
    // The search row holds no id for the key; 10 stands only in the payee's own reply, so this
    // shows that the details were fetched after the click.
    EXPECT_EQ(ana->pixId, 10);
    EXPECT_EQ(ana->type, pix_type_label::cpf);
    EXPECT_EQ(ana->key, u"12345678909"_s);
    EXPECT_FALSE(stillOpen(route));

    auto combined = open(u"banco"_s);
    route = openAndSettle(u"Buscar conta bancaria"_s, panel);
    ASSERT_TRUE(panel);
    // Ana is a PIX payee and drops out in the account mode, which leaves Carla at index 0.
    ASSERT_EQ(rowsOf(route).size(), 1);
    click(rowsOf(route).at(0));
    QPointer<QuarvDialogRoute> choice = waitForRoute(kPaymentChoiceTitlePrefix + u"Carla"_s);
    ASSERT_TRUE(choice);
    // Cancelling the choice keeps the search open.
    click(findButton(choice, u"Cancelar"_s));
    // The QPointer turns null when the choice dialog is destroyed, so this waits for it to be
    // really gone before the search is used again.
    ASSERT_TRUE(waitUntil([&] { return !choice; }));
    EXPECT_TRUE(stillOpen(route));
    click(rowsOf(route).at(0));
    choice = waitForRoute(kPaymentChoiceTitlePrefix + u"Carla"_s);
    ASSERT_TRUE(choice);
    const QList<PurchasePaymentRow *> options = choice->findChildren<PurchasePaymentRow *>(u"purchasePaymentRow"_s);
    ASSERT_EQ(options.size(), 2);
    // The key comes first and the account second; picking index 1 must give the account type and
    // bank 341, not the key.
    click(options.at(1));
    const std::optional<PixInfo> carla = runTask(std::move(combined));
    ASSERT_TRUE(carla);
    EXPECT_EQ(carla->payeeId, 3);
    EXPECT_EQ(carla->type, pix_type_label::conta);
    EXPECT_EQ(carla->bankCode, u"341"_s);
    EXPECT_FALSE(stillOpen(route));
}

TEST_F(SavedPixSearchDialogTest, AFailedSearchShowsTentarNovamenteAndNoRegisterButton) {
    FakeReply dropped;
    dropped.dropConnection = true;
    // An HTTP 500 with a message and a connection cut without a reply must both end in the failed
    // phase, with the same widgets shown.
    for (const FakeReply &failure : {FakeReply::json(QJsonObject{{"message", "erro"}}, 500), dropped}) {
        service.on(u"GET"_s, kSavedDialogSearchPath, failure);
        auto task = open(u"banco"_s);
        SavedPixSearchPanel *panel = nullptr;
        QPointer<QuarvDialogRoute> route = openAndSettle(u"Buscar conta bancaria"_s, panel);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->phase(), SavedPixSearchPanel::Phase::failed);
        // The failed, empty and register widgets exist in either state, so visibility is what has
        // to be checked, not whether they are found.
        EXPECT_TRUE(route->findChild<QWidget *>(u"savedPixSearchFailed"_s)->isVisible());
        EXPECT_FALSE(route->findChild<QWidget *>(u"savedPixSearchEmpty"_s)->isVisible()) << "not \"nothing found\"";
        EXPECT_FALSE(route->findChild<QWidget *>(u"savedPixEmptyRegisterButton"_s)->isVisible());
        EXPECT_FALSE(panel->registerButton()->isVisible()) << "no \"Cadastrar conta\" beside a failed search";

        // The service is back: "Tentar novamente" asks again and the list returns.
        serveRows(QJsonArray{kSavedDialogBruno});
        // The log is not cleared between the two passes, so the retry is measured against the
        // count just before the click.
        const int asked = service.count(u"GET"_s, kSavedDialogSearchPath);
        click(route->findChild<QWidget *>(u"savedPixSearchRetry"_s));
        ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kSavedDialogSearchPath) > asked && idle(panel); }));
        pumpEvents();
        EXPECT_EQ(panel->phase(), SavedPixSearchPanel::Phase::listed);
        EXPECT_EQ(rowsOf(route).size(), 1);
        EXPECT_TRUE(panel->registerButton()->isVisible());
        click(findButton(route, kSavedPixSearchClose));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
    EXPECT_EQ(management->opened, 0);
}

TEST_F(SavedPixSearchDialogTest, RegisteringSearchesAgainSoTheNewPayeeCanBeChosen) {
    // Nothing saved yet: the register button is offered.
    serveRows(QJsonArray{});
    auto task = open(u"banco"_s);
    SavedPixSearchPanel *panel = nullptr;
    QPointer<QuarvDialogRoute> route = openAndSettle(u"Buscar conta bancaria"_s, panel);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(routeShows(route, kSavedPixSearchEmpty));
    const QJsonObject created{{"nome_completo", "Davi Novo"}, {"tipo_pagamento", "banco"}, {"banco_codigo", "237"},
                              {"banco_nome", "Bradesco"}, {"agencia", "0450"}, {"conta", "99887"}};
    // The rows change only while the management page is open, so the new payee can be listed only
    // by a search made after it was opened. The lambda refers to locals of this test, and the
    // clicks that run it come before they go out of scope.
    management->whileOpen = [&] { serveRows(QJsonArray{created}); };
    typeText(panel->searchField(), u"davi"_s);

    click(route->findChild<QWidget *>(u"savedPixEmptyRegisterButton"_s));
    // The opening search, then "davi" and the unfiltered call make three.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kSavedDialogSearchPath) == 3 && idle(panel); }));
    pumpEvents();
    EXPECT_EQ(management->opened, 1);
    // Searched again with the field's text (and the mode's data).
    EXPECT_EQ(service.requestsTo(u"GET"_s, kSavedDialogSearchPath).at(1).query.queryItemValue(u"q"_s), u"davi"_s);
    // Both replies carry the same payee, without an id, so a single row also shows that merging
    // removes repeats when there is no id to compare. The account 99887 is shown as 9988-7.
    ASSERT_EQ(rowTexts(route), (QStringList{u"Davi Novo | Bradesco · Ag: 0450 · Cc: 9988-7"_s}));

    // "Cadastrar conta" under the search does the same.
    click(panel->registerButton());
    // Two more requests on top of the three, as registering from either button runs a full search.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kSavedDialogSearchPath) == 5 && idle(panel); }));
    EXPECT_EQ(management->opened, 2);
    pumpEvents();

    click(rowsOf(route).at(0));
    // Davi has no id, yet the row must still give a usable account destination with his name and
    // branch.
    const std::optional<PixInfo> chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, u"Davi Novo"_s);
    EXPECT_EQ(chosen->type, pix_type_label::conta);
    EXPECT_EQ(chosen->agency, u"0450"_s);
}

// Covers the ways out that choose nobody: the close button, also with a search under way, and the
// manage button. In both the task must end with nullopt.
TEST_F(SavedPixSearchDialogTest, ClosingOrManagingGivesNothing) {
    serveRows(QJsonArray{kSavedDialogAna});
    auto task = open(u"pix"_s);
    SavedPixSearchPanel *panel = nullptr;
    QPointer<QuarvDialogRoute> route = openAndSettle(u"Buscar chave PIX"_s, panel);
    ASSERT_TRUE(panel);
    // A click outside does not close it.
    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route));
    // A search still running when it closes lands nowhere.
    service.hold(kSavedDialogSearchPath);
    click(panel->searchButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSavedDialogSearchPath) == 1; }));
    click(findButton(route, kSavedPixSearchClose));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    // The reply is let go after the dialog's task has ended, and the pause that follows gives it
    // time to arrive with no dialog left to receive it.
    service.release(kSavedDialogSearchPath);
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(management->opened, 0);

    // "Gerenciar PIX/contas" closes with nothing and opens the management screen.
    auto managing = open(u"pix"_s);
    route = openAndSettle(u"Buscar chave PIX"_s, panel);
    ASSERT_TRUE(panel);
    click(findButton(route, kSavedPixSearchManage));
    EXPECT_EQ(runTask(std::move(managing)), std::nullopt);
    // Still zero after the plain close above, so this one opening comes from the manage button.
    EXPECT_EQ(management->opened, 1);
    EXPECT_FALSE(stillOpen(route));
}

TEST_F(SavedPixSearchDialogTest, TheManagementScreenOpensAboveTheDialogThatAskedAndHandsItBack) {
    service.on(u"GET"_s, u"/api/usuarios-pagamento"_s, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    // The PIX key form the search was opened from.
    QDialog form(&host);
    auto *field = new QLineEdit(&form);
    form.open();
    field->setFocus();
    // The form has to be the active window before the management screen opens, otherwise its
    // return to the front at the end would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &form; }));

    // Made directly, so it is the standard page that runs and not the counting one the fixture
    // registered.
    PurchasePaymentManagementPage standard;
    bool closed = false;
    // What the coroutine uses are its parameters: a capturing lambda's
    // captures would go with the lambda, at the end of this statement.
    auto opening = [](PurchasePaymentManagementPage &page, QWidget *from, bool &done) -> QCoro::Task<> {
        co_await page.open(from);
        done = true;
    }(standard, field, closed);
    PaymentUserManagementScreen *screen = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The screen is looked for inside visible top-level windows because the test gets no
        // pointer to it from open().
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->findChild<PaymentUserManagementScreen *>()) {
                screen = top->findChild<PaymentUserManagementScreen *>();
            }
        }
        return screen != nullptr;
    }));
    // The page was given the line edit, yet the parent must be the window around it. Qt keeps a
    // dialog above its parent window, so a screen parented to the host could end up behind the
    // form.
    EXPECT_EQ(screen->window()->parentWidget(), &form) << "above the form, not beneath it";
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == screen->window(); }));
    click(screen->findChild<QAbstractButton *>(u"paymentUserBack"_s));
    // The flag is set after the awaited open() returns, so this waits for the page's task to
    // finish and not just for its window to vanish.
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &form; })) << "the form carries on";
}

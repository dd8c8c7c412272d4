/*
 * Drives the dumpster registry list and its create, edit, status and delete dialogs with simulated
 * clicks and keys, over a fake HTTP service. The GET handler answers from the fixture's `rows`, so
 * a write handler that changes that list decides what the next reload shows. A test sets its rows
 * and write replies first, then calls `showList()`, acts through the list's buttons, and checks
 * the recorded requests, the messages emitted by the controller and the widgets themselves.
 * Requests and dialogs finish asynchronously, so results are awaited with `waitUntil` before they
 * are checked.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_cadastradas_panel.h"

#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cadastro_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/form_text_field.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using RegistroTextosPainelTest = cacambas::CacambasRegistroTexts;

// GET and POST share this path. Handlers and counts name the method, but `hold`, `release` and
// `heldCount` take the path alone.
const QString kCacambasPath = u"/api/cacambas"_s;

// Leaves out `cor_marcador`, so an edit dialog opened on such a row falls back to its first
// swatch. The tare of 450 is what the edit of an allocated dumpster reads back.
QJsonObject cacambaRow(int id, const QString &codigo, const QString &status = u"disponivel"_s) {
    return QJsonObject{{"id", id}, {"codigo", codigo}, {"modelo", "5m³"}, {"medidas", "2x1"}, {"tara", 450},
                       {"status", status}};
}

// A registry list in a window over the fake service, loaded once.
class CacambasCadastradasTest : public ServiceTestFixture {
protected:
    // The session and the replies are in place before the controller exists. The macro around the
    // base call matters: a fatal failure inside a called function ends only that function, and the
    // setup would otherwise run on.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"sessao"_s, u"1007"_s);
        // Empty replies keep these other lists out of the picture. They wrap their entries in
        // `items`, while the clients reply below is a bare array.
        for (const QString &path : {u"/api/enderecos"_s, u"/api/cacambas/mapa"_s, u"/api/cacambas/historico"_s}) {
            service.on("GET", path, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        }
        service.on("GET", u"/api/clients"_s, FakeReply::json(QJsonArray{}));
        // Reads `rows` when a request comes in, not when the handler is registered, so a row
        // appended by a POST handler appears in the next reload.
        service.on("GET", kCacambasPath, [this](const RecordedRequest &) {
            QJsonArray items;
            for (const QJsonObject &row : std::as_const(rows)) {
                items.append(row);
            }
            return FakeReply::json(QJsonObject{{"items", items}});
        });
        controller = std::make_unique<CacambasController>(SalesLocalDataSource());
        // No receiver object limits this connection, so it lasts as long as the controller.
        // `TearDown` destroys the controller while `messages` still exists.
        QObject::connect(controller.get(), &CacambasController::messageRequested,
                         [this](const QString &text) { messages.append(text); });
    }

    // Dialogs are closed and their events handled while the window and controller are still alive.
    // The controller goes last because the list was built on a reference to it.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
        list = nullptr;
        host.reset();
        controller.reset();
    }

    // Loads before building the list, so the widget starts with the answered rows. Anything a test
    // wants in that first load must be in `rows` before this call.
    void showList() {
        runTask(controller->reloadAll());
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        auto *layout = new QVBoxLayout(host.get());
        // The host window owns the list through Qt parenting; the fixture keeps a plain pointer,
        // which `TearDown` clears before it destroys the host.
        list = new CacambasCadastradasList(*controller, host.get());
        layout->addWidget(list);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    int cacambasReads() const { return service.count("GET", kCacambasPath); }

    // Opens "Cadastrar caçamba" from the list's button.
    CacambaCadastroDialog *openCreate() {
        clickThroughWindow(list->cadastrarButton());
        return waitForDialog(RegistroTextosPainelTest::tituloCadastro);
    }

    // Clicks a card's button as a person would, after scrolling to it.
    void clickCard(int row, AcaoCartaoCacamba acao) {
        // The optional is empty when the card offers no such button, as with the row that has no
        // id. The click goes to the viewport, so the rectangle has to be in viewport coordinates.
        const std::optional<QRect> at = list->botaoNaTela(row, acao);
        ASSERT_TRUE(at);
        pumpEvents();
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at->center());
    }

    // Waits for the route by title, then for the code field to take focus. Tests that type through
    // the window straight after opening depend on that focus to land in the code field. Returns
    // null if no such route appears or it holds no dumpster dialog, so callers assert the result.
    CacambaCadastroDialog *waitForDialog(const QString &title) {
        QuarvDialogRoute *route = waitForRoute(title);
        if (!route) {
            return nullptr;
        }
        auto *dialog = route->findChild<CacambaCadastroDialog *>();
        waitUntil([&] { return dialog && dialog->codigoField()->lineEdit()->hasFocus(); });
        return dialog;
    }

    // Selecting the old text makes the typed text replace it. An empty `text` types nothing and
    // leaves the old value in place, which is why callers that want an empty field also call
    // `setText(QString())`.
    static void typeInto(FormTextField *field, const QString &text) {
        field->lineEdit()->setFocus(Qt::TabFocusReason);
        field->lineEdit()->selectAll();
        typeThroughWindow(field->window(), text);
    }

    // A body that is not a JSON object comes back as an empty object, not as an error.
    QJsonObject lastBody(const QString &method, const QString &path) const {
        return QJsonDocument::fromJson(service.lastRequest(method, path).body).object();
    }

    // Stands for the service's stored dumpsters; the order here is the row order the tests use in
    // the list.
    QList<QJsonObject> rows;
    std::unique_ptr<CacambasController> controller;
    std::unique_ptr<QWidget> host;
    CacambasCadastradasList *list = nullptr;
    // Never cleared during a test, so comparing it with a one-entry list also proves that nothing
    // else was announced.
    QStringList messages;
};

TEST_F(CacambasCadastradasTest, SaveSendsTheTypedDumpsterOnceAndReloads) {
    // Stores the row before answering, so the reload that follows the save finds it and the list
    // grows from 0 to 1.
    service.on("POST", kCacambasPath, [this](const RecordedRequest &) {
        rows.append(cacambaRow(31, u"ABC123"_s));
        return FakeReply::json(QJsonObject{{"item", cacambaRow(31, u"ABC123"_s)}}, 201);
    });
    showList();
    EXPECT_EQ(list->vazioLabel()->text(), RegistroTextosPainelTest::listaVazia);
    EXPECT_TRUE(list->vazioLabel()->isVisible());
    CacambaCadastroDialog *dialog = openCreate();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->statusCombo()->currentText(), u"disponivel"_s);

    // Typed at the window, not at a field: the code field already has focus. It turns the letters
    // into capitals, so "abc123" becomes "ABC123".
    typeThroughWindow(dialog->window(), u"abc123"_s);
    EXPECT_EQ(dialog->codigoField()->text(), u"ABC123"_s);
    typeInto(dialog->modeloField(), u"5m metal"_s);
    typeInto(dialog->taraField(), u"12,5"_s);
    click(dialog->swatches().at(2));
    EXPECT_TRUE(dialog->swatches().at(2)->isChecked());
    EXPECT_FALSE(dialog->swatches().at(0)->isChecked());

    // The baseline is taken before the save, so a higher count later can come only from a reload
    // after this point.
    const int readsBefore = cacambasReads();
    // Holding the reply keeps the dialog in its saving state long enough to press the button again
    // and try Escape.
    service.hold(kCacambasPath);
    // A guarded pointer, because the route may be deleted when it closes; the later waits accept
    // either a null or a hidden route as closed.
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    QWidget *salvar = findButton(route, RegistroTextosPainelTest::salvar);
    ASSERT_TRUE(salvar);
    // A double click and one more click land while the first request is held. One held request
    // here, and a POST count of 1 after the release, show that the repeats sent nothing.
    QTest::mouseDClick(salvar, Qt::LeftButton);
    clickThroughWindow(salvar);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kCacambasPath) == 1; }));
    EXPECT_TRUE(dialog->isSaving());
    // Escape does not drop the request on its way.
    pressKeyThroughWindow(route, Qt::Key_Escape);
    EXPECT_TRUE(route && route->isVisible());
    service.release(kCacambasPath);

    // The dialog closes on the answer, and the list is refreshed separately, so the row count gets
    // its own wait further down.
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    EXPECT_EQ(service.count("POST", kCacambasPath), 1);
    const QJsonObject body = lastBody("POST", kCacambasPath);
    EXPECT_EQ(body.value("codigo"), u"ABC123"_s);
    EXPECT_EQ(body.value("modelo"), u"5m metal"_s);
    // The comma is the decimal mark: "12,5" typed in the field is sent as the number 12.5.
    EXPECT_EQ(body.value("tara").toDouble(), 12.5);
    EXPECT_EQ(body.value("status"), u"disponivel"_s);
    // This is the colour of the swatch at index 2, the one clicked above.
    EXPECT_EQ(body.value("cor_marcador"), u"#43A047"_s);
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 1; }));
    EXPECT_GT(cacambasReads(), readsBefore);
    EXPECT_EQ(messages, QStringList{RegistroTextosPainelTest::cadastrada});
}

TEST_F(CacambasCadastradasTest, ATareTypedWithAThousandsPointIsSentAndShownAsTwelveHundredKilograms) {
    service.on("POST", kCacambasPath, [this](const RecordedRequest &request) {
        QJsonObject row = cacambaRow(32, u"T1200"_s);
        // Echoes the tare from the request, so the card's text depends on what the form sent and
        // not on the row's preset 450.
        row.insert("tara", QJsonDocument::fromJson(request.body).object().value("tara"));
        rows.append(row);
        return FakeReply::json(QJsonObject{{"item", row}}, 201);
    });
    showList();
    CacambaCadastroDialog *dialog = openCreate();
    ASSERT_TRUE(dialog);
    typeThroughWindow(dialog->window(), u"t1200"_s);
    typeInto(dialog->taraField(), u"1.200"_s);
    pressKeyThroughWindow(QuarvDialogRoute::enclosing(dialog), Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kCacambasPath) == 1; }));
    // The point groups thousands here: "1.200" must go out as 1200, not 1.2. Checking the JSON
    // type as well rules out a tare sent as text.
    const QJsonValue tara = lastBody("POST", kCacambasPath).value("tara");
    EXPECT_TRUE(tara.isDouble());
    EXPECT_EQ(tara.toDouble(), 1200.0);
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 1; }));
    EXPECT_TRUE(list->model()->index(0, 0).data(Qt::DisplayRole).toString().contains(u"Tara: 1.200 kg"_s))
        << list->model()->index(0, 0).data(Qt::DisplayRole).toString().toStdString();

    // Opened again for an edit, the field holds what reads back as the same tare.
    clickCard(0, AcaoCartaoCacamba::editar);
    CacambaCadastroDialog *edit = waitForDialog(RegistroTextosPainelTest::tituloEdicao);
    ASSERT_TRUE(edit);
    // The card shows "1.200 kg", but the field gets plain digits, without the grouping point.
    EXPECT_EQ(edit->taraField()->text(), u"1200"_s);
}

TEST_F(CacambasCadastradasTest, ARefusedCreateKeepsTheDialogWithWhatWasTyped) {
    // Counts the requests that reach the service: the first is refused with 409, later ones
    // succeed. Entries stopped by the form do not use up the refusal.
    int answers = 0;
    service.on("POST", kCacambasPath, [&answers](const RecordedRequest &) {
        ++answers;
        return answers == 1 ? FakeReply::json(QJsonObject{{"error", "cacamba_ja_cadastrada"}}, 409)
                            : FakeReply::json(QJsonObject{{"item", cacambaRow(40, u"B1"_s)}}, 201);
    });
    showList();
    CacambaCadastroDialog *dialog = openCreate();
    ASSERT_TRUE(dialog);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);

    // What the form refuses sends nothing and keeps every field.
    struct Refusal {
        QString codigo;
        QString tara;
        QString message;
    };
    // Each entry breaks one field and keeps the other valid: a tare with a stray letter, then an
    // empty code beside a tare of 10.
    const Refusal refusals[] = {
        {u"B1"_s, u"12,5x"_s, RegistroTextosPainelTest::taraInvalida},
        {u""_s, u"10"_s, RegistroTextosPainelTest::falhaCadastro},
    };
    for (const Refusal &r : refusals) {
        typeInto(dialog->codigoField(), r.codigo);
        // The code from the previous round is still in the field, and typing an empty string would
        // not remove it.
        if (r.codigo.isEmpty()) {
            dialog->codigoField()->setText(QString());
        }
        typeInto(dialog->taraField(), r.tara);
        pressKeyThroughWindow(route, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return routeShows(route, r.message); })) << r.message.toStdString();
        EXPECT_EQ(dialog->codigoField()->text(), r.codigo);
        EXPECT_EQ(dialog->taraField()->text(), r.tara);
    }
    EXPECT_EQ(service.count("POST", kCacambasPath), 0);

    // The service's refusal: shown inside, fields kept, another try allowed.
    typeInto(dialog->codigoField(), u"b1"_s);
    typeInto(dialog->medidasField(), u"3x2"_s);
    typeInto(dialog->taraField(), u""_s);
    dialog->taraField()->setText(QString());
    click(dialog->salvarButton());
    // The empty code has already made the form show this same failure text, so the finished
    // request is awaited first; the text alone would not prove that the service answered.
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kCacambasPath) == 1 && !dialog->isSaving(); }));
    // An empty tare is left out of the body altogether, not sent as zero.
    EXPECT_FALSE(lastBody("POST", kCacambasPath).contains("tara"));
    ASSERT_TRUE(waitUntil([&] { return routeShows(route, RegistroTextosPainelTest::falhaCadastro); }));
    EXPECT_TRUE(route && route->isVisible());
    EXPECT_EQ(dialog->codigoField()->text(), u"B1"_s);
    EXPECT_EQ(dialog->medidasField()->text(), u"3x2"_s);
    // The refusal is told inside the dialog, not through the controller's messages.
    EXPECT_TRUE(messages.isEmpty());

    click(dialog->salvarButton());
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    EXPECT_EQ(messages, QStringList{RegistroTextosPainelTest::cadastrada});
}

TEST_F(CacambasCadastradasTest, AnAllocatedDumpsterIsLockedAndItsEditSendsNoStatus) {
    // The status arrives in capitals, yet it must still lock the dumpster and show as "alocada" in
    // the dialog.
    rows = {cacambaRow(5, u"A5"_s, u"ALOCADA"_s)};
    service.on("PUT", u"/api/cacambas/5"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    showList();

    // The status button only tells why.
    clickCard(0, AcaoCartaoCacamba::status);
    ASSERT_TRUE(waitUntil([&] { return messages.contains(RegistroTextosPainelTest::alocadaNoMomento); }));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    clickCard(0, AcaoCartaoCacamba::editar);
    CacambaCadastroDialog *dialog = waitForDialog(RegistroTextosPainelTest::tituloEdicao);
    ASSERT_TRUE(dialog);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    EXPECT_FALSE(dialog->statusCombo()->isEnabled());
    EXPECT_EQ(dialog->statusCombo()->currentText(), u"alocada"_s);
    EXPECT_TRUE(routeShows(route, RegistroTextosPainelTest::statusBloqueado));
    EXPECT_EQ(dialog->codigoField()->text(), u"A5"_s);
    EXPECT_EQ(dialog->taraField()->text(), u"450"_s);
    // The row carries no colour, so the first swatch is chosen, and saving sends that swatch's
    // `#FF6D00`.
    EXPECT_TRUE(dialog->swatches().at(0)->isChecked());
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    const QJsonObject body = lastBody("PUT", u"/api/cacambas/5"_s);
    // The key must be absent, not merely unchanged; the other fields still go out with the edit.
    EXPECT_FALSE(body.contains("status"));
    EXPECT_EQ(body.value("codigo"), u"A5"_s);
    EXPECT_EQ(body.value("tara").toDouble(), 450.0);
    EXPECT_EQ(body.value("cor_marcador"), u"#FF6D00"_s);
    ASSERT_TRUE(waitUntil([&] { return messages.contains(RegistroTextosPainelTest::atualizada); }));
}

TEST_F(CacambasCadastradasTest, TheLastOfManyRowsCanBeEditedAndAConflictShowsInItsDialog) {
    // Ids 1 to 221 fill rows 0 to 220. The entry without an id takes row 221, which makes 222
    // rows.
    for (int id = 1; id <= 221; ++id) {
        rows.append(cacambaRow(id, u"C%1"_s.arg(id)));
    }
    rows.append(QJsonObject{{"codigo", "SEM-ID"}});
    service.on("PUT", u"/api/cacambas/221"_s,
               FakeReply::json(QJsonObject{{"error", "cacamba_ja_cadastrada"}}, 409));
    showList();
    ASSERT_EQ(list->model()->rowCount(), 222);
    // Without an id there is nothing to address a PUT to, so the row is listed but offers no edit
    // button.
    EXPECT_FALSE(list->botaoNaTela(221, AcaoCartaoCacamba::editar));

    clickCard(220, AcaoCartaoCacamba::editar);
    CacambaCadastroDialog *dialog = waitForDialog(RegistroTextosPainelTest::tituloEdicao);
    ASSERT_TRUE(dialog);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    EXPECT_EQ(dialog->codigoField()->text(), u"C221"_s);
    EXPECT_TRUE(dialog->statusCombo()->isEnabled());
    typeInto(dialog->codigoField(), u"c1"_s);
    pressKeyThroughWindow(route, Qt::Key_Return);
    const QString conflict = u"Já existe outra caçamba com este código."_s;
    // A conflict on an edit has its own text, unlike the general failure shown when a create is
    // refused.
    ASSERT_TRUE(waitUntil([&] { return routeShows(route, conflict); }));
    EXPECT_TRUE(route && route->isVisible());
    EXPECT_EQ(dialog->codigoField()->text(), u"C1"_s);
    const QJsonObject body = lastBody("PUT", u"/api/cacambas/221"_s);
    EXPECT_EQ(body.value("codigo"), u"C1"_s);
    // An edit of a dumpster that is not allocated does send its status, in contrast to the locked
    // one.
    EXPECT_EQ(body.value("status"), u"disponivel"_s);
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace

namespace {

TEST_F(CacambasCadastradasTest, StatusIsSentEvenUnchangedAndADeleteNamesADumpsterWithoutCode) {
    // The second row has an empty code, so the delete question has to name it by id, as "#7".
    rows = {cacambaRow(3, u"M3"_s, u"manutencao"_s), cacambaRow(7, u""_s)};
    service.on("PUT", u"/api/cacambas/3"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("DELETE", u"/api/cacambas/7"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    showList();

    clickCard(0, AcaoCartaoCacamba::status);
    QPointer<QuarvDialogRoute> route = waitForRoute(RegistroTextosPainelTest::tituloStatus);
    ASSERT_TRUE(route);
    auto *combo = route->findChild<QComboBox *>(u"cacambaStatusEscolha"_s);
    ASSERT_TRUE(combo);
    // The combo shows the readable label, while the request below carries the raw value
    // "manutencao".
    EXPECT_EQ(combo->currentText(), u"Manutenção"_s);
    int reads = cacambasReads();
    clickThroughWindow(findButton(route, RegistroTextosPainelTest::salvar));
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    // Compares the whole object: the status dialog sends the status and no other field, even when
    // the choice was not changed.
    EXPECT_EQ(lastBody("PUT", u"/api/cacambas/3"_s), (QJsonObject{{"status", "manutencao"}}));
    ASSERT_TRUE(waitUntil([&] { return cacambasReads() > reads; }));
    EXPECT_EQ(messages, QStringList{RegistroTextosPainelTest::statusAtualizado});

    // A fresh baseline, since the status save has already caused a reload of its own.
    reads = cacambasReads();
    clickCard(1, AcaoCartaoCacamba::excluir);
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Excluir permanentemente a caçamba #7?"_s, RegistroTextosPainelTest::excluir));
    ASSERT_TRUE(waitUntil([&] { return messages.contains(RegistroTextosPainelTest::excluida); }));
    EXPECT_EQ(service.count("DELETE", u"/api/cacambas/7"_s), 1);
    // The DELETE reply does not remove the row from `rows`, so the reload is proved by the number
    // of reads and not by a shorter list.
    ASSERT_TRUE(waitUntil([&] { return cacambasReads() > reads; }));
}

}  // namespace

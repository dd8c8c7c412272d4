// Placing a dumpster, picking it up and the allocated cards, through the
// dumpster screen offscreen against the loopback fake yard, with the clock
// stopped at 10/02/2028 14:30 local.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "scripted_time_picker.h"
#include "seeded_yard_cacambas.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_alocacao_rules.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_alocadas_lista.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_alocar_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_data_hora_field.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizar_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/form_text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using TextosFluxoAlocacao = cacambas::CacambasAlocacaoTexts;

const QString kAlocarPathFluxo = u"/api/cacamba/alocar"_s;
const QString kFinalizarPathFluxo = u"/api/cacamba/finalizar"_s;

// Returns the first visible widget of the type, or null. The order of allWidgets is not defined,
// so this suits types that have one visible instance at a time, such as the two dialogs here.
template <typename T>
T *visivelFluxoAlocacao() {
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

// Polls until the widget is visible, then pumps events so that its layout has settled before it is
// clicked. It returns null when the wait runs out, which is why callers assert the result before
// using it.
template <typename T>
T *esperarVisivelFluxoAlocacao() {
    T *found = nullptr;
    waitUntil([&] { return (found = visivelFluxoAlocacao<T>()) != nullptr; });
    if (found) {
        pumpEvents();
    }
    return found;
}

// Opens the real screen on a seeded yard with a stopped clock, so dates in requests and texts can
// be compared literally. Tests set the failure counters in falhas at the moment an action should
// fail, and read the captured debug lines afterwards. Answers that a test replaces must be set
// before open, or be followed by a reload, to reach the screen.
class CacambasAlocacaoFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Installed before any screen is built, because the dialogs take their proposed delivery
        // and pick-up times from the current time.
        scopedClock = std::make_unique<ScopedClock>(&clock);
        saveTestSession(u"sessao"_s, u"1007"_s);
        // The yard gets the same shared counters that the tests hold, so a failure can be ordered
        // long after the seeding.
        seedYardCacambas(service, falhas);
        service.on("GET", u"/api/clients"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 12}, {"nome", "Metais Paraná Ltda"}},
                                              QJsonObject{{"id", 11}, {"nome", "Sucataria Boa Vista"}}}));
        // The sink captures this fixture, so its id is kept to remove it in TearDown; left
        // registered, it would write to a destroyed list.
        debugSink = addDebugPrintSink([this](const QString &line) { debugLines.append(line); });
    }

    void TearDown() override {
        removeDebugPrintSink(debugSink);
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        // The screen goes and its pending events run while the stopped clock is still in place;
        // the clock is restored last.
        screen.reset();
        pumpEvents();
        scopedClock.reset();
    }

    // Uses ASSERT, which leaves this function alone, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. Returning after the first load means that the lists
    // and counts are ready.
    void open() {
        screen = std::make_unique<CacambasScreen>();
        screen->resize(1200, 860);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(waitUntil([&] { return screen->controller().state().cargasConcluidas >= 1; }));
        pumpEvents();
    }

    // Loads finished since the screen opened. It is 1 after open, so a test that triggers one
    // reload waits for 2.
    int cargas() const { return screen->controller().state().cargasConcluidas; }

    // The desktop's "Alocar caçamba".
    void pressAlocarCacamba() {
        // The same text can appear on other widgets; type, visibility and object name together
        // single out the button meant here.
        QAbstractButton *shown = nullptr;
        for (QWidget *widget : findWidgetsWithText(screen.get(), TextosFluxoAlocacao::tituloAlocar)) {
            auto *button = qobject_cast<QPushButton *>(widget);
            if (button && button->isVisible() && button->objectName() == u"cacambasFilledButton"_s) {
                shown = button;
            }
        }
        ASSERT_TRUE(shown);
        clickThroughWindow(shown);
    }

    // Null when the dialog does not appear, for instance when there is no dumpster or address to
    // offer. Cases that expect a refusal use pressAlocarCacamba directly and look for the message
    // instead.
    CacambaAlocarDialog *openAlocar() {
        pressAlocarCacamba();
        return esperarVisivelFluxoAlocacao<CacambaAlocarDialog>();
    }

    CacambasAlocadasLista *lista() const { return screen->findChild<CacambasAlocadasLista *>(); }

    // Taps near the top-left corner of the card, a point that works on a closed card and on an
    // expanded one, so a second call on the same row collapses it.
    void tapCard(int row) {
        CacambasAlocadasLista *l = lista();
        const QRect card = l->cartaoNaTela(row);
        QTest::mouseClick(l->view()->viewport(), Qt::LeftButton, Qt::NoModifier, card.topLeft() + QPoint(30, 20));
        // The height animates before the buttons take taps.
        ASSERT_TRUE(waitUntil([&] { return !l->animando(); }));
        pumpEvents();
    }

    // Declared before scopedClock, which holds its address: members are destroyed in reverse
    // order, so the clock outlives the scope that points to it.
    FakeClock clock{QDateTime(QDate(2028, 2, 10), QTime(14, 30), Qt::LocalTime)};
    std::unique_ptr<ScopedClock> scopedClock;
    // Counters of failures still to come. For example, alocar500 = 2 makes the next two placements
    // answer 500 and lets the third through.
    std::shared_ptr<YardCacambasFalhas> falhas = std::make_shared<YardCacambasFalhas>();
    std::unique_ptr<CacambasScreen> screen;
    QStringList debugLines;
    int debugSink = 0;
};

TEST_F(CacambasAlocacaoFlowTest, AlocarAtOnceSendsTheFirstDumpsterAddressAndOwnerAtNow) {
    ASSERT_NO_FATAL_FAILURE(open());
    CacambaAlocarDialog *dialog = openAlocar();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->cacambaCombo()->count(), 1);  // C-02 alone is available
    EXPECT_EQ(dialog->cacambaCombo()->currentText(), u"C-02 · 5 m³ · entulho · 3,0 x 1,6 x 1,2 m"_s);
    EXPECT_EQ(dialog->enderecoCombo()->count(), 3);
    // Client 12 is preselected as the owner of the first address, 301, without a choice by the
    // user.
    EXPECT_EQ(dialog->clienteCombo()->currentData().toLongLong(), 12);
    EXPECT_EQ(dialog->entregaField()->textoMostrado(), u"10/02/2028 14:30"_s);
    EXPECT_EQ(dialog->previsaoButton()->text(), TextosFluxoAlocacao::previsaoVazia);
    EXPECT_FALSE(dialog->limparPrevisaoButton()->isVisible());

    clickThroughWindow(dialog->alocarButton());
    // The opening was load 1. Reaching 2 shows that a successful placement reloads the yard by
    // itself.
    ASSERT_TRUE(waitUntil([&] { return cargas() >= 2; }));
    ASSERT_EQ(service.count("POST", kAlocarPathFluxo), 1);
    const RecordedRequest sent = service.lastRequest("POST", kAlocarPathFluxo);
    // The whole object is compared, so an extra key fails too: the unset expected pick-up and the
    // empty note must be left out, not sent as null or empty text. The delivery is local time with
    // milliseconds and no offset.
    EXPECT_EQ(sent.json().toObject(), (QJsonObject{{"cacamba_id", 2},
                                                   {"endereco_id", 301},
                                                   {"cliente_id", 12},
                                                   {"data_entrega", "2028-02-10T14:30:00.000"}}));
    EXPECT_FALSE(sent.header("Idempotency-Key").isEmpty());
    EXPECT_TRUE(waitForSnack(TextosFluxoAlocacao::alocada));
    EXPECT_FALSE(visivelFluxoAlocacao<CacambaAlocarDialog>());
    // The two allocations of the seeded yard plus the new one.
    EXPECT_EQ(screen->controller().alocadasCount(), 3);
}

TEST_F(CacambasAlocacaoFlowTest, PickUpStartsAWeekOnClearsToNoneAndAnOwnerlessAddressClearsTheClient) {
    // The scripted pickers stand in for the real ones and answer at once with the date and time
    // set below, while recording what they were asked to show.
    auto &dias = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    auto &horas = putInScope<PtBrTimePicker, ScriptedTimePicker>();
    // Address 304 comes without a cliente_id, which is what the client field has to react to. It
    // is set before open so that the first load already brings it.
    service.on("GET", u"/api/enderecos"_s,
               FakeReply::json(QJsonObject{
                   {"items", QJsonArray{QJsonObject{{"id", 301}, {"cliente_id", 12}, {"nome_local", "Obra Paulista"}},
                                        QJsonObject{{"id", 304}, {"nome_local", "Sem dono"}}}}}));
    ASSERT_NO_FATAL_FAILURE(open());
    CacambaAlocarDialog *dialog = openAlocar();
    ASSERT_TRUE(dialog);

    // A client chosen by hand leaves the address as it was.
    dialog->clienteCombo()->setFocus();
    // Keys go through the window, so the change takes the same path as a user's choice, with the
    // signals that link the address and client fields.
    pressKeyThroughWindow(dialog, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return dialog->clienteId() == 11; }));
    EXPECT_EQ(dialog->enderecoId(), 301);
    // The ownerless address clears it; the field shows its hint.
    dialog->enderecoCombo()->setFocus();
    pressKeyThroughWindow(dialog, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return dialog->enderecoId() == 304; }));
    EXPECT_EQ(dialog->clienteId(), std::nullopt);
    EXPECT_EQ(dialog->clienteCombo()->currentIndex(), -1);

    // The unset expected pick-up opens a week after delivery.
    dias.date = QDate(2028, 2, 20);
    horas.time = QTime(9, 0);
    clickThroughWindow(dialog->previsaoButton());
    ASSERT_TRUE(waitUntil([&] { return dialog->previsaoColeta().has_value(); }));
    // Delivery is 10/02/2028 at 14:30, so the picker opens on 17/02 and the time picker on the
    // same 14:30. The answer, 20/02 at 09:00, replaces both.
    EXPECT_EQ(dias.shown, QDate(2028, 2, 17));
    ASSERT_EQ(horas.shown.size(), 1);
    EXPECT_EQ(horas.shown[0], QTime(14, 30));
    EXPECT_EQ(dialog->previsaoButton()->text(), u"20/02/2028 09:00"_s);
    ASSERT_TRUE(dialog->limparPrevisaoButton()->isVisible());
    EXPECT_EQ(dialog->limparPrevisaoButton()->toolTip(), TextosFluxoAlocacao::limpar);
    // Clearing returns to no value at all, not to the proposed week, and the button shows its
    // empty text again.
    clickThroughWindow(dialog->limparPrevisaoButton());
    EXPECT_EQ(dialog->previsaoColeta(), std::nullopt);
    EXPECT_EQ(dialog->previsaoButton()->text(), TextosFluxoAlocacao::previsaoVazia);

    // A note of blanks counts as no note and must not appear in the request.
    dialog->observacaoField()->setText(u"   "_s);
    clickThroughWindow(dialog->alocarButton());
    // The request count alone would be reached before the answer is handled, so the end of saving
    // is awaited too.
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAlocarPathFluxo) == 1 && !dialog->isSaving(); }));
    // No client, expected pick-up or note: each of them is missing from the object instead of
    // being sent empty.
    EXPECT_EQ(service.lastRequest("POST", kAlocarPathFluxo).json().toObject(),
              (QJsonObject{{"cacamba_id", 2}, {"endereco_id", 304}, {"data_entrega", "2028-02-10T14:30:00.000"}}));
}

TEST_F(CacambasAlocacaoFlowTest, ADoubleClickSendsOnePost) {
    ASSERT_NO_FATAL_FAILURE(open());
    CacambaAlocarDialog *dialog = openAlocar();
    ASSERT_TRUE(dialog);
    // Holding the answer keeps the first request on its way while the second click arrives; with a
    // quick answer the dialog might already be gone.
    service.hold(kAlocarPathFluxo);
    clickThroughWindow(dialog->alocarButton());
    clickThroughWindow(dialog->alocarButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAlocarPathFluxo) == 1; }));
    EXPECT_TRUE(dialog->isSaving());
    // Escape does not drop the request on its way.
    pressKeyThroughWindow(dialog, Qt::Key_Escape);
    // Gives Escape time to take effect, since checking at once could miss a dialog that closes a
    // moment later.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(visivelFluxoAlocacao<CacambaAlocarDialog>());
    service.release(kAlocarPathFluxo);
    ASSERT_TRUE(waitUntil([&] { return !visivelFluxoAlocacao<CacambaAlocarDialog>(); }));
    // Counted after the dialog has closed, so a second request queued behind the held one would
    // show up here.
    EXPECT_EQ(service.count("POST", kAlocarPathFluxo), 1);
}

TEST_F(CacambasAlocacaoFlowTest, FailuresStayInTheDialogAndRetriesKeepTheKey) {
    ASSERT_NO_FATAL_FAILURE(open());
    CacambaAlocarDialog *dialog = openAlocar();
    ASSERT_TRUE(dialog);
    dialog->enderecoCombo()->setFocus();
    pressKeyThroughWindow(dialog, Qt::Key_Down);
    // Moving from address 301 to 302 also brings its owner, client 11, which is checked after the
    // failure.
    ASSERT_TRUE(waitUntil([&] { return dialog->enderecoId() == 302; }));
    dialog->observacaoField()->setText(u" Portão 2 "_s);

    // A 500: the message in the dialog, every value kept.
    falhas->alocar500 = 1;
    // The key for this attempt must survive the failure; the posts are compared at the end.
    clickThroughWindow(dialog->alocarButton());
    ASSERT_TRUE(waitUntil([&] { return dialog->erroLabel()->isVisible(); }));
    EXPECT_EQ(dialog->erroLabel()->text(), TextosFluxoAlocacao::falhaAlocar);
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_EQ(dialog->enderecoId(), 302);
    EXPECT_EQ(dialog->clienteId(), 11);
    // The field keeps the blanks as typed. They are trimmed in the request, not in the dialog.
    EXPECT_EQ(dialog->observacaoField()->text(), u" Portão 2 "_s);

    // The answer lost after the service placed it: told as a failure.
    falhas->alocarPerdidas = 1;
    clickThroughWindow(dialog->alocarButton());
    // The error label may still be showing the first failure, so the second one is recognised by
    // the number of requests and the end of saving.
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAlocarPathFluxo) == 2 && !dialog->isSaving(); }));
    EXPECT_TRUE(dialog->erroLabel()->isVisible());
    EXPECT_TRUE(visivelFluxoAlocacao<CacambaAlocarDialog>());

    // "Alocar" again: the same key, answered with the first placement.
    clickThroughWindow(dialog->alocarButton());
    ASSERT_TRUE(waitUntil([&] { return !visivelFluxoAlocacao<CacambaAlocarDialog>(); }));
    const QList<RecordedRequest> posts = service.requestsTo("POST", kAlocarPathFluxo);
    ASSERT_EQ(posts.size(), 3);
    const QByteArray key = posts[0].header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    // All three requests describe the same placement, so they share one key. That lets the service
    // recognise the third as the one it had already placed when its answer was lost.
    EXPECT_EQ(posts[1].header("Idempotency-Key"), key);
    EXPECT_EQ(posts[2].header("Idempotency-Key"), key);
    EXPECT_EQ(posts[2].json().toObject().value(u"observacao"_s).toString(), u"Portão 2"_s);
    EXPECT_TRUE(waitForSnack(TextosFluxoAlocacao::alocada));
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().state().carregando && cargas() >= 2; }));
    // Two seeded allocations plus one. The first request placed nothing, the second placed it and
    // the third repeated it; without the shared key the count would be 4.
    EXPECT_EQ(screen->controller().alocadasCount(), 3);

    // A new dialog is a new placement, with a new key.
    service.on("GET", u"/api/cacambas"_s,
               FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 2}, {"status", "disponivel"}}}}}));
    // The dialog offers what the last load brought, so a reload is needed before dumpster 2 can be
    // chosen again.
    clickThroughWindow(findButton(screen.get(), u"Atualizar"_s));
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().state().carregando && cargas() >= 3; }));
    CacambaAlocarDialog *segundo = openAlocar();
    ASSERT_TRUE(segundo);
    clickThroughWindow(segundo->alocarButton());
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAlocarPathFluxo) == 4; }));
    EXPECT_NE(service.lastRequest("POST", kAlocarPathFluxo).header("Idempotency-Key"), key);
}

// After a 500 the placement changed (another address) is another placement:
// a new key; the changed one sent again unchanged keeps its own key.
TEST_F(CacambasAlocacaoFlowTest, AChangeAfterAFailureIsANewKey) {
    ASSERT_NO_FATAL_FAILURE(open());
    CacambaAlocarDialog *dialog = openAlocar();
    ASSERT_TRUE(dialog);
    // The first two requests fail, one before and one after the address changes, so the third is
    // an unchanged retry of the second.
    falhas->alocar500 = 2;
    clickThroughWindow(dialog->alocarButton());
    // The end of saving is part of the wait because the next click has to start a new request.
    ASSERT_TRUE(waitUntil([&] { return dialog->erroLabel()->isVisible() && !dialog->isSaving(); }));

    dialog->enderecoCombo()->setFocus();
    pressKeyThroughWindow(dialog, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return dialog->enderecoId() == 302; }));
    clickThroughWindow(dialog->alocarButton());
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAlocarPathFluxo) == 2 && !dialog->isSaving(); }));
    clickThroughWindow(dialog->alocarButton());
    ASSERT_TRUE(waitUntil([&] { return !visivelFluxoAlocacao<CacambaAlocarDialog>(); }));

    const QList<RecordedRequest> posts = service.requestsTo("POST", kAlocarPathFluxo);
    ASSERT_EQ(posts.size(), 3);
    // Three posts carry two keys: the first has its own, the second gets a new one for address
    // 302, and the third repeats the second's. Reusing the first key for 302 could return an
    // answer meant for 301.
    EXPECT_FALSE(posts[0].header("Idempotency-Key").isEmpty());
    EXPECT_NE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
    EXPECT_EQ(posts[2].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
    EXPECT_EQ(posts[2].json().toObject().value(u"endereco_id"_s).toInt(), 302);
}

TEST_F(CacambasAlocacaoFlowTest, OffersDisponivelInAnyCaseAndTellsWhyItCannotOpen) {
    // One yard per case, together with the message expected when the dialog cannot open.
    struct Case {
        QJsonArray cacambas;
        bool comEnderecos;
        QString mensagem;  // empty: the dialog opens
    };
    // Capitals and a trailing blank still count as available. The accented status in the next
    // record does not, so the two together must offer dumpster 7 alone.
    const QJsonObject maiusculas{{"id", 7}, {"codigo", "C-07"}, {"status", "DISPONIVEL "}};
    const QJsonObject acentuada{{"id", 8}, {"codigo", "C-08"}, {"status", "disponível"}};
    // The order matters: the empty address list set by a case stays on the service for the cases
    // after it, so those that need addresses come first. The third case lacks both a dumpster and
    // an address and shows that the missing dumpster is told first.
    const Case cases[] = {
        {QJsonArray{acentuada, maiusculas}, true, QString()},
        {QJsonArray{acentuada}, true, TextosFluxoAlocacao::semDisponivel},
        {QJsonArray{acentuada}, false, TextosFluxoAlocacao::semDisponivel},
        {QJsonArray{maiusculas}, false, TextosFluxoAlocacao::semEndereco},
    };
    for (const Case &c : cases) {
        service.on("GET", u"/api/cacambas"_s, FakeReply::json(QJsonObject{{"items", c.cacambas}}));
        if (!c.comEnderecos) {
            service.on("GET", u"/api/enderecos"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        }
        ASSERT_NO_FATAL_FAILURE(open());
        // Used instead of openAlocar, which would wait out its full time in the cases where no
        // dialog comes.
        pressAlocarCacamba();
        if (c.mensagem.isEmpty()) {
            CacambaAlocarDialog *dialog = esperarVisivelFluxoAlocacao<CacambaAlocarDialog>();
            ASSERT_TRUE(dialog);
            ASSERT_EQ(dialog->cacambaCombo()->count(), 1);
            // Item 0 being 7 shows that the accented record, although listed first, was filtered
            // out.
            EXPECT_EQ(dialog->cacambaCombo()->itemData(0).toLongLong(), 7);
            for (QuarvDialogRoute *route : visibleRoutes()) {
                route->closeWith(std::nullopt);
            }
            ASSERT_TRUE(waitUntil([&] { return !visivelFluxoAlocacao<CacambaAlocarDialog>(); }));
        } else {
            EXPECT_TRUE(waitForSnack(c.mensagem)) << c.mensagem.toStdString();
            // The message alone does not prove that no dialog follows; the short wait gives one
            // the chance to appear.
            pumpEvents(std::chrono::milliseconds(40));
            EXPECT_FALSE(visivelFluxoAlocacao<CacambaAlocarDialog>());
        }
        // Destroyed before the next case, because the assignment in open builds the new screen
        // before it deletes the old one, and two would exist at once.
        screen.reset();
        pumpEvents();
    }
}

TEST_F(CacambasAlocacaoFlowTest, FinalizarFromTheExpandedCardSendsTheIdsAndMovesTheRow) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(lista());
    EXPECT_EQ(screen->controller().finalizadasCount(), 2);
    tapCard(0);  // 502, the newest
    ASSERT_EQ(screen->alocadaExpandida().id(), 502);
    // Empty unless the card in that row is expanded and has the button. The rectangle is in
    // viewport coordinates, because the list paints its cards and the buttons are not widgets of
    // their own.
    const std::optional<QRect> finalizar = lista()->botaoNaTela(0, AcaoCartaoAlocada::finalizar);
    ASSERT_TRUE(finalizar);
    QTest::mouseClick(lista()->view()->viewport(), Qt::LeftButton, Qt::NoModifier, finalizar->center());
    CacambaFinalizarDialog *dialog = esperarVisivelFluxoAlocacao<CacambaFinalizarDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->retiradaField()->textoMostrado(), u"10/02/2028 14:30"_s);

    // A refusal stays in the dialog and logs its line.
    falhas->finalizar500 = 1;
    clickThroughWindow(dialog->finalizarButton());
    ASSERT_TRUE(waitUntil([&] { return dialog->erroLabel()->isVisible(); }));
    EXPECT_EQ(dialog->erroLabel()->text(), TextosFluxoAlocacao::falhaFinalizar);
    // The line carries both ids, so a refused pick-up can be traced to its allocation and
    // dumpster.
    EXPECT_TRUE(debugLines.contains(u"[CacambaFinalizar] falha ao finalizar alocacao_id=502 cacamba_id=4"_s));

    // The dialog is still open after the refusal, and this retry checks that a note of blanks is
    // left out of the request.
    dialog->observacaoField()->setText(u"  "_s);
    clickThroughWindow(dialog->finalizarButton());
    ASSERT_TRUE(waitUntil([&] { return !visivelFluxoAlocacao<CacambaFinalizarDialog>(); }));
    EXPECT_EQ(service.lastRequest("POST", kFinalizarPathFluxo).json().toObject(),
              (QJsonObject{{"alocacao_id", 502}, {"cacamba_id", 4}, {"data_retirada", "2028-02-10T14:30:00.000"}}));
    // One attempt line per request: the refused one and the accepted one, both with the same time
    // because the clock stands still.
    EXPECT_EQ(debugLines.count(
                  u"[CacambaFinalizar] tentativa alocacao_id=502 cacamba_id=4 data_retirada=2028-02-10T14:30:00.000"_s),
              2);
    EXPECT_TRUE(waitForSnack(TextosFluxoAlocacao::finalizada));
    // The row moves after the reload: allocated goes from 2 to 1 and finished from 2 to 3.
    ASSERT_TRUE(waitUntil([&] { return screen->controller().alocadasCount() == 1; }));
    EXPECT_EQ(screen->controller().finalizadasCount(), 3);
}

TEST_F(CacambasAlocacaoFlowTest, ARowWithOnlyADumpsterIdSendsItAloneAndARowWithNeitherTellsWhy) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The flow outlives this statement and can resume after the controller is gone; a QPointer
    // lets it notice that.
    QPointer<CacambasController> controller(&screen->controller());
    // Called with a hand-made row, since the cards would not produce one like it. An allocation id
    // of 0 means none and is left out of the request, while the text "1" is read as dumpster 1.
    spawn(finalizarAlocacaoCacamba(screen.get(), controller, QJsonObject{{"alocacao_id", 0}, {"cacamba_id", "1"}}));
    CacambaFinalizarDialog *dialog = esperarVisivelFluxoAlocacao<CacambaFinalizarDialog>();
    ASSERT_TRUE(dialog);
    clickThroughWindow(dialog->finalizarButton());
    ASSERT_TRUE(waitUntil([&] { return !visivelFluxoAlocacao<CacambaFinalizarDialog>(); }));
    EXPECT_EQ(service.lastRequest("POST", kFinalizarPathFluxo).json().toObject(),
              (QJsonObject{{"cacamba_id", 1}, {"data_retirada", "2028-02-10T14:30:00.000"}}));
    // The log writes the missing id as 0, although the request has no such key.
    EXPECT_TRUE(debugLines.contains(
        u"[CacambaFinalizar] tentativa alocacao_id=0 cacamba_id=1 data_retirada=2028-02-10T14:30:00.000"_s));

    // The spelling "alocacaoId" is not taken as an id in this flow, so the row counts as having
    // neither id, and the message comes without a dialog.
    spawn(finalizarAlocacaoCacamba(screen.get(), controller, QJsonObject{{"alocacaoId", 9}}));
    EXPECT_TRUE(waitForSnack(TextosFluxoAlocacao::semIdentificacao));
    pumpEvents(std::chrono::milliseconds(40));
    EXPECT_FALSE(visivelFluxoAlocacao<CacambaFinalizarDialog>());
    // Still the one request of the first row.
    EXPECT_EQ(service.count("POST", kFinalizarPathFluxo), 1);
}

TEST_F(CacambasAlocacaoFlowTest, OneCardExpandsAtATimeAndTheMapNeedsPointCoordinates) {
    // Three rows for three cases: a latitude with a decimal comma, coordinates that are both 0,
    // and a row without an allocation id.
    service.on("GET", u"/api/cacambas/mapa"_s,
               FakeReply::json(QJsonObject{
                   {"items", QJsonArray{QJsonObject{{"alocacao_id", 1}, {"cacamba_id", 1}, {"latitude", "-23,5"},
                                                    {"longitude", "-46.6"}, {"data_alocacao", "2028-02-09T12:27:00"}},
                                        QJsonObject{{"alocacao_id", 2}, {"cacamba_id", 4}, {"latitude", 0},
                                                    {"longitude", 0}},
                                        QJsonObject{{"cacamba_id", 2}, {"codigo", "C-02"}}}}}));
    ASSERT_NO_FATAL_FAILURE(open());
    CacambasAlocadasLista *l = lista();
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->mostraVazio());
    ASSERT_EQ(l->model()->rowCount(), 3);
    // From 09/02 12:27 to the stopped 10/02 14:30 is one day, two hours and three minutes. Dates
    // that the row lacks are shown as "-".
    EXPECT_EQ(l->model()->linha(0).datas, u"Entrega: - · Coleta prev.: - · Tempo: 1d 2h 3min"_s);

    // The card grows over the animation, from its header to its details.
    const int fechado = l->cartaoNaTela(0).height();
    const QRect primeiro = l->cartaoNaTela(0);
    // Clicked directly rather than through tapCard, which waits for the animation to end and would
    // hide that it had started.
    QTest::mouseClick(l->view()->viewport(), Qt::LeftButton, Qt::NoModifier, primeiro.topLeft() + QPoint(30, 20));
    EXPECT_TRUE(l->animando());
    // The expanded id is set on the tap itself, before the card has finished growing.
    EXPECT_EQ(screen->alocadaExpandida().id(), 1);
    ASSERT_TRUE(waitUntil([&] { return !l->animando(); }));
    pumpEvents();
    EXPECT_GT(l->cartaoNaTela(0).height(), fechado + 100);
    tapCard(1);
    EXPECT_EQ(screen->alocadaExpandida().id(), 2);  // the first one collapsed
    tapCard(1);
    EXPECT_EQ(screen->alocadaExpandida().id(), std::nullopt);
    tapCard(2);  // no allocation id: no reaction
    EXPECT_EQ(screen->alocadaExpandida().id(), std::nullopt);
    EXPECT_FALSE(l->botaoNaTela(2, AcaoCartaoAlocada::verNoMapa));

    // The expanded id outlives a reload.
    tapCard(1);
    clickThroughWindow(findButton(screen.get(), u"Atualizar"_s));
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().state().carregando && cargas() >= 2; }));
    // The expanded card is remembered by its allocation id, not by its row, so new data leaves it
    // open.
    EXPECT_EQ(screen->alocadaExpandida().id(), 2);

    QSignalSpy mapa(l, &CacambasAlocadasLista::mapaPedido);
    // Zero is a valid coordinate, not a missing one, so this row can be shown on the map.
    const std::optional<QRect> zero = l->botaoNaTela(1, AcaoCartaoAlocada::verNoMapa);
    ASSERT_TRUE(zero);
    QTest::mouseClick(l->view()->viewport(), Qt::LeftButton, Qt::NoModifier, zero->center());
    ASSERT_EQ(mapa.count(), 1);
    const auto itens = mapa.at(0).at(0).value<QList<QJsonObject>>();
    // The request carries the tapped row alone, and the index 0 in the second argument points into
    // that list, not to the card's row 1.
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].value(u"alocacao_id"_s).toInt(), 2);
    EXPECT_EQ(mapa.at(0).at(1).toInt(), 0);
    for (QuarvDialogRoute *route : visibleRoutes()) {
        route->closeWith(std::nullopt);
    }
    // Whatever the map request opened has to go first: a modal window left open would block the
    // next taps on the list. The screen itself is skipped.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != screen.get() && top->isVisible() && top->isModal()) {
            top->close();
        }
    }
    pumpEvents();

    tapCard(0);
    const std::optional<QRect> virgula = l->botaoNaTela(0, AcaoCartaoAlocada::verNoMapa);
    ASSERT_TRUE(virgula);
    // The button is there although "-23,5" cannot be read as a decimal. The press is answered with
    // a message, and the signal count stays at 1.
    QTest::mouseClick(l->view()->viewport(), Qt::LeftButton, Qt::NoModifier, virgula->center());
    EXPECT_TRUE(waitForSnack(TextosFluxoAlocacao::semCoordenadas));
    EXPECT_EQ(mapa.count(), 1);
}

TEST_F(CacambasAlocacaoFlowTest, AnEmptyMapListShowsThePanelWhoseButtonAllocates) {
    // An empty map list is enough for the empty panel; the rest of the yard keeps its seeded
    // dumpsters and addresses, so its button can still open the dialog.
    service.on("GET", u"/api/cacambas/mapa"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    ASSERT_NO_FATAL_FAILURE(open());
    CacambasAlocadasLista *l = lista();
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->mostraVazio());
    EXPECT_TRUE(findLabel(l, TextosFluxoAlocacao::listaVaziaTitulo));
    EXPECT_TRUE(findLabel(l, TextosFluxoAlocacao::listaVaziaTexto));
    ASSERT_TRUE(l->alocarButton()->isVisible());
    clickThroughWindow(l->alocarButton());
    EXPECT_TRUE(esperarVisivelFluxoAlocacao<CacambaAlocarDialog>());
}

}  // namespace

namespace {

TEST_F(CacambasAlocacaoFlowTest, ThePanelAndTheTabShareTheExpandedCard) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Taken before the panel brings a second list of the same type, so the lookup cannot return
    // the panel's.
    CacambasAlocadasLista *aba = lista();
    ASSERT_TRUE(aba);
    screen->abrirPainelAlocadas();
    CacambasAlocadasLista *painel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            // Looks for the list inside the open dialogs and requires it to be visible, which
            // keeps the tab's own list out of the result.
            if (auto *found = route->findChild<CacambasAlocadasLista *>(); found && found->isVisible()) {
                painel = found;
            }
        }
        return painel != nullptr;
    }));
    pumpEvents();
    const QRect card = painel->cartaoNaTela(1);
    QTest::mouseClick(painel->view()->viewport(), Qt::LeftButton, Qt::NoModifier, card.topLeft() + QPoint(30, 20));
    ASSERT_TRUE(waitUntil([&] { return !painel->animando(); }));
    EXPECT_EQ(screen->alocadaExpandida().id(), 501);
    // The tab behind the panel shows the same card expanded.
    EXPECT_TRUE(aba->botaoNaTela(1, AcaoCartaoAlocada::finalizar).has_value());
    // Row 0 has no button because its card is closed, so the tab follows the expanded id and does
    // not simply open everything.
    EXPECT_FALSE(aba->botaoNaTela(0, AcaoCartaoAlocada::finalizar).has_value());
}

}  // namespace

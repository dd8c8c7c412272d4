/*
 * Drives the equipment delivery panel through the overlay that hosts it, with key presses and
 * clicks, against a fake supplies service. The fixture answers item, balance, variation and
 * employee reads from its own members, and lowers those balances when a movement is posted, so a
 * reload after a delivery shows its effect. Each test opens the tab, waits until the panel's reads
 * have ended, fills in the form and then checks the posted body, the messages and the refreshed
 * lists. Starting data must be set before the tab is opened, because opening it is what loads the
 * panel.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/notifications/notification_sources.h"
#include "presentation/widgets/quick_epi_delivery_panel.h"
#include "presentation/widgets/quick_notes_overlay.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Grants the single permission under which the overlay offers its delivery tab, and denies any
// other name.
class SuppliesRight : public NotificationAccess {
public:
    bool has(const QString &permission) const override { return permission == u"suprimentos.gerenciar"_s; }
};

// The route that takes deliveries. Tests count its POST requests to tell whether something was
// really sent.
const QString kMovements = u"/api/supplies/stock/movements"_s;

// The reply handlers capture the fixture and read its members when a request arrives, not when
// they are registered. A test can therefore change items or balances midway, and the next read
// sees the change.
class QuickEpiDeliveryPanelTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up only returns from that function, so the macro is
        // needed to stop here as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        // The login given here comes back as usuario_login in the posted bodies.
        signInTestUser(3, u"maria"_s, u"operador"_s);
        AppScope::root().overrideInstance<NotificationAccess>(std::make_shared<SuppliesRight>());
        service.on(u"GET"_s, u"/api/supplies/items"_s,
                   [this](const RecordedRequest &) { return FakeReply::json(items); });
        // Answers with the balances of all items at once. JSON object keys are strings, so item 1
        // with 3.0 becomes "1": 3.
        service.on(u"POST"_s, u"/api/supplies/stock/saldos"_s, [this](const RecordedRequest &) {
            QJsonObject out;
            for (auto it = saldos.constBegin(); it != saldos.constEnd(); ++it) {
                out.insert(QString::number(it.key()), it.value());
            }
            return FakeReply::json(QJsonObject{{"saldos", out}});
        });
        // Balance of a single item or variation. A variation id takes precedence over the item id,
        // and an id that is in neither map reads as 0.
        service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, [this](const RecordedRequest &r) {
            const qint64 item = r.query.queryItemValue(u"item_id"_s).toLongLong();
            const QString variacao = r.query.queryItemValue(u"variacao_id"_s);
            const double saldo = variacao.isEmpty() ? saldos.value(item) : saldosVariacao.value(variacao.toLongLong());
            return FakeReply::json(QJsonObject{{"saldo", saldo}});
        });
        // Only item 1 can have variations; other paths under the wildcard get an empty list.
        service.on(u"GET"_s, u"/api/supplies/items/*"_s, [this](const RecordedRequest &r) {
            return FakeReply::json(r.path == u"/api/supplies/items/1/variations"_s ? variacoesLuva : QJsonArray());
        });
        // Activity is given in two forms, status "ATIVO" and situacao "A". Ana and Caio must be
        // listed and Bruno, who is inactive, must not.
        service.on(u"GET"_s, u"/api/employees"_s, FakeReply::json(QJsonArray{
                                                       QJsonObject{{"codigo", 7}, {"nome", "Ana"}, {"status", "ATIVO"}},
                                                       QJsonObject{{"codigo", 8}, {"nome", "Bruno"}, {"status", "inativo"}},
                                                       QJsonObject{{"codigo", 9}, {"nome", "Caio"}, {"situacao", "A"}},
                                                   }));
        // The service lowers the balances by what it stored.
        service.on(u"POST"_s, kMovements, [this](const RecordedRequest &r) {
            FakeReply reply = FakeReply::json(QJsonObject{{"id", 1}}, 201);
            // The flag is copied into the reply before it is cleared, so exactly one answer is
            // lost and the resend gets through.
            reply.dropConnection = dropNextAnswer;
            dropNextAnswer = false;
            // A dropped answer leaves the balances alone, so the resend is still covered by the
            // stock.
            if (!reply.dropConnection) {
                const QJsonObject body = r.json().toObject();
                const double quantidade = body.value("quantidade"_L1).toDouble();
                // toInteger gives 0 for a JSON string, so the panel must send item_id as a number
                // for the right balance to fall.
                saldos[body.value("item_id"_L1).toInteger()] -= quantidade;
                // A delivery of a variation lowers both balances: 2 of variation 13 takes item 1
                // from 3 to 1 and the variation from 2 to 0.
                if (body.contains("variacao_id"_L1)) {
                    saldosVariacao[body.value("variacao_id"_L1).toInteger()] -= quantidade;
                }
            }
            return reply;
        });
    }
    void TearDown() override { overlay.reset(); }

    // The overlay over a page, opened on its delivery tab, with the panel loaded.
    QuickEpiDeliveryPanel *openEpiTab() {
        // The overlay is built once per test. A second call reopens the same one, which lets a
        // test check what survives closing.
        if (!overlay) {
            overlay = std::make_unique<QuickNotesOverlay>(new QLabel(u"Pagina"_s));
            overlay->resize(1000, 700);
            overlay->show();
            // Expectations are used here instead of assertions because the fatal macros need a
            // function that returns void.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(overlay.get()));
            EXPECT_TRUE(waitUntil([&] { return overlay->isLoaded(); }));
        }
        if (!overlay->isOpen()) {
            click(overlay->toggleButton());
        }
        click(findButton(overlay->panel(), u"EPI"_s));
        QuickEpiDeliveryPanel *panel = shownPanel();
        EXPECT_TRUE(panel);
        EXPECT_TRUE(waitUntil([&] { return panel && panel->face() != QuickEpiDeliveryPanel::Face::loading; }));
        settle(panel);
        return panel;
    }

    // Looks the panel up anew at each call, since the overlay drops a hidden panel and makes
    // another. Gives null before the overlay exists or while it holds no panel.
    QuickEpiDeliveryPanel *shownPanel() const {
        return overlay ? overlay->panel()->findChild<QuickEpiDeliveryPanel *>() : nullptr;
    }

    // Waits for the panel's reads to end (its button enabled again).
    static void settle(QuickEpiDeliveryPanel *panel) {
        // The button counts only on the form face. The error and empty faces end the wait at once.
        ASSERT_TRUE(waitUntil([&] { return panel->face() != QuickEpiDeliveryPanel::Face::form ||
                                           panel->registrarButton()->isEnabled(); }));
    }

    // Chooses an entry by its label with the keyboard, as a person would.
    void choose(QuickEpiDeliveryPanel *panel, QComboBox *combo, const QString &label) {
        // findText gives -1 for a label that is not in the list, which must stop here before the
        // key loop uses it.
        const int target = combo->findText(label);
        ASSERT_GE(target, 0) << label.toStdString();
        overlay->activateWindow();
        combo->setFocus(Qt::OtherFocusReason);
        // Keys go through the window to whichever widget has focus, so they must wait until the
        // combo has it.
        ASSERT_TRUE(waitUntil([&] { return combo->hasFocus(); }));
        // Down can only move forward, so a start past the target, or no choice at all, goes to the
        // first entry first. For "Caio" at index 1 with nothing chosen, Home gives 0 and one Down
        // gives 1.
        if (combo->currentIndex() > target || combo->currentIndex() < 0) {
            pressKeyThroughWindow(overlay.get(), Qt::Key_Home);
        }
        while (combo->currentIndex() < target) {
            pressKeyThroughWindow(overlay.get(), Qt::Key_Down);
        }
        // A choice may start new reads. Pending events run first, so that settle does not look at
        // the button before those reads have begun.
        pumpEvents();
        settle(panel);
    }

    void typeQuantity(QuickEpiDeliveryPanel *panel, const QString &text) {
        overlay->activateWindow();
        panel->quantidadeField()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitUntil([&] { return panel->quantidadeField()->hasFocus(); }));
        // Select all and Backspace empty the field first. An empty text then types nothing, which
        // is how the tests leave the field blank.
        pressKeyThroughWindow(overlay.get(), Qt::Key_A, Qt::ControlModifier);
        pressKeyThroughWindow(overlay.get(), Qt::Key_Backspace);
        typeThroughWindow(overlay.get(), text);
    }

    // Buttons with the same text may exist on hidden parts, so those not visible within root are
    // passed over. Gives null when none matches.
    static QPushButton *visibleButton(QWidget *root, const QString &text) {
        for (QPushButton *b : root->findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisibleTo(root)) {
                return b;
            }
        }
        return nullptr;
    }

    // Entries in display order, so comparing the list checks order and count as well as text.
    QStringList labels(const QComboBox *combo) const {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) {
            out.append(combo->itemText(i));
        }
        return out;
    }

    // The value types are mixed on purpose of the test: one id is a string, and the stock flag is
    // 1 or "sim". Capacete has no flag and must stay out of the list although its balance is 50.
    QJsonArray items{
        QJsonObject{{"id", 1}, {"nome", "Luva"}, {"controla_estoque", 1}},
        QJsonObject{{"id", "2"}, {"nome", "Bota"}, {"controla_estoque", "sim"}},
        QJsonObject{{"id", 3}, {"nome", "Capacete"}},
    };
    // Balance by item id. The 12.4 of Bota appears as 12 in its label.
    QMap<qint64, double> saldos{{1, 3.0}, {2, 12.4}, {3, 50.0}};
    // Empty unless a test fills it, and then Luva shows no variation field.
    QJsonArray variacoesLuva;
    // Makes the next movement lose its connection; the handler clears it after one use.
    bool dropNextAnswer = false;
    // Balance by variation id, kept apart from the item's own balance.
    QMap<qint64, double> saldosVariacao;
    std::unique_ptr<QuickNotesOverlay> overlay;
};

}  // namespace

// Runs two deliveries on one form. The first takes all 3 of Luva for an employee, the second takes
// 2,5 of Bota for own consumption, and each body must hold exactly the keys of its kind.
TEST_F(QuickEpiDeliveryPanelTest, ADeliveryToAnEmployeeThenAConsumptionSendTheirOwnBodies) {
    QuickEpiDeliveryPanel *panel = openEpiTab();
    ASSERT_EQ(panel->face(), QuickEpiDeliveryPanel::Face::form);
    // Capacete is missing because it has no stock flag, and Bota is present although its id came
    // as a string.
    EXPECT_EQ(labels(panel->itemField()), (QStringList{u"Luva (3)"_s, u"Bota (12)"_s}));
    EXPECT_EQ(labels(panel->colaboradorField()), (QStringList{u"Ana"_s, u"Caio"_s}));
    EXPECT_FALSE(panel->variacaoField()->isVisibleTo(panel)) << "an item without variations";
    EXPECT_TRUE(findLabel(panel, u"Saldo atual: 3,00"_s));
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/employees"_s).first().query.queryItemValue(u"limit"_s), u"200"_s);

    choose(panel, panel->colaboradorField(), u"Ana"_s);
    // "Nao" must be sent as false, which differs from leaving the chip at "N/A".
    click(panel->chip(u"Nao"_s));
    typeQuantity(panel, u"3"_s);
    // Pressing the button only asks for confirmation; the POST follows the "Sim" answer.
    click(panel->registrarButton());
    QPointer<QuarvDialogRoute> confirmation = waitForRoute(u"Confirmar entrega"_s);
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(routeShows(confirmation, u"Colaborador: Ana\nEPI: Luva\nQuantidade: 3"_s));
    answerRoute(u"Confirmar entrega"_s, u"Sim"_s);
    ASSERT_TRUE(waitForSnack(u"Entrega de EPI registrada"_s));
    ASSERT_EQ(service.count(u"POST"_s, kMovements), 1);
    const RecordedRequest first = service.lastRequest(u"POST"_s, kMovements);
    // The whole object is compared, so an unexpected extra key fails the test as surely as a
    // missing one.
    EXPECT_EQ(first.json().toObject(), (QJsonObject{{"item_id", 1},
                                                   {"tipo", "SAIDA"},
                                                   {"quantidade", 3},
                                                   {"origem", "EPI_FUNCIONARIO"},
                                                   {"codigo_funcionario", 7},
                                                   {"usuario_login", "maria"},
                                                   {"epi_anterior_devolvido", false}}));
    EXPECT_FALSE(first.header("Idempotency-Key").isEmpty());

    // The form starts again; the emptied item is gone.
    settle(panel);
    ASSERT_TRUE(waitUntil([&] { return labels(panel->itemField()) == QStringList{u"Bota (12)"_s}; }))
        << "the emptied item leaves the list";
    settle(panel);
    // The service gave this id as the string "2", and the panel holds it as a number.
    EXPECT_EQ(panel->itemSelecionado(), 2);
    EXPECT_EQ(panel->quantidadeField()->text(), u"1"_s);
    EXPECT_EQ(panel->colaboradorField()->currentIndex(), -1) << "the employee is chosen again";
    EXPECT_TRUE(panel->chip(u"N/A"_s)->isChecked());

    // Own consumption: no employee field, no chips, no employee keys.
    choose(panel, panel->destinoField(), u"Consumo proprio"_s);
    EXPECT_FALSE(panel->colaboradorField()->isVisibleTo(panel));
    EXPECT_FALSE(panel->chip(u"Sim"_s)->isVisibleTo(panel));
    // The decimal comma is read as 2.5 for the body, while the confirmation writes 2,50. A whole
    // quantity such as 3 is shown there without decimals.
    typeQuantity(panel, u"2,5"_s);
    click(panel->registrarButton());
    confirmation = waitForRoute(u"Confirmar entrega"_s);
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(routeShows(confirmation, u"Colaborador: Consumo proprio\nEPI: Bota\nQuantidade: 2,50"_s));
    answerRoute(u"Confirmar entrega"_s, u"Sim"_s);
    // The first delivery showed the same snack text, so the request count is what proves that the
    // second one was sent.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kMovements) == 2; }));
    ASSERT_TRUE(waitForSnack(u"Entrega de EPI registrada"_s));
    const RecordedRequest second = service.lastRequest(u"POST"_s, kMovements);
    EXPECT_EQ(second.json().toObject(), (QJsonObject{{"item_id", 2},
                                                    {"tipo", "SAIDA"},
                                                    {"quantidade", 2.5},
                                                    {"origem", "CONSUMO"},
                                                    {"usuario_login", "maria"}}));
    // A new delivery needs a new key; with the old one it would look like a repeat of the first.
    EXPECT_NE(second.header("Idempotency-Key"), first.header("Idempotency-Key"));
}

// Each refusal must stop before the confirmation dialog. The limit itself is allowed: with a
// balance of 3, 3,5 is refused and 3 is asked about.
TEST_F(QuickEpiDeliveryPanelTest, RefusalsSendNothingAndABalanceOfThreeTakesThree) {
    QuickEpiDeliveryPanel *panel = openEpiTab();
    ASSERT_EQ(panel->face(), QuickEpiDeliveryPanel::Face::form);

    // The quantity starts at a valid 1, so the employee is all that is lacking here.
    click(panel->registrarButton());
    EXPECT_TRUE(waitForSnack(u"Selecione o colaborador para a entrega de EPI."_s));
    choose(panel, panel->colaboradorField(), u"Caio"_s);
    const struct {
        QString typed;
        QString message;
    } refusals[] = {
        {u"3,5"_s, u"Saldo insuficiente: 3,00"_s},
        {u"abc"_s, u"Informe uma quantidade maior que zero."_s},
        {u""_s, u"Informe uma quantidade maior que zero."_s},
    };
    // Text that is no number and an empty field get the same message as a quantity that is not
    // above zero.
    for (const auto &refusal : refusals) {
        typeQuantity(panel, refusal.typed);
        click(panel->registrarButton());
        EXPECT_TRUE(waitForSnack(refusal.message)) << refusal.typed.toStdString();
    }
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "nothing refused is asked";

    typeQuantity(panel, u"3"_s);
    click(panel->registrarButton());
    ASSERT_TRUE(waitForRoute(u"Confirmar entrega"_s));
    answerRoute(u"Confirmar entrega"_s, u"Cancelar"_s);
    // Lets queued work run first, so that a POST sent despite the cancel would be counted.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count(u"POST"_s, kMovements), 0);
    // Cancelling keeps what was typed, so the person can correct it and go on.
    EXPECT_EQ(panel->quantidadeField()->text(), u"3"_s);
}

// After a lost answer the panel cannot know whether the movement was stored. It keeps the form,
// and sending it again unchanged must repeat the key so that the two requests can be matched.
TEST_F(QuickEpiDeliveryPanelTest, ALostAnswerKeepsTheFormAndTheResendCarriesTheSameKey) {
    // Variation M carries ativo 0 and must not be offered. P and G have no such field and count as
    // active.
    variacoesLuva = QJsonArray{QJsonObject{{"id", 11}, {"descricao", "P"}},
                               QJsonObject{{"id", 12}, {"descricao", "M"}, {"ativo", 0}},
                               QJsonObject{{"id", 13}, {"descricao", "G"}}};
    // With variations present, the balance shown is that of the chosen one: 1 for P, the first
    // entry, then 2 for G, not the 3 of the item.
    saldosVariacao = {{11, 1.0}, {13, 2.0}};
    dropNextAnswer = true;
    QuickEpiDeliveryPanel *panel = openEpiTab();
    ASSERT_EQ(panel->face(), QuickEpiDeliveryPanel::Face::form);
    EXPECT_EQ(labels(panel->variacaoField()), (QStringList{u"P"_s, u"G"_s}));
    EXPECT_TRUE(findLabel(panel, u"Saldo atual: 1,00"_s));
    choose(panel, panel->variacaoField(), u"G"_s);
    EXPECT_TRUE(findLabel(panel, u"Saldo atual: 2,00"_s));
    choose(panel, panel->colaboradorField(), u"Ana"_s);
    click(panel->chip(u"Sim"_s));
    typeQuantity(panel, u"2"_s);

    click(panel->registrarButton());
    answerRoute(u"Confirmar entrega"_s, u"Sim"_s);
    ASSERT_TRUE(waitForSnack(u"Falha ao registrar a entrega"_s));
    // The form has to leave its saving state after the failure, or the second attempt could not
    // start.
    EXPECT_FALSE(panel->isSaving());
    EXPECT_EQ(panel->quantidadeField()->text(), u"2"_s);
    EXPECT_EQ(panel->colaboradorField()->currentText(), u"Ana"_s);
    EXPECT_TRUE(panel->chip(u"Sim"_s)->isChecked());

    click(panel->registrarButton());
    answerRoute(u"Confirmar entrega"_s, u"Sim"_s);
    ASSERT_TRUE(waitForSnack(u"Entrega de EPI registrada"_s));
    const QList<RecordedRequest> sent = service.requestsTo(u"POST"_s, kMovements);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent[0].header("Idempotency-Key").isEmpty());
    EXPECT_EQ(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    EXPECT_EQ(sent[1].json().toObject().value("variacao_id"_L1).toInteger(), 13);
    EXPECT_EQ(sent[1].json().toObject().value("epi_anterior_devolvido"_L1), QJsonValue(true));

    // The delivered item and variation stay chosen; the item's label shows
    // the variation's balance.
    settle(panel);
    // The item itself still has 3 - 2 = 1, but variation 13 has 2 - 2 = 0, and the label follows
    // the variation.
    ASSERT_TRUE(waitUntil([&] { return panel->itemField()->itemText(0) == u"Luva (0)"_s; }));
    settle(panel);
    EXPECT_EQ(panel->variacaoSelecionada(), 13);
}

TEST_F(QuickEpiDeliveryPanelTest, AFailedReadShowsTheErrorFaceAndEachShowingLoadsAnew) {
    // Registering the route again replaces the fixture's answer, so this must happen before the
    // tab opens and reads it.
    service.on(u"GET"_s, u"/api/supplies/items"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    QuickEpiDeliveryPanel *panel = openEpiTab();
    ASSERT_EQ(panel->face(), QuickEpiDeliveryPanel::Face::error);
    EXPECT_TRUE(findLabel(panel, u"Nao foi possivel carregar o estoque de suprimentos."_s));

    service.on(u"GET"_s, u"/api/supplies/items"_s, [this](const RecordedRequest &) { return FakeReply::json(items); });
    click(findButton(panel, u"Tentar de novo"_s));
    ASSERT_TRUE(waitUntil([&] { return panel->face() == QuickEpiDeliveryPanel::Face::form; }));
    // Differs from the starting 1, so a value kept across closing would show up at the end.
    typeQuantity(panel, u"5"_s);
    // Taken after the failed read and the retry, so the later check counts only the read made by
    // reopening.
    const int reads = service.count(u"GET"_s, u"/api/supplies/items"_s);

    // Closed and shown again: a new panel, loaded again, nothing typed kept.
    const QPointer<QuickEpiDeliveryPanel> old(panel);
    click(visibleButton(overlay->panel(), u"Fechar"_s));
    ASSERT_TRUE(waitUntil([&] { return !overlay->isOpen(); }));
    // The guarded pointer turns null when the panel object is destroyed, which proves deletion and
    // not mere hiding.
    EXPECT_FALSE(old) << "a hidden panel is dropped";
    // The items are still served, but all of them now read a balance of 0, which leads to the
    // empty face and not the error face.
    saldos = {};
    QuickEpiDeliveryPanel *again = openEpiTab();
    ASSERT_TRUE(again);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/supplies/items"_s), reads + 1);
    EXPECT_EQ(again->face(), QuickEpiDeliveryPanel::Face::empty);
    EXPECT_TRUE(findLabel(again, u"Nenhum item com saldo no estoque de suprimentos."_s));
    EXPECT_EQ(again->quantidadeField()->text(), u"1"_s);
}

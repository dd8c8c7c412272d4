/*
 * Drives the upload screen for offline orders through clicks and keys in a shown window, with a
 * fake HTTP service on one side and the local SQLite store on the other. A test stores its orders,
 * scripts the fake's answers by order uuid, opens the screen, starts a run and answers the dialogs
 * that interrupt it. The outcome is then read in up to three places: the screen's rows and result
 * lines, the orders the fake accepted, and the status kept in the store. Orders must be stored
 * before the screen opens, because the list is read at that point. Each window is destroyed before
 * the state under it changes.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "screen_checks.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core_ui/theme/theme_controller.h"
#include "domain/entities/organizacao_unidade.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QListView>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using OrdersSyncTestTexts = OfflineOrdersSyncTexts;

// The service's orders: each stored once per idempotency key, as the real one
// does; an order can be refused, answered 409, or stored with its answer lost.
class OrdersSyncEndpoint {
public:
    // The handler captures this, so the endpoint has to outlive the requests of its test; tests
    // declare it before opening the screen. The checks run top to bottom and the first match
    // answers. A refused or conflicting order returns before the key is looked at, so it takes no
    // number and does not reach stored.
    explicit OrdersSyncEndpoint(FakeService &service) {
        service.on("POST", "/api/orders", [this](const RecordedRequest &r) {
            const QJsonObject body = r.json().toObject();
            const QString uuid = body.value("offline_uuid").toString();
            if (refusing.contains(uuid)) {
                return FakeReply::json(QJsonObject{{"error", refusing.value(uuid)}}, 400);
            }
            if (refusingWith.contains(uuid)) {
                return FakeReply::json(QJsonObject{{"error", refusingWith.value(uuid).second}},
                                       refusingWith.value(uuid).first);
            }
            if (conflicting.contains(uuid)) {
                return FakeReply::json(QJsonObject{{"error", "Pedido já existe"}}, 409);
            }
            // A body without pagamento_id reads as 0, so with requirePayee at 88 an order with no
            // payee is refused just like one with the wrong payee.
            if (requirePayee && body.value("pagamento_id").toInteger() != *requirePayee) {
                return FakeReply::json(QJsonObject{{"error", "Documento já cadastrado para outro beneficiário"}}, 400);
            }
            // Identity comes from the Idempotency-Key header, not from the uuid in the body. A
            // repeated key gets the number it was given the first time and adds nothing to stored,
            // which is what lets a test tell a repeat from a second order.
            const QByteArray key = r.header("Idempotency-Key");
            if (!numbers.contains(key)) {
                // The size is taken before the insertion, so the first key gets 5000 and the
                // second 5001. Result lines in the tests rely on this numbering.
                numbers.insert(key, 5000 + numbers.size());
                stored.append(uuid);
            }
            FakeReply reply = FakeReply::json(QJsonObject{{"orderNumber", numbers.value(key)}, {"type", "purchase"}});
            // This comes after the order is stored: the service has the order while the client
            // sees a broken connection. Dropping earlier would simulate a request that never
            // arrived, a different case.
            if (dropAnswers > 0) {
                --dropAnswers;
                reply.dropConnection = true;
            }
            return reply;
        });
    }

    // Reason by offline_uuid, answered with status 400. It is checked before the maps below, so an
    // entry here wins.
    QMap<QString, QString> refusing;
    QMap<QString, std::pair<int, QString>> refusingWith;  // status and reason
    QSet<QString> conflicting;
    // Left empty, any payee passes; set, it is the one pagamento_id the service accepts.
    std::optional<qint64> requirePayee;
    // Counts down by one for each accepted post whose answer is dropped; at 0 answers go through
    // again.
    int dropAnswers = 0;
    // Order number by idempotency key; its size is the number of distinct orders the service
    // holds.
    QMap<QByteArray, qint64> numbers;
    // Uuids in the order in which they were first accepted, without repeats of the same key.
    QStringList stored;
};

// A click given to the list's window at a point of its viewport.
void clickInOrdersList(QListView *list, const QRect &rect) {
    // The rect is in viewport coordinates, while the click goes to the native window, so the point
    // is mapped first. Going through the window handle lets Qt pick the receiving widget, so a
    // covered row would not get the click. The window must already be shown, or there is no
    // handle.
    QWidget *top = list->window();
    const QPoint at = list->viewport()->mapTo(top, rect.center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    pumpEvents();
}

// Presses a button of the dialog route showing the text and waits for it to close.
void answerOrdersRoute(const QString &shown, const QString &button) {
    // The route may be deleted as it closes, so it is held in a QPointer and the wait accepts
    // either a null pointer or a hidden route. A failed ASSERT leaves just this function, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    QPointer<QuarvDialogRoute> route = waitForRoute(shown);
    ASSERT_TRUE(route) << shown.toStdString();
    QAbstractButton *pressed = findButton(route, button);
    ASSERT_TRUE(pressed) << button.toStdString();
    clickThroughWindow(pressed);
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); })) << shown.toStdString();
    pumpEvents();
}

QStringList ordersResultLines(OfflineOrdersSyncScreen *screen) {
    QStringList lines;
    for (int i = 0; i < screen->resultsView()->count(); ++i) {
        lines << screen->resultsView()->item(i)->text();
    }
    return lines;
}

// What the service was asked, one request a line (for failure messages).
QString requestLog(const FakeService &service) {
    QStringList lines;
    for (const RecordedRequest &r : service.requests()) {
        lines << r.method + " " + r.path + "?" + r.query.toString();
    }
    return lines.join('\n');
}

// insert replaces a payment that the base payload may already hold, so the given one is the
// order's payee.
QJsonObject ordersPayloadWithPayee(const QJsonObject &payment) {
    QJsonObject payload = offlineOrderPayload(45, 12);
    payload.insert("payment", payment);
    return payload;
}

class OfflineOrdersSyncScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up does not stop this override by itself; without the
        // macro the lines below would use a service that may not be running.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Requests without their own handler get an empty data list instead of an error. The payee
        // search that finds nothing depends on this answer.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"data", QJsonArray{}}}); });
        // The tests treat customer code 1007 as tenant 7, which is why the store's path is asked
        // for with 7.
        saveTestSession("tok-1", "1007", "key-9");
    }

    void TearDown() override {
        // The window goes first, and the short pump then lets deferred work finish while the
        // fixture's members still exist.
        window.reset();
        pumpEvents(10ms);
    }

    // Returns with the first load finished, so rows and ticks can be read at once. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value; a failure here is reported
    // but the test goes on. Tests do not use the returned pointer after window.reset().
    OfflineOrdersSyncScreen *open() {
        auto *screen = new OfflineOrdersSyncScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
        pumpEvents();
        return screen;
    }

    // Clicks "Enviar todos" and, once the run ended, gives the screen back.
    void sendAllAndWait(OfflineOrdersSyncScreen *screen) {
        // Suited to runs that no dialog interrupts: a refused order keeps the run busy until
        // someone answers, and the 15 seconds would run out.
        clickThroughWindow(screen->sendAllButton());
        ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
    }

    // Reads the file with a separate SQLite client, so it sees what was really written and not
    // what the program holds in memory. The uuid breaks ties between equal creation times, which
    // keeps two readings comparable line by line.
    static QString orderStatuses() {
        return sqliteCli(OfflineDatabase::tenantFilePath(7), "SELECT status FROM offline_orders ORDER BY created_at, uuid");
    }

    std::unique_ptr<RoutedWindow> window;
};

TEST_F(OfflineOrdersSyncScreenTest, OpeningTicksEveryOrderAndOnlyTheTickedOnesAreSent) {
    OrdersSyncEndpoint orders(service);
    const QString a = storeOfflineOrder().uuid;
    const QString b = storeOfflineOrder().uuid;
    OfflineOrdersSyncScreen *screen = open();
    // Fatal, because the rows are indexed below and a shorter list would be read out of range.
    ASSERT_EQ(screen->rows().size(), 2);
    EXPECT_EQ(screen->selected(), (QSet<QString>{a, b}));
    EXPECT_TRUE(screen->sendSelectedButton()->isEnabled());

    // Both unticked with clicks on their boxes: nothing left to send selected.
    clickInOrdersList(screen->listView(), screen->tickRect(0));
    clickInOrdersList(screen->listView(), screen->tickRect(1));
    EXPECT_TRUE(screen->selected().isEmpty());
    EXPECT_FALSE(screen->sendSelectedButton()->isEnabled());
    // Sending everything does not depend on the ticks, so this button stays enabled with none set.
    EXPECT_TRUE(screen->sendAllButton()->isEnabled());

    // The space bar ticks the row the keyboard is on.
    screen->listView()->setFocus();
    // The key acts on the current index, so both focus and current row are set before the press.
    screen->listView()->setCurrentIndex(screen->listView()->model()->index(1, 0));
    pressKeyThroughWindow(window.get(), Qt::Key_Space);
    // The uuid is read from the row and not assumed to be b, as the test does not fix the order of
    // the two.
    const QString second = screen->rows().at(1).uuid;
    EXPECT_EQ(screen->selected(), QSet<QString>{second});

    clickThroughWindow(screen->sendSelectedButton());
    ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
    EXPECT_EQ(orders.stored, QStringList{second});
    EXPECT_EQ(ordersResultLines(screen), QStringList{"Pedido 5000 enviado"});
    ASSERT_EQ(screen->rows().size(), 1) << "the list was read again";
    EXPECT_NE(screen->rows().at(0).uuid, second);
    EXPECT_EQ(screen->selected().size(), 1) << "every listed order is ticked after the reload";
    EXPECT_FALSE(screen->progressText().has_value());
}

// The page is dark whatever the theme, so text that took its colour from the light theme would be
// dark on dark. The light theme is applied first to bring that case about.
TEST_F(OfflineOrdersSyncScreenTest, TheUploadResultsReadLightOnTheDarkPage) {
    AppliedTheme::instance().apply(AppTheme::resolve(ThemeSettings{}, Brightness::light));
    OrdersSyncEndpoint orders(service);
    storeOfflineOrder();
    OfflineOrdersSyncScreen *screen = open();
    sendAllAndWait(screen);
    ASSERT_EQ(ordersResultLines(screen), QStringList{"Pedido 5000 enviado"});
    pumpEvents(50ms);
    QListWidget *results = screen->resultsView();
    // visualItemRect answers in viewport coordinates; the rect is mapped to the window because the
    // picture is grabbed from there. Grabbing the window includes backgrounds painted by the
    // parents, which a transparent list would not show by itself.
    const QRect item = results->visualItemRect(results->item(0));
    const QRect area(results->viewport()->mapTo(window.get(), item.topLeft()), item.size());
    const GrabbedContrast seen = grabbedContrast(window->grab(area).toImage());
    EXPECT_GE(seen.ratio, 3.0) << seen.text.name().toStdString() << " on " << seen.background.name().toStdString();
    // QColor lightness runs from 0 to 255, so a value under 60 is a dark background. Without this
    // check, dark text on a light list would pass the contrast test above.
    EXPECT_LT(seen.background.lightness(), 60) << "the list is part of the dark page";
}

TEST_F(OfflineOrdersSyncScreenTest, ADismissedFailureIsRecordedAndTheRunGoesOnWithTheNextOrder) {
    OrdersSyncEndpoint orders(service);
    storeOfflineOrder();
    storeOfflineOrder();
    storeOfflineOrder();
    OfflineOrdersSyncScreen *screen = open();
    ASSERT_EQ(screen->rows().size(), 3);
    // The uuids are taken before the run, since the list is empty once it has ended.
    const QString first = screen->rows().at(0).uuid;
    const QString second = screen->rows().at(1).uuid;
    const QString third = screen->rows().at(2).uuid;
    // The refused order is the middle one, so the test sees both that the earlier order stays sent
    // and that the later one is still reached.
    orders.refusing.insert(second, "Erro inesperado no servidor");

    clickThroughWindow(screen->sendAllButton());
    // Checked while the run is held open by the dialog for the second order; the buttons that
    // could start other work have to be off during that time.
    ASSERT_TRUE(waitUntil([screen] { return screen->progressText() == QStringLiteral("Enviando 1/3…"); }));
    EXPECT_FALSE(screen->sendAllButton()->isEnabled());
    EXPECT_FALSE(screen->catalogButton()->isEnabled());
    QPointer<QuarvDialogRoute> dialog = waitForRoute(OfflineSyncErrorDialogTexts::kCancel);
    ASSERT_TRUE(dialog);
    // The rows are not read again until the run ends, so index 1 is still the refused order here.
    EXPECT_TRUE(visibleText(dialog).contains(OfflineOrdersSyncScreen::orderLabel(screen->rows().at(1))));
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute(OfflineSyncErrorDialogTexts::kCancel, "Não enviar este pedido"));
    ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));

    const QStringList lines = ordersResultLines(screen);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Pedido 5000 enviado");
    EXPECT_EQ(lines[1], "Falha: Pedido descartado (nao enviado).");
    // The refused order used no number: with one key stored, the third order gets 5000 + 1.
    EXPECT_EQ(lines[2], "Pedido 5001 enviado");
    EXPECT_EQ(orders.stored, (QStringList{first, third}));
    // Sent and dismissed orders both leave the list, so nothing is left even though one order did
    // not go out.
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_EQ(db().getOrder(second)->status, OfflineOrderSyncStatus::dismissed);
    EXPECT_TRUE(findLabel(screen, OrdersSyncTestTexts::empty) && findLabel(screen, OrdersSyncTestTexts::empty)->isVisible());
}

// The service stored the order but its answerOrdersRoute never came: the retry chosen in
// the dialog finds the same order under the same key.
TEST_F(OfflineOrdersSyncScreenTest, ALostAnswerIsRetriedOnTheUsersChoiceWithoutASecondOrder) {
    OrdersSyncEndpoint orders(service);
    const QString uuid = storeOfflineOrder().uuid;
    // Far more than one attempt can use, so any repeats made before the dialog appears lose their
    // answers too.
    orders.dropAnswers = 1000;
    OfflineOrdersSyncScreen *screen = open();
    clickThroughWindow(screen->sendAllButton());
    QPointer<QuarvDialogRoute> dialog = waitForRoute(OfflineSyncErrorDialogTexts::kCancel);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(findButton(dialog, "Tentar novamente"));
    // Counted after the dialog is up, so the test does not depend on how many posts the first
    // attempt made. The count must then hold still for 200 ms.
    const int posts = service.count("POST", "/api/orders");
    EXPECT_EQ(db().getOrder(uuid)->status, OfflineOrderSyncStatus::failed);
    pumpEvents(200ms);
    EXPECT_EQ(service.count("POST", "/api/orders"), posts) << "nothing is sent again without a choice";

    // From here on answers get through. The order is already stored under its key, so the retry
    // receives the existing number.
    orders.dropAnswers = 0;
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute(OfflineSyncErrorDialogTexts::kCancel, "Tentar novamente"));
    ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
    EXPECT_EQ(orders.stored, QStringList{uuid});
    EXPECT_EQ(orders.numbers.size(), 1);
    // The number kept locally is 5000, the one assigned by the first post whose answer was lost. A
    // retry under a new key would have shown 5001 and a second entry in numbers.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT status, server_order_number FROM offline_orders"), "synced|5000");
    EXPECT_EQ(ordersResultLines(screen), QStringList{"Pedido 5000 enviado"});
}

TEST_F(OfflineOrdersSyncScreenTest, AConflictOffersRetryDismissAndCancelAndCancelKeepsTheOrder) {
    OrdersSyncEndpoint orders(service);
    const QString uuid = storeOfflineOrder().uuid;
    orders.conflicting.insert(uuid);
    OfflineOrdersSyncScreen *screen = open();
    clickThroughWindow(screen->sendAllButton());
    QPointer<QuarvDialogRoute> dialog = waitForRoute("Pedido possivelmente duplicado");
    ASSERT_TRUE(dialog);
    for (const char *label : {"Tentar novamente", "Não enviar este pedido", "Cancelar envio"}) {
        EXPECT_TRUE(findButton(dialog, label)) << label;
    }
    // Sending without payment data is offered for other failures but not here, where the question
    // is whether the order already exists.
    EXPECT_FALSE(findButton(dialog, "Enviar sem PIX/conta"));
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute("Pedido possivelmente duplicado", "Cancelar envio"));
    ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
    // Cancelling ends the run but decides nothing about the order: it stays failed and listed, so
    // a later run can send it. Dismissing would have removed it from the list.
    EXPECT_EQ(db().getOrder(uuid)->status, OfflineOrderSyncStatus::failed);
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rowMark(0), "warning") << "its last error is kept";
    EXPECT_TRUE(screen->rowText(0).contains("Último erro: ")) << screen->rowText(0).toStdString();
    const QStringList lines = ordersResultLines(screen);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Falha: ")) << lines[0].toStdString();
}

// The service's reason for refusing an order is what the person reads, in
// the dialog and as the order's last error, also in the next run of the
// program; a reason naming a kind of failure gets that kind's choices.
TEST_F(OfflineOrdersSyncScreenTest, ARefusalsReasonIsShownAndKeptAsTheLastErrorAcrossARestart) {
    // One refusal and what should come of it. reason is what the service answers; shown is what
    // the person reads, and the two differ where the failure is recognised as a known kind. title
    // is also the text by which the dialog is found.
    struct Case {
        int status;
        QString reason;
        QString title;
        QString shown;
        QStringList buttons;
    };
    const QStringList retryChoices{"Tentar novamente", "Enviar sem PIX/conta", "Não enviar este pedido",
                                   "Cancelar envio"};
    // The last case answers 500 with the reason written without accents and still gets the
    // duplicate-document choices, so the kind is drawn from the text and not from the status. The
    // first two reasons match no kind and are shown word for word under the general title.
    const QList<Case> cases = {
        {422, "Estoque insuficiente para o material Cobre", "Falha ao enviar",
         "Estoque insuficiente para o material Cobre", retryChoices},
        {400, "Quantidade deve ser maior que zero", "Falha ao enviar", "Quantidade deve ser maior que zero",
         retryChoices},
        {500, "Documento ja cadastrado para outro beneficiario", "Documento já cadastrado",
         "O documento (CPF/CNPJ) deste cadastro PIX/conta ja existe no sistema online.",
         {"Usar cadastro online existente", "Corrigir dados", "Enviar sem PIX/conta", "Não enviar este pedido",
          "Cancelar envio"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        // A new endpoint for each case, so stored starts empty and the check below speaks of this
        // case alone.
        OrdersSyncEndpoint orders(service);
        const QString uuid = storeOfflineOrder().uuid;
        orders.refusingWith.insert(uuid, {c.status, c.reason});
        OfflineOrdersSyncScreen *screen = open();
        clickThroughWindow(screen->sendAllButton());
        QPointer<QuarvDialogRoute> dialog = waitForRoute(c.title);
        ASSERT_TRUE(dialog);
        const QString seen = visibleText(dialog);
        EXPECT_TRUE(seen.contains(c.shown)) << seen.toStdString();
        // The general advice must not take the place of the service's own reason.
        EXPECT_FALSE(seen.contains("Tente novamente em instantes")) << seen.toStdString();
        for (const QString &label : c.buttons) {
            EXPECT_TRUE(findButton(dialog, label)) << label.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(answerOrdersRoute(c.title, "Cancelar envio"));
        ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
        ASSERT_EQ(screen->rows().size(), 1) << "the refused order stays on the list";
        EXPECT_TRUE(screen->rowText(0).contains("Último erro: " + c.shown)) << screen->rowText(0).toStdString();
        EXPECT_TRUE(orders.stored.isEmpty());

        // The next run of the program reads the same file again.
        window.reset();
        pumpEvents(10ms);
        // The path is asked for while the store is open, and the store is closed before another
        // client reads the file.
        const QString file = db().currentPath();
        db().close();
        // The client prints the columns joined by a bar, so status and last error are compared as
        // one string.
        EXPECT_EQ(sqliteCli(file, "SELECT status, last_error FROM offline_orders WHERE uuid = '" + uuid + "'"),
                  "failed|" + c.shown);
        // The session is saved again with the same customer code after the restart, so the screen
        // opens the same tenant's file and finds the refused order there.
        restartState();
        saveTestSession("tok-1", "1007", "key-9");
        OfflineOrdersSyncScreen *again = open();
        ASSERT_EQ(again->rows().size(), 1);
        EXPECT_EQ(again->rows().at(0).lastError, std::optional<QString>(c.shown));
        EXPECT_TRUE(again->rowText(0).contains("Último erro: " + c.shown)) << again->rowText(0).toStdString();
        window.reset();
        pumpEvents(10ms);
        // Takes this case's order off the list; otherwise the next case would find two rows where
        // it expects one.
        db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::dismissed, uuid);
    }
}

// A run that the session refuses (the consolidated view, or a store bound to
// another tenant) says so once and leaves every order as it was.
TEST_F(OfflineOrdersSyncScreenTest, ASessionThatCannotSendStopsTheRunBeforeAnyPostAndDismissesNothing) {
    // arrange prepares the session and the store before the screen opens; message is the text
    // expected both in the dialog and, after the failure prefix, in the single result line.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString message;
    };
    const QList<Case> cases = {
        {"consolidated view",
         [] {
             // The orders are stored while the session still points at a unit; the consolidated
             // context is saved afterwards.
             for (int i = 0; i < 3; ++i) {
                 storeOfflineOrder();
             }
             OrganizacaoContexto consolidated;
             consolidated.modoConsolidado = true;
             consolidated.unidadeAtual = OrganizacaoUnidade::consolidado();
             OrganizacaoUnidadePreferences::saveContexto(consolidated, 4);
         },
         "Sync abortado: visão consolidada é somente leitura. Selecione uma unidade operacional."},
        {"store of tenant 5 under session 7",
         [] {
             // Switching the code makes the next orders go to tenant 5's file, so they carry that
             // tenant.
             AuthPreferences::saveCodigoCliente("1005");
             for (int i = 0; i < 3; ++i) {
                 storeOfflineOrder();
             }
             // Closing first lets SQLite bring the write-ahead log into the main file; the copy
             // below takes that file alone and would otherwise miss recent orders.
             db().close();
             // The file of tenant 5 found in the folder of tenant 7.
             const QString seven = OfflineDatabase::tenantFilePath(7);
             // QFile::copy does not overwrite, so the previous case's file has to go. Its side
             // files go with it, because SQLite could try to apply an old log to the copied
             // database.
             for (const char *suffix : {"", "-wal", "-shm"}) {
                 QFile::remove(seven + suffix);
             }
             QDir().mkpath(QFileInfo(seven).absolutePath());
             // Inside a lambda a failed ASSERT leaves just the lambda; the row count checked after
             // opening stops the test in that case.
             ASSERT_TRUE(QFile::copy(OfflineDatabase::tenantFilePath(5), seven));
             // Back to tenant 7, so the session and the tenant recorded in the file disagree when
             // the screen opens.
             AuthPreferences::saveCodigoCliente("1007");
         },
         "Sync abortado: pedido offline do tenant 5 não pode ser enviado no tenant 7."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case left behind: the consolidated context would otherwise stop
        // the second case for the wrong reason.
        OrganizacaoUnidadePreferences::clear();
        AuthPreferences::saveCodigoCliente("1007");
        c.arrange();
        // Taken after arrange and before the screen opens, so any change made by loading or
        // sending shows up in the comparison.
        const QString before = orderStatuses();
        const int postsBefore = service.count("POST", "/api/orders");

        OfflineOrdersSyncScreen *screen = open();
        ASSERT_EQ(screen->rows().size(), 3);
        clickThroughWindow(screen->sendAllButton());
        QPointer<QuarvDialogRoute> told = waitForRoute(c.message);
        ASSERT_TRUE(told);
        EXPECT_EQ(visibleRoutes().size(), 1);
        // The fault lies with the session and not with an order, so the dialog must not offer to
        // give an order up.
        EXPECT_FALSE(findButton(told, "Não enviar este pedido"));
        clickThroughWindow(findButton(told, "Entendi"));
        ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
        // Leaves time for a second dialog to appear, should the run carry on with the next order.
        pumpEvents(100ms);
        EXPECT_TRUE(visibleRoutes().isEmpty()) << "the refusal is told once, not once per order";
        EXPECT_EQ(service.count("POST", "/api/orders"), postsBefore);
        EXPECT_EQ(orderStatuses(), before);
        EXPECT_EQ(before, "pending\npending\npending");
        EXPECT_EQ(screen->rows().size(), 3);
        // Three orders were due but there is one line: the run stops as a whole.
        EXPECT_EQ(ordersResultLines(screen), QStringList{"Falha: " + c.message});
        window.reset();
        pumpEvents(10ms);
    }
}

TEST_F(OfflineOrdersSyncScreenTest, TheDismissButtonAsksFirstAndThenTakesTheOrderOffTheList) {
    const QString uuid = storeOfflineOrder().uuid;
    OfflineOrdersSyncScreen *screen = open();
    ASSERT_EQ(screen->rows().size(), 1);
    // The label is built while the row exists; it is needed for the question's text below.
    const QString label = OfflineOrdersSyncScreen::orderLabel(screen->rows().at(0));

    clickInOrdersList(screen->listView(), screen->dismissRect(0));
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute(OrdersSyncTestTexts::dismissTitle, "Cancelar"));
    // Declining leaves the status untouched, so the same button can be pressed again for the
    // second half of the test.
    EXPECT_EQ(db().getOrder(uuid)->status, OfflineOrderSyncStatus::pending);

    clickInOrdersList(screen->listView(), screen->dismissRect(0));
    QPointer<QuarvDialogRoute> asking = waitForRoute(OrdersSyncTestTexts::dismissTitle);
    ASSERT_TRUE(asking);
    EXPECT_TRUE(visibleText(asking).contains("O pedido " + label + " deixará de aparecer como pendente e não será enviado online."));
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute(OrdersSyncTestTexts::dismissTitle, OrdersSyncTestTexts::dismissConfirm));
    ASSERT_TRUE(waitUntil([screen] { return screen->rows().isEmpty(); }));
    EXPECT_EQ(db().getOrder(uuid)->status, OfflineOrderSyncStatus::dismissed);
    // Dismissing is a local change; the service hears nothing of it.
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
}

TEST_F(OfflineOrdersSyncScreenTest, RowsShowTheirCheckMarksAndLastErrors) {
    const QString localSupplier = storeOfflineOrder(-2, 12).uuid;  // a supplier still made on this computer
    const QString failed = storeOfflineOrder().uuid;
    // Sets the state a failed run would leave, without running one.
    db().updateOrderStatus(QStringLiteral("HTTP 500: falhou"), OfflineOrderSyncStatus::failed, failed);
    const QString plain = storeOfflineOrder().uuid;
    OfflineOrdersSyncScreen *screen = open();
    ASSERT_EQ(screen->rows().size(), 3);
    EXPECT_EQ(screen->rows().at(2).uuid, failed) << "pending orders first, the failed ones after them";
    // Rows are looked up by uuid because the order between the two pending ones is not part of
    // this test. The failed order was stored second of three and still comes last.
    QMap<QString, int> at;
    for (int i = 0; i < screen->rows().size(); ++i) {
        at.insert(screen->rows().at(i).uuid, i);
    }
    // An untroubled order has no mark. The one whose supplier is not yet online is an error, and a
    // past failure is a warning.
    EXPECT_EQ(screen->rowMark(at[plain]), "");
    EXPECT_EQ(screen->rowMark(at[localSupplier]), "error");
    EXPECT_EQ(screen->rowMark(at[failed]), "warning");
    EXPECT_TRUE(screen->rowText(at[failed]).contains("\nÚltimo erro: ")) << screen->rowText(at[failed]).toStdString();
    EXPECT_FALSE(screen->rowText(at[plain]).contains("Último erro"));
    EXPECT_TRUE(screen->rowText(at[plain]).startsWith("Ferro Velho Silva\n"));
}

// The order's payee is refused and no equivalent is found on the service: the
// line says so and the same question comes back after the next attempt.
TEST_F(OfflineOrdersSyncScreenTest, UsingAnOnlinePayeeThatCannotBeFoundSaysSoAndAsksAgain) {
    OrdersSyncEndpoint orders(service);
    // The order carries payee 15 and the service accepts just 88, so each attempt is refused until
    // another payee is linked.
    orders.requirePayee = 88;
    const QJsonObject payee{{"id", 15}, {"nome_completo", "Maria Souza"}, {"chave_pix", "maria@exemplo.com"},
                            {"tipo_chave_pix", "email"}, {"payment_kind", "pix"}};
    const QJsonObject payload = ordersPayloadWithPayee(payee);
    db().insertOrder(payload, 45, "Ferro Velho Silva", payload.value("total").toDouble());
    OfflineOrdersSyncScreen *screen = open();
    clickThroughWindow(screen->sendAllButton());
    // The search has no handler in this test and gets the fallback's empty list, which is how no
    // equivalent comes to be found.
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute("Documento já cadastrado", "Usar cadastro online existente"));
    ASSERT_TRUE(waitForSnack(OrdersSyncTestTexts::noEquivalent));
    EXPECT_EQ(lastFeedback()->duration, 4000ms);
    // The order was sent again unchanged and refused for the same reason. This second question has
    // to be answered, or the run would stay busy.
    ASSERT_TRUE(waitForRoute("Documento já cadastrado"));
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute("Documento já cadastrado", "Cancelar envio"));
    ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
    EXPECT_TRUE(orders.stored.isEmpty());
}

// Found by the name alone, the online payee is shown and linked only once the
// user says it is the same person.
TEST_F(OfflineOrdersSyncScreenTest, APayeeFoundOnlyByNameIsLinkedOnlyAfterTheUserConfirmsIt) {
    OrdersSyncEndpoint orders(service);
    orders.requirePayee = 88;
    // Answers just searches that contain the name. The row holds no PIX key and the order's payee
    // holds no document, so the name is what the two have in common and the match needs a person's
    // word.
    service.on("GET", "/api/usuarios-pagamento", [](const RecordedRequest &r) {
        const QString search = r.query.queryItemValue("q", QUrl::FullyDecoded);
        QJsonArray rows;
        if (search.contains("maria", Qt::CaseInsensitive)) {
            rows.append(QJsonObject{{"id", 88}, {"nome_completo", "Maria Souza"}, {"cpf_cnpj", "123.456.789-09"}});
        }
        return FakeReply::json(QJsonObject{{"data", rows}});
    });
    const QJsonObject payee{{"id", 15}, {"nome_completo", "Maria Souza"}, {"chave_pix", "maria@exemplo.com"},
                            {"tipo_chave_pix", "email"}, {"payment_kind", "pix"}};
    const QJsonObject payload = ordersPayloadWithPayee(payee);
    const QString uuid = db().insertOrder(payload, 45, "Ferro Velho Silva", payload.value("total").toDouble()).uuid;
    OfflineOrdersSyncScreen *screen = open();
    clickThroughWindow(screen->sendAllButton());

    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute("Documento já cadastrado", "Usar cadastro online existente"));
    QPointer<QuarvDialogRoute> asking = waitForRoute(OrdersSyncTestTexts::linkTitle);
    // On failure the log shows which searches the screen made, the first thing to know when no
    // match turned up.
    ASSERT_TRUE(asking) << requestLog(service).toStdString();
    const QString shown = visibleText(asking);
    EXPECT_TRUE(shown.contains("Maria Souza")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("123.456.789-09")) << shown.toStdString();
    // Counted before the link is declined. Declining is treated like finding nothing: the message
    // appears and the order goes out once more with its old payee, hence exactly one more post.
    const int posts = service.count("POST", "/api/orders");
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute(OrdersSyncTestTexts::linkTitle, "Cancelar"));
    ASSERT_TRUE(waitForSnack(OrdersSyncTestTexts::noEquivalent));
    ASSERT_TRUE(waitForRoute("Documento já cadastrado"));
    EXPECT_EQ(service.count("POST", "/api/orders"), posts + 1) << "sent again unchanged";
    EXPECT_TRUE(orders.stored.isEmpty());

    // Same path again, this time confirmed. The post then carries payee 88 and gets past the check
    // that refused the earlier ones.
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute("Documento já cadastrado", "Usar cadastro online existente"));
    ASSERT_NO_FATAL_FAILURE(answerOrdersRoute(OrdersSyncTestTexts::linkTitle, OrdersSyncTestTexts::linkConfirm));
    ASSERT_TRUE(waitUntil([screen] { return !screen->isBusy(); }, 15s));
    EXPECT_EQ(orders.stored, QStringList{uuid});
    EXPECT_EQ(service.lastRequest("POST", "/api/orders").json().toObject().value("pagamento_id").toInteger(), 88);
    EXPECT_EQ(db().getOrder(uuid)->status, OfflineOrderSyncStatus::synced);
}

TEST_F(OfflineOrdersSyncScreenTest, AnUnreadableStoreShowsItsMessageWithTryAgain) {
    // A plain file where the tenant's folder should be: the store cannot be made.
    const QString folder = QFileInfo(OfflineDatabase::tenantFilePath(7)).absolutePath();
    // Makes the parent folder alone, which leaves the tenant folder's own path free for the
    // blocking file.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    {
        // The inner scope closes the file before the screen tries to open the store.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    auto *screen = new OfflineOrdersSyncScreen;
    window = std::make_unique<RoutedWindow>(screen);
    window->show();
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    ASSERT_TRUE(screen->readError().has_value());
    QAbstractButton *retry = findButton(screen, OrdersSyncTestTexts::tryAgain);
    ASSERT_TRUE(retry && retry->isVisible());
    // With the store unreadable there is no list to send, so the button is hidden and not merely
    // disabled.
    EXPECT_FALSE(screen->sendAllButton()->isVisible());

    // With the blocker gone the folder can be made, so the same screen recovers on retry and shows
    // an empty list.
    QFile::remove(folder);
    clickThroughWindow(retry);
    ASSERT_TRUE(waitUntil([screen] { return !screen->readError(); }));
    EXPECT_TRUE(findLabel(screen, OrdersSyncTestTexts::empty)->isVisible());
}

}  // namespace

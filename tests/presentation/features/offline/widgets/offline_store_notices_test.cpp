// What the offline store tells by itself: the damaged file set aside, at the
// offline entry and at the online login; the orders of the shared file that
// joined the unit's, in the question after the login, and their upload.
#include "async_helpers.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/offline_access_launcher.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/offline/widgets/offline_store_notices.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Prompts run as spawned coroutines and report their end through `done`, so a test can act on
// their dialogs meanwhile. Another run of the program is played by closing the database and
// calling restartState().
class OfflineStoreNoticesTest : public ServiceTestFixture {
public:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Client code "1007" is the unit whose file the helpers below reach as tenant 7.
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1007"), QStringLiteral("key-9"));
        window = std::make_unique<RoutedWindow>(page);
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        pumpEvents(10ms);
    }

    void startPrompt() {
        // Cleared first, so that a second prompt is not taken as finished because of the one
        // before.
        done = false;
        spawn([](OfflineStoreNoticesTest *self) -> QCoro::Task<> {
            auto prompting = OfflinePostLoginSyncPrompt::showIfNeeded(self->page);
            co_await std::move(prompting);
            // Reached also when there was nothing to ask, which lets a test wait for the end and
            // then check that no dialog is open.
            self->done = true;
        }(this));
    }

    // The tenant's file holds random bytes, as a damaged disk leaves it.
    static QString damageTheTenantFile() {
        const QString path = OfflineDatabase::tenantFilePath(7);
        // The folder may not exist before the store is first opened, and opening a QFile for
        // writing does not create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The same byte 32 * 1024 = 32768 times, so the content is equal in each run. The QFile
        // closes on return, which puts the bytes on disk before the store looks at them.
        file.write(QByteArray(32 * 1024, '\x5a'));
        return path;
    }

    static QString theSetAsideFile() {
        const QString folder = QFileInfo(OfflineDatabase::tenantFilePath(7)).absolutePath();
        // Exactly one match is accepted: none, or a second copy set aside, gives an empty string
        // and fails the caller's assertion.
        const QStringList aside = QDir(folder).entryList({"offline.db.damaged-*"});
        return aside.size() == 1 ? QDir::toNativeSeparators(folder + "/" + aside.first()) : QString();
    }

    QWidget *page = new QWidget;
    std::unique_ptr<RoutedWindow> window;
    bool done = false;
};

// Spelled out here and not taken from the widget's texts, so a change of wording makes the test
// fail.
const QString kDamaged = QStringLiteral("O banco offline deste computador estava danificado e foi guardado à parte.");

// The offline entry tells it before the shell opens, and the next online
// login (another run of the program) tells it again, both with the file's name.
TEST_F(OfflineStoreNoticesTest, ADamagedStoreIsToldAtTheOfflineEntryAndAtTheNextLoginWithTheSetAsideFile) {
    // Has to come before anything opens the store, which would otherwise start from a sound file.
    damageTheTenantFile();
    runTask(OfflinePasswordStore::setPassword(QStringLiteral("Patio#2026")));
    QStringList navigations;
    QStringList messages;
    bool entered = false;
    spawn([](OfflineStoreNoticesTest *self, QStringList *navigations, QStringList *messages,
             bool *entered) -> QCoro::Task<> {
        // The callbacks only record: `messages` explains a failure if the notice does not come,
        // and `navigations` shows when the shell would open.
        auto entering = OfflineAccessLauncher::promptAndEnter(
            self->page, [messages](const QString &m) { messages->append(m); },
            [navigations](const QString &location) { navigations->append(location); });
        co_await std::move(entering);
        *entered = true;
    }(this, &navigations, &messages, &entered));
    QuarvDialogRoute *password = waitForRoute(OfflinePasswordDialogTexts::kTitle);
    ASSERT_TRUE(password);
    typeThroughWindow(password, QStringLiteral("Patio#2026"));
    pressKeyThroughWindow(password, Qt::Key_Return);

    // A QPointer becomes null if the dialog is deleted after its click, and the same variable
    // later takes the second notice.
    QPointer<QuarvDialogRoute> notice = waitForRoute(OfflineStoreNoticesTexts::kDamagedTitle);
    ASSERT_TRUE(notice) << messages.join(" | ").toStdString();
    const QString shown = visibleText(notice);
    EXPECT_TRUE(shown.contains(kDamaged)) << shown.toStdString();
    const QString aside = theSetAsideFile();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(shown.contains(aside)) << shown.toStdString();
    // Checked while the notice is still open; the single "/offline" entry may appear only after
    // the click.
    EXPECT_TRUE(navigations.isEmpty()) << "the shell waits for the notice";
    clickThroughWindow(findButton(notice, QStringLiteral("Entendi")));
    ASSERT_TRUE(waitUntil([&] { return entered; }));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});

    // The next run, after an online login: told again, then never more.
    db().close();
    restartState();
    startPrompt();
    notice = waitForRoute(OfflineStoreNoticesTexts::kDamagedTitle);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(visibleText(notice).contains(kDamaged));
    // The same file name as before the restart, so the notice was kept across runs and the damaged
    // file was not set aside anew.
    EXPECT_TRUE(visibleText(notice).contains(aside));
    clickThroughWindow(findButton(notice, QStringLiteral("Entendi")));
    ASSERT_TRUE(waitUntil([this] { return done; }));
    // No restart this time: the prompt must end by itself, without a dialog.
    startPrompt();
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

// A purchase stored while the client code could not be read went to the shared
// file, beside the unit's file: the login's question names it with its new
// number, and "Enviar agora" sends it once.
TEST_F(OfflineStoreNoticesTest, AnOrderOfTheSharedFileIsNamedByTheLoginsQuestionAndSentOnceUnderTheUnitsNumbering) {
    // These two take OFF-1 and OFF-2 in the unit's file and are marked as sent with numbers 900
    // and 901. The order that joins later therefore becomes OFF-3, and the question counts one
    // waiting order, not three.
    for (int i = 0; i < 2; ++i) {
        const OfflineOrderInsertResult sent = storeOfflineOrder();
        db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, sent.uuid, 900 + i, QDateTime::currentDateTime());
    }
    db().close();
    restartState();
    // Without a client code the next order goes to the shared file, whose own numbering starts at
    // OFF-1; the assertions below confirm both.
    AuthPreferences::saveCodigoCliente(std::nullopt);
    const OfflineOrderInsertResult stranded = storeOfflineOrder();
    ASSERT_EQ(stranded.orderLabel, QStringLiteral("OFF-1"));
    ASSERT_EQ(db().currentPath(), OfflineDatabase::sharedFilePath());
    db().close();
    restartState();

    QMap<QByteArray, qint64> stored;
    // Answers like an idempotent server: a new key gets the next number, 9100 + 0 for the first,
    // and a repeated key gets the number it already had.
    service.on("POST", "/api/orders", [&](const RecordedRequest &r) {
        const QByteArray key = r.header("Idempotency-Key");
        if (!stored.contains(key)) {
            stored.insert(key, 9100 + stored.size());
        }
        return FakeReply::json(QJsonObject{{"orderNumber", stored.value(key)}, {"type", "purchase"}});
    });
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"data", QJsonArray{}}}); });
    // The code returns only after the restart, so the prompt opens the unit's file and finds the
    // shared order still to be joined.
    AuthPreferences::saveCodigoCliente(QStringLiteral("1007"));
    startPrompt();
    QPointer<QuarvDialogRoute> asking = waitForRoute(QStringLiteral("Dados offline para enviar"));
    ASSERT_TRUE(asking);
    const QString question = visibleText(asking);
    EXPECT_TRUE(question.contains(QStringLiteral(
        "O pedido offline OFF-1, gravado neste computador sem a unidade definida, foi juntado aos desta unidade como OFF-3.")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Você tem 1 pedido offline aguardando envio online.")));
    clickThroughWindow(findButton(asking, QStringLiteral("Enviar agora")));

    OfflineOrdersSyncScreen *sync = nullptr;
    // The screen is looked up again at each try because it exists only after the click has
    // navigated, and its rows count only once loading has ended.
    ASSERT_TRUE(waitUntil([&] {
        sync = window->findChild<OfflineOrdersSyncScreen *>();
        return sync && sync->isVisible() && !sync->isLoading();
    }));
    ASSERT_EQ(sync->rows().size(), 1);
    // Joining changed the label but not the uuid, which is what ties the row, the request and the
    // stored order together.
    EXPECT_EQ(sync->rows()[0].uuid, stranded.uuid);
    clickThroughWindow(sync->sendAllButton());
    // Not being busy is also true before the sending starts, so the results must have arrived too.
    ASSERT_TRUE(waitUntil([&] { return !sync->isBusy() && !sync->results().isEmpty(); }, 15000ms));
    const QList<RecordedRequest> posts = service.requestsTo("POST", "/api/orders");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].header("Idempotency-Key"), stranded.uuid.toLatin1());
    EXPECT_EQ(posts[0].json().toObject().value("offline_uuid").toString(), stranded.uuid);
    const auto row = db().getOrder(stranded.uuid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->displayLabel(), QStringLiteral("OFF-3"));
    EXPECT_EQ(row->status, OfflineOrderSyncStatus::synced);
    // The prompt stays suspended while the sync screen is open; leaving the screen lets it finish.
    window->router().pop();
    ASSERT_TRUE(waitUntil([this] { return done; }));

    // The next login asks nothing and sends nothing again.
    startPrompt();
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // The count covers the whole test, so 1 means the second login added no request.
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
}

}  // namespace

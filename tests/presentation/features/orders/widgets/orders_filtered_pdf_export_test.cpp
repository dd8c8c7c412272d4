// The exports over a whole filtered period: an incomplete range load is told
// before any file is made, and restricted users get no export.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/state/orders_state.h"
#include "presentation/features/orders/widgets/orders_filtered_pdf_export.h"
#include "presentation/features/orders/widgets/orders_fiscal_export_flow.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Takes the place of the platform's file saving: it keeps what it is asked to save, so that a test
// can count the files of an export without leaving any on disk.
class RecordingFiles final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<QString>> salvarArquivo(QWidget *, ArquivoParaSalvar arquivo) override {
        saved.append(arquivo);
        // The answer holds a path, not an empty optional, and /dev/null swallows whatever might be
        // written to it.
        co_return u"/dev/null"_s;
    }
    QList<ArquivoParaSalvar> saved;
};

// Signs in an ordinary user without permissions and serves a range that can't be loaded whole: the
// first page brings 500 rows and announces more, the next one fails. A test that needs another
// range registers its own reply.
class OrdersFilteredExportTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function; the wrapper also
        // stops this one, so nothing below runs on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        files = &putInScope<ArquivoPlataforma, RecordingFiles>();
        signIn({});
        service.on(u"GET"_s, u"/api/orders"_s, [](const RecordedRequest &request) {
            // An offset marks a page after the first. Its failure leaves the load at 500 rows
            // while the server has said there are more, which is what makes the load incomplete.
            if (request.query.hasQueryItem(u"offset"_s)) {
                return FakeReply::empty(500);
            }
            QJsonArray rows;
            for (int i = 0; i < 500; ++i) {
                rows.append(QJsonObject{{"orderNumber", 1000 + i}, {"type", "compra"}, {"total", 10},
                                        {"timestamp", "2026-03-04 10:00:00"}, {"clientName", "Silva"}});
            }
            return FakeReply::json(QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", true}}}});
        });
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // A test that stops at a failed assertion leaves its dialog open. It is closed here, while
        // host still exists, since the fixture's members are destroyed only after TearDown.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }

    // Fills both places that know the user, the permission service and the AuthController's state,
    // with the same role. A test may call it again to replace the permissions given in SetUp.
    static void signIn(const QStringList &permissions) {
        permissionServiceProvider().setFromLogin(false, permissions, true, u"usuario"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"usuario"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
    }

    OrdersController &controller() { return AppScope::root().get<OrdersController>(); }

    QWidget host;
    RecordingFiles *files = nullptr;
};

}  // namespace

TEST_F(OrdersFilteredExportTest, ARangeLoadWhoseSecondPageFailsIsToldBeforeAnyFileAndCancelWritesNone) {
    // Spawned and not awaited: the export waits in its dialog for a button that this same test has
    // to press further down.
    spawn(exportFilteredOrdersPdf(&host, AppScope::root(), controller(), OrdersScreenContext{}));
    QuarvDialogRoute *route = waitForRoute(u"Só foi possível carregar 500 pedidos do período; o arquivo pode ficar "
                                           u"incompleto."_s);
    ASSERT_TRUE(route);
    // The question has to come before the items of the orders are asked for, not only before the
    // file is saved.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/items-batch"_s), 0);
    clickThroughWindow(findButton(route, u"Cancelar"_s));
    // A cancelled export gives no sign that can be waited for, so events run a little longer to
    // let an export that went on by mistake show itself in the checks below.
    pumpEvents(100ms);
    EXPECT_TRUE(files->saved.isEmpty());
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/items-batch"_s), 0);
}

// The number in the question has to be that of the rows Continuar would export, counted after the
// fallback to the shown rows and after the filter on the user, not the number the server
// delivered.
TEST_F(OrdersFilteredExportTest, TheIncompleteLoadQuestionCountsWhatContinuarExports) {
    // Rows as the screen would already hold them, all recorded by marta. Their numbers start at 1,
    // so they never coincide with the range's, which start at 1000.
    const auto visibleRows = [](int count) {
        QList<OrderSummary> rows;
        for (int i = 0; i < count; ++i) {
            OrderSummary order;
            order.orderNumber = QString::number(1 + i);
            order.transactionType = u"compra"_s;
            order.usuario = u"marta"_s;
            rows.append(order);
        }
        return rows;
    };
    // The range's rows, every other one recorded by another user.
    const auto rangePage = [](const RecordedRequest &request) {
        if (request.query.hasQueryItem(u"offset"_s)) {
            return FakeReply::empty(500);
        }
        QJsonArray rows;
        for (int i = 0; i < 500; ++i) {
            // Even positions belong to marta, so 250 of the 500 rows are her own.
            rows.append(QJsonObject{{"orderNumber", 1000 + i}, {"type", "compra"}, {"total", 10},
                                    {"usuario", i % 2 ? "joao" : "marta"}, {"timestamp", "2026-03-04 10:00:00"}});
        }
        return FakeReply::json(QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", true}}}});
    };
    struct Case {
        const char *what;
        std::function<FakeReply(const RecordedRequest &)> reply;
        bool onlyOwn;
        int visible;
        // The whole text that is waited for; the count in it is what tells the cases apart.
        QString question;
    };
    // In the first case even the first page fails and the 3 shown rows stand in for the range. In
    // the second 500 rows arrive and 250 are left after the filter; the 2 shown rows must not be
    // counted.
    const QList<Case> cases{
        {"the range gave nothing: the shown rows go out", [](const RecordedRequest &) { return FakeReply::empty(500); },
         false, 3, u"Só foi possível carregar 3 pedidos do período; o arquivo pode ficar incompleto."_s},
        {"only the user's own rows of the range go out", rangePage, true, 2,
         u"Só foi possível carregar 250 pedidos do período; o arquivo pode ficar incompleto."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Registered anew in each pass, so that the case's reply is used and not the one of SetUp
        // or of the pass before.
        service.on(u"GET"_s, u"/api/orders"_s, c.reply);
        // Without this the file of the first case would still be there, and the wait for exactly
        // one file could not hold in the second.
        files->saved.clear();
        OrdersScreenContext request;
        request.login = u"marta"_s;
        request.onlyOwn = c.onlyOwn;
        request.visibleOrders = visibleRows(c.visible);
        spawn(exportFilteredOrdersPdf(&host, AppScope::root(), controller(), request));
        QuarvDialogRoute *route = waitForRoute(c.question);
        ASSERT_TRUE(route);
        clickThroughWindow(findButton(route, u"Continuar"_s));
        // The question alone doesn't prove that Continuar goes on; one saved file does. The long
        // limit leaves room for the work between the click and the save.
        EXPECT_TRUE(waitUntil([&] { return files->saved.size() == 1; }, 30000ms));
    }
}

// This export asks twice: first its own confirmation, then, once the range has been loaded, the
// same question about the incomplete load. Only the second one is cancelled here.
TEST_F(OrdersFilteredExportTest, TheFiscalExportAsksTheSameAndCancelMakesNoFolder) {
    spawn(exportFiscalTerms(&host, AppScope::root(), controller(), OrdersScreenContext{}));
    QuarvDialogRoute *confirm = waitForRoute(u"Export fiscal — termos"_s);
    ASSERT_TRUE(confirm);
    clickThroughWindow(findButton(confirm, u"Exportar"_s));
    QuarvDialogRoute *route = waitForRoute(u"Só foi possível carregar 500 pedidos do período; o arquivo pode ficar "
                                           u"incompleto."_s);
    ASSERT_TRUE(route);
    clickThroughWindow(findButton(route, u"Cancelar"_s));
    pumpEvents(100ms);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/items-batch"_s), 0);
    // 1000 is the first order of the served page, so a request for its attachments would show that
    // the export had begun on the orders despite the cancel.
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/orders/1000/attachments"_s).size(), 0);
}

// Both exports refuse with a message before they load anything, which the zero count of order
// requests at the end proves. The PDF goes in through handleOrdersPdfExport here, not through
// exportFilteredOrdersPdf as above.
TEST_F(OrdersFilteredExportTest, RestrictedPurchaseUsersGetNeitherExport) {
    signIn({QString(permission::kOperacoesCompraModoRestrito)});
    spawn(handleOrdersPdfExport(&host, AppScope::root(), controller(), OrdersScreenContext{}));
    EXPECT_TRUE(waitForSnack(u"Exportacao de PDF indisponivel no modo restrito de compra."_s));
    spawn(exportFiscalTerms(&host, AppScope::root(), controller(), OrdersScreenContext{}));
    EXPECT_TRUE(waitForSnack(u"Export fiscal indisponível no modo restrito de compra."_s));
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders"_s), 0);
}

// The fixed moment makes the ranges exact. It lies in February of a leap year, so the month has to
// end on the 29th, at the last millisecond of that day.
TEST(OrdersExportRange, PeriodsBecomeInclusiveRangesAndWaitsAreAnnounced) {
    const QDateTime now(QDate(2024, 2, 10), QTime(15, 30));
    OrdersState state;
    state.filter = OrdersFilter::month;
    auto [start, end] = resolveRangeFromOrdersState(state, now);
    EXPECT_EQ(start, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(end, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    // Without a period the range starts ten years back, at the start of that day, and ends at the
    // given moment itself, not at the end of the day as the other two do.
    state.filter = OrdersFilter::all;
    std::tie(start, end) = resolveRangeFromOrdersState(state, now);
    EXPECT_EQ(start, QDateTime(QDate(2014, 2, 10), QTime(0, 0)));
    EXPECT_EQ(end, now);
    state.filter = OrdersFilter::today;
    std::tie(start, end) = resolveRangeFromOrdersState(state, now);
    EXPECT_EQ(start, QDateTime(QDate(2024, 2, 10), QTime(0, 0)));
    EXPECT_EQ(end, QDateTime(QDate(2024, 2, 10), QTime(23, 59, 59, 999)));

    // Small inputs are announced in seconds and larger ones in whole minutes.
    EXPECT_EQ(filteredPdfWaitText(201), u"2 s"_s);
    EXPECT_EQ(filteredPdfWaitText(7300), u"2 min"_s);
    EXPECT_EQ(filteredPdfWaitText(100000), u"10 min"_s);
}

// The clients list over an answer of 1,500 counterparties, 200 of them
// debtors, served on loopback: (1) applying the answer (the local filter, the
// debtor-first order, the total and the model's reset) against a bare
// std::sort of the same rows by the same keys (bound: 3x); (2) the same up to
// the painted first viewport (bound: 16 ms); (3) one frame of 20 scrolling
// names in the compact layout (bound: 4 ms).
#include "fake_service.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/clients/widgets/client_list_rows.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <memory>

namespace {

constexpr int kRows = 1500;
constexpr int kDebtors = 200;
constexpr int kScrollingNames = 20;

QJsonArray registry() {
    QJsonArray list;
    for (int i = 1; i <= kRows; ++i) {
        // 10007 is prime and larger than kRows, so the multiplication scatters the names without
        // repeating one: rows 1, 2 and 3 get 7919, 5831 and 3743. The sort therefore has real work
        // to do and no two names tie.
        QJsonObject row{{"id", i},
                        {"nome", QStringLiteral("Cliente %1 da Silva").arg((i * 7919) % 10007)},
                        {"codigo", QString::number(1000 + i)},
                        {"documento", QStringLiteral("%1").arg(10000000000LL + i)}};
        // Integer division makes the step 1500 / 200 = 7, so rows 7, 14 and so on up to 1498 get a
        // debt, 214 in all. A change to either constant moves the step only when the whole
        // quotient changes.
        if (i % (kRows / kDebtors) == 0) {
            // Row 7 owes 259.5. The extra half keeps the balance below zero even for a remainder
            // of 0, and since 37 and 5000 share no factor, no two debts are equal.
            row.insert("saldo_conta_corrente", -((i * 37) % 5000) - 0.5);
        } else if (i % 3 == 0) {
            // Row 3 gets 3.25 and row 900 gets 0.25. The rows that meet neither condition carry no
            // balance key at all, so the absent value is exercised too.
            row.insert("saldo_conta_corrente", (i % 900) + 0.25);
        }
        list.append(row);
    }
    return list;
}

// Names long enough to overflow a narrow row; BM_ScrollingNamesFrame checks that all of them
// really scroll before it times anything.
QJsonArray longNames() {
    QJsonArray list;
    for (int i = 1; i <= kScrollingNames; ++i) {
        list.append(QJsonObject{{"id", i},
                                {"nome", QStringLiteral("Cooperativa de Reciclagem, Sucata e Metais do Vale do Rio Grande Número %1").arg(i)}});
    }
    return list;
}

qv::test::FakeService *service() {
    // Created on the first call and kept until the process ends, so the benchmarks share one
    // service and one address. Call service() before making a screen, since the address override
    // is set in here.
    static qv::test::FakeService *fake = [] {
        auto *created = new qv::test::FakeService;
        created->answerWithoutDelay();
        created->start();
        created->on("GET", "/api/clients", qv::test::FakeReply::json(registry()));
        created->on("GET", "/api/materials", qv::test::FakeReply::json(QJsonArray{}));
        created->on("GET", "/api/price-tables", qv::test::FakeReply::json(QJsonObject{{"tables", QJsonArray{}}}));
        created->on("GET", "/api/price-tables/assignments",
                    qv::test::FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
        qv::setApiBaseUrlOverride(created->baseUrl());
        return created;
    }();
    return fake;
}

// A screen shown with its first answer in place.
std::unique_ptr<qv::ClientsScreen> loadedScreen(int width) {
    auto screen = std::make_unique<qv::ClientsScreen>(qv::AppScope::root(), qv::ClientsScreenArgs{});
    screen->resize(width, 800);
    bool loaded = false;
    // Connected before show(), so that the signal of the first load cannot be missed.
    QObject::connect(screen.get(), &qv::ClientsScreen::clientsLoaded, [&] { loaded = true; });
    screen->show();
    // The loop ends only with the signal; each turn handles events for up to 50 ms.
    while (!loaded) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // One more round for whatever the load left posted, such as layout and paint, so that it does
    // not fall into the first timed pass.
    QApplication::processEvents();
    return screen;
}

// Reads the same registry the service answers with, but without the network. A row that cannot be
// read is left out, which the size check in BM_ApplyAnswer would then show.
QList<qv::ContactSummary> answerRows() {
    QList<qv::ContactSummary> rows;
    for (const QJsonValue &value : registry()) {
        if (auto summary = qv::SalesLocalDataSource::readContactSummary(value)) {
            rows.append(*summary);
        }
    }
    return rows;
}

void BM_BareSort(benchmark::State &state) {
    const QList<qv::ContactSummary> rows = answerRows();
    // The reference: the same rows by the same keys (debtor first, the
    // larger debt first, then the lower-cased name), each key made once.
    struct Keyed {
        bool debtor;
        double balance;
        QString name;
        // The position in rows. Only these small keys are moved about by the sort; the full rows
        // are copied once, at the end, in the sorted order.
        qsizetype index;
    };
    for (auto _ : state) {
        // The keys are made inside the timed loop on purpose: preparing them is part of the cost
        // that the screen is compared with.
        std::vector<Keyed> keyed;
        keyed.reserve(static_cast<size_t>(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const qv::ContactSummary &row = rows.at(i);
            const double balance = row.saldoContaCorrente.value_or(0.0);
            // A debt has to be a present balance below -0.009, so -0.01 counts and -0.005 passes
            // for zero. An absent balance reads as 0.0 and is never a debt.
            keyed.push_back({row.saldoContaCorrente && balance < -0.009, balance, row.nome.toLower(), i});
        }
        std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            if (a.debtor != b.debtor) {
                return a.debtor;
            }
            if (a.debtor) {
                // Debts are negative, so the smaller number is the larger debt: -500 comes before
                // -20.
                return a.balance < b.balance;
            }
            // Among the others the balance plays no part; a credit and an absent balance are
            // ordered by name alone.
            return a.name < b.name;
        });
        QList<qv::ContactSummary> sorted;
        sorted.reserve(rows.size());
        for (const Keyed &k : keyed) {
            sorted.append(rows.at(k.index));
        }
        benchmark::DoNotOptimize(sorted.data());
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_BareSort)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ApplyAnswer(benchmark::State &state) {
    service();
    auto screen = loadedScreen(1200);
    const QList<qv::ContactSummary> rows = answerRows();
    for (auto _ : state) {
        screen->applyClientsAnswer(rows, QString(), false);
    }
    // Looked at after the loop, so that an answer listed only in part is reported as an error and
    // not as a fast run.
    if (screen->clients().size() != kRows) {
        state.SkipWithError("the answer was not listed whole");
    }
    state.SetLabel("within 3x BM_BareSort/real_time");
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ApplyAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AnswerToPaintedViewport(benchmark::State &state) {
    service();
    auto screen = loadedScreen(1200);
    const QList<qv::ContactSummary> rows = answerRows();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        screen->applyClientsAnswer(rows, QString(), false);
        screen->listView()->viewport()->repaint();
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    // kAvgIterations divides the sum by the number of passes: 800 ms over 100 passes shows as 8.
    // The figure held against the bound is thus a mean, and one slow frame can hide in it.
    state.counters["painted_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["painted_ms_max"] = 16;
}
BENCHMARK(BM_AnswerToPaintedViewport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

void BM_ScrollingNamesFrame(benchmark::State &state) {
    // The reply has to be changed before the screen is made, because loadedScreen() returns with
    // the first answer already in place.
    service()->on("GET", "/api/clients", qv::test::FakeReply::json(longNames()));
    auto screen = loadedScreen(400);
    qv::ClientsListView *list = screen->listView();
    // The width stays narrow for the compact layout, while the height is doubled to make room for
    // all 20 rows; the check below confirms both.
    screen->resize(400, 1600);
    QApplication::processEvents();
    if (!list->isCompact() || list->scrollingNameRows().size() != kScrollingNames) {
        state.SkipWithError("the names do not all scroll");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // One tick as the timer gives it: the names' rectangles marked,
        // then the window's pending paint done, as the event loop does it.
        list->marqueeFrame();
        // Delivers only the window's posted UpdateRequest, so that other waiting events do not
        // enter the frame's time.
        QApplication::sendPostedEvents(list->window(), QEvent::UpdateRequest);
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["frame_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["frame_ms_max"] = 4;
    state.counters["names"] = kScrollingNames;
    // Puts the 1,500 rows back for a benchmark that loads a screen after this one.
    service()->on("GET", "/api/clients", qv::test::FakeReply::json(registry()));
}
BENCHMARK(BM_ScrollingNamesFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

namespace qv::test {
// The support library's fixtures restart the application state between test
// cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}
}  // namespace qv::test

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
        std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
    qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                              24 * 3600);
    // No login takes place, so main() sets up the saved session, the permissions and the
    // authenticated state by hand. All of it has to stand before the benchmarks run, as their
    // screens are made from the same AppScope::root().
    qv::permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
    qv::UserAccount account;
    account.userId = 1;
    account.privilegio = QStringLiteral("master");
    qv::AuthState session;
    session.status = qv::AuthStatus::authenticated;
    session.user = account;
    qv::AppScope::root().get<qv::AuthController>().setState(session);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

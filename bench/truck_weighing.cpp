// The truck weighing screen offscreen with a ticket of 200 timeline entries
// and four camera tiles playing a test pattern beside it: the time from one
// live-weight reading to the hero's figures painted, against the time of
// applying a ticket in the same run. The targets: under 16 ms, and under 5 %
// of an application, rebuilding neither the timeline nor the identification.
#include "async_helpers.h"

#include "domain/entities/pesagem_ticket_operacional.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/pesagem/widgets/pesagem_hero_panel.h"
#include "presentation/features/pesagem/widgets/pesagem_timeline_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// Split evenly by ticketDe(): 100 unloadings and 100 events.
constexpr int kEntradas = 200;

// A camera tile showing a moving test pattern at 25 frames a second.
class PatternTile : public QWidget {
public:
    // The timer fires only while events are processed, so the tiles compete with the hero for the
    // event loop during the timed waits. update() merely queues a paint, and several ticks may end
    // in one.
    explicit PatternTile(QWidget *parent) : QWidget(parent) {
        setMinimumSize(320, 180);
        m_timer.setInterval(40);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_frame;
            update();
        });
        m_timer.start();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
        // The extra pixel makes up for the integer division: at a width of 327, 327 / 8 + 1 = 41,
        // and eight bars cover 328 pixels with no gap at the right edge.
        const int w = width() / 8 + 1;
        for (int i = 0; i < 8; ++i) {
            // The frame number shifts each bar one place per tick, wrapping at eight: in frame 3,
            // bar 6 is drawn at place (6 + 3) % 8 = 1.
            painter.fillRect(((i + m_frame) % 8) * w, 0, w, height(), bars[i]);
        }
    }

private:
    QTimer m_timer;
    int m_frame = 0;
};

// Builds a ticket through the same JSON reading as a service answer. `variante` is added to the
// weights, so successive tickets differ: entry 3 of variant 2 has a net weight of 1000 + 3 + 2 =
// 1005.
qv::PesagemTicketOperacional ticketDe(int variante) {
    QJsonArray descargas;
    QJsonArray eventos;
    for (int i = 0; i < kEntradas / 2; ++i) {
        descargas.append(QJsonObject{{"descricao_material", u"Material %1"_s.arg(i)},
                                     {"peso_liquido", 1000 + i + variante},
                                     {"valor_total", 12.5 * i},
                                     {"criado_em", "2026-01-15T08:30:00"}});
        eventos.append(QJsonObject{{"tipo_evento", "PESAGEM"}, {"descricao", u"Evento %1"_s.arg(i)},
                                   {"criado_em", "2026-01-15T08:31:00"}});
    }
    const QJsonObject answer{
        {"ticket", QJsonObject{{"id", 12}, {"codigo_ticket", "TK-12"}, {"status", "DESCARREGANDO"},
                               {"placa_veiculo", "ABC1D23"}, {"cliente_id", 8}}},
        {"pesagens", QJsonArray{QJsonObject{{"id", 1}, {"peso_atual", 18000 + variante}}}},
        {"descargas", descargas},
        {"eventos", eventos},
        {"peso_anterior", 17000}};
    return *qv::PesagemTicketOperacional::fromJson(answer);
}

// Processes events until the condition holds (at most 2 s).
template <typename F>
void ate(F condition) {
    QElapsedTimer limit;
    limit.start();
    // Polls without sleeping, so the end of the wait is noticed promptly. It returns nothing on a
    // timeout, and the caller has to test the condition again.
    while (!condition() && limit.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

void BM_LiveWeightUntilTheHeroIsPainted(benchmark::State &state) {
    qv::PesagemVeicularScreen::Dependencias deps;
    // Stubs with no operator and no scale configured; the readings measured are the ones passed to
    // registrarLeitura() below.
    deps.operadorId = [] { return std::optional<qint64>(); };
    deps.resolverBalanca = []() -> QCoro::Task<std::optional<qv::BalancaConfig>> { co_return std::nullopt; };
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *screen = new qv::PesagemVeicularScreen(std::move(deps), &window);
    layout->addWidget(screen, 1);
    auto *cameras = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        cameras->addWidget(new PatternTile(&window));
    }
    layout->addLayout(cameras);
    window.resize(1700, 1000);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    // Lets the first layout and paints finish before anything is timed.
    qv::test::pumpEvents(std::chrono::milliseconds(100));

    // Applying a ticket, as every service answer does.
    double aplicarMs = 0;
    constexpr int kAplicacoes = 5;
    for (int i = 0; i < kAplicacoes; ++i) {
        // Built before the timer starts, so creating and parsing the JSON is not counted as
        // applying the ticket.
        const qv::PesagemTicketOperacional ticket = ticketDe(i);
        QElapsedTimer timer;
        timer.start();
        screen->aplicarTicket(ticket);
        QCoreApplication::processEvents();
        // Paints the whole window, camera tiles included, so the reference time covers more than
        // the ticket's own panels.
        window.repaint();
        aplicarMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    aplicarMs /= kAplicacoes;
    // Work left over from the last application is drained here, so the first reading does not pay
    // for it.
    qv::test::pumpEvents(std::chrono::milliseconds(50));

    // Read after the applications, so any later difference comes from the loop of readings.
    const int timelineAntes = screen->timelinePanel()->reconstrucoes();
    qv::PesagemPesoDisplay *figuras = screen->heroPanel()->pesoDisplay();
    double peso = 15000;
    double totalMs = 0;
    double worstMs = 0;
    int changes = 0;
    bool painted = true;
    for (auto _ : state) {
        // Every reading differs from the one before, from 15000.5 up to 15025 after 50 iterations,
        // so there is a new figure to paint each time.
        peso += 0.5;
        const int before = figuras->pinturas();
        QElapsedTimer timer;
        timer.start();
        screen->registrarLeitura(peso, true);
        ate([&] { return figuras->pinturas() > before; });
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Once a wait times out this stays false, and that iteration adds about 2000 ms to the
        // total.
        painted = painted && figuras->pinturas() > before;
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        ++changes;
    }
    const double meanMs = changes ? totalMs / changes : 0;
    state.counters["weight_mean_ms"] = meanMs;
    state.counters["weight_worst_ms"] = worstMs;
    state.counters["apply_ticket_ms"] = aplicarMs;
    state.counters["ratio_pct"] = aplicarMs > 0 ? 100.0 * meanMs / aplicarMs : 0;
    state.counters["timeline_entries"] = screen->timelinePanel()->linhas();
    // The first failing check gives the message. Painting comes first because a timed-out wait
    // distorts the mean. The relative limit is the stricter one while applying a ticket takes
    // under 320 ms: at 100 ms, it allows 5 ms.
    if (!painted) {
        state.SkipWithError("a weight change did not repaint the hero");
    } else if (screen->timelinePanel()->reconstrucoes() != timelineAntes) {
        state.SkipWithError("a weight change rebuilt the timeline");
    } else if (meanMs >= 16.0) {
        state.SkipWithError("a weight change took 16 ms or more");
    } else if (meanMs >= 0.05 * aplicarMs) {
        state.SkipWithError("a weight change took 5% or more of applying a ticket");
    }
}
BENCHMARK(BM_LiveWeightUntilTheHeroIsPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

namespace qv::test {

// The support library's fixtures restart the application state between test
// cases; the benchmark builds its screen over a fresh state instead.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    // Has to precede the QApplication, which picks its platform when constructed; a value already
    // set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Initialize() removes the flags it knows from argv, so what remains beyond the program name
    // is reported as unrecognized and ends the run with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

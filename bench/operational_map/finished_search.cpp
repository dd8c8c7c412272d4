// The finished list over a history of 600 rows, all of them finished (the
// most cards the search ever runs over), as the "Finalizadas" tab holds it
// (1000 x 700): one keystroke in its search, sent to the window as a person
// types, from the key to the repainted list (the model filtered again, the
// count line and the cards that show). The keys type "c-01" and take it back
// one letter at a time, so every other step narrows or widens the list.
// Bound: 16 ms.
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizadas_lista.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Sends real key events to a shown list of finished rentals and measures how long each takes to
// reach the screen. The rows are generated and handed to the controller as state, so no service is
// involved. An application-wide event filter counts the paints of the list's viewport, and
// finishedSearchSettle turns that count into the time of the last paint. Each key depends on the
// text left by the one before, so a lost or unpainted key ends the run.
constexpr int kFinishedSearchRows = 600;

QJsonObject finishedSearchRow(int i) {
    static const char *const kClientes[] = {"Metais Paraná", "Sucataria Boa Vista", "Ferro Velho Central",
                                            "Reciclagem Lapa", "Cobre & Cia", "Alumínio Mooca"};
    static const char *const kRuas[] = {"Avenida Paulista", "Rua da Mooca", "Rua Guaicurus", "Rua Augusta"};
    // Dates go back over 200 days and hours run from 8 to 16. Row 205 is 5 days before 1 March
    // 2025, at 15:30, since 205 % 9 is 7.
    const QDateTime entrega(QDate(2025, 3, 1).addDays(-(i % 200)), QTime(8 + i % 9, 30));
    // The codes are padded to three digits, C-001 to C-600. Apart from case, the typed "c-01" is
    // found in ten of them, C-010 to C-019.
    QJsonObject row{{"id", 1000 + i},
                    {"alocacao_id", 1000 + i},
                    {"cacamba_id", i + 1},
                    {"codigo_cacamba", QStringLiteral("C-%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                    {"modelo", QStringLiteral("%1 m³ · entulho").arg(3 + i % 5)},
                    {"nome_cliente", QStringLiteral("%1 %2").arg(QLatin1String(kClientes[i % 6])).arg(i)},
                    {"endereco_descricao",
                     QStringLiteral("Obra %1 - %2, %3").arg(i).arg(QLatin1String(kRuas[i % 4])).arg(100 + i)},
                    {"data_alocacao", entrega.toString(Qt::ISODate)},
                    {"data_entrega", entrega.toString(Qt::ISODate)},
                    {"data_finalizacao", entrega.addDays(7).toString(Qt::ISODate) + QStringLiteral("Z")},
                    {"status", "finalizada"}};
    // A third of the rows, 200 of the 600, carry a note; the others lack the key altogether.
    if (i % 3 == 0) {
        row.insert("observacao", QStringLiteral("Retirada pelo portão %1").arg(i % 4));
    }
    return row;
}

// Installed on the application, so it sees each event before its receiver does. Returning false
// lets the paint go on to the widget: the count rises just before the painting, and callers read
// the clock after the event pass has returned.
class FinishedSearchPaints : public QObject {
public:
    explicit FinishedSearchPaints(QWidget *watched) : m_watched(watched) { qApp->installEventFilter(this); }
    ~FinishedSearchPaints() override { qApp->removeEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override {
        if (event->type() == QEvent::Paint && receiver == m_watched) {
            ++m_paints;
        }
        return false;
    }

private:
    QWidget *m_watched;
    int m_paints = 0;
};

// Runs the loop until the list painted since `before` and a pass paints no
// more; the nanoseconds of `timer` at the last paint, -1 after 10 s.
qint64 finishedSearchSettle(const FinishedSearchPaints &paints, int before, const QElapsedTimer &timer) {
    int seen = paints.paints();
    // Sending the key may already have painted the list. That paint counts, and its time is taken
    // at once.
    qint64 paintedAt = seen != before ? timer.nsecsElapsed() : -1;
    while (timer.elapsed() < 10'000) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents);
        const bool painted = paints.paints() != seen;
        if (painted) {
            seen = paints.paints();
            paintedAt = timer.nsecsElapsed();
        }
        // A quiet pass ends the wait, but the time returned is that of the last paint, so the
        // extra pass is not charged to the keystroke. With a paint in pass 1 and none in pass 2,
        // the result is the clock after pass 1.
        if (!painted && seen != before) {
            return paintedAt;
        }
    }
    return -1;
}

void BM_FinishedSearchKeystrokeToPaint(benchmark::State &state) {
    qv::CacambasController controller{qv::SalesLocalDataSource()};
    qv::CacambasState loaded;
    for (int i = 0; i < kFinishedSearchRows; ++i) {
        loaded.historico.append(finishedSearchRow(i));
    }
    loaded.cargasConcluidas = 1;
    controller.setState(loaded);

    qv::CacambasFinalizadasFiltro filtro;
    auto lista = std::make_unique<qv::CacambasFinalizadasLista>(controller, filtro);
    lista->resize(1000, 700);
    lista->show();
    if (!QTest::qWaitForWindowExposed(lista.get()) || lista->model()->rowCount() != kFinishedSearchRows) {
        state.SkipWithError("the finished list did not show the 600 rows");
        return;
    }
    // The keys are sent to the window, which passes them to the widget with focus; without these
    // two lines the search field might not get them.
    lista->activateWindow();
    lista->busca()->setFocus(Qt::OtherFocusReason);
    QWidget *const viewport = lista->view()->viewport();
    FinishedSearchPaints paints(viewport);
    {
        viewport->update();
        QElapsedTimer settle;
        settle.start();
        // Passing one less than the current count makes the wait treat the list as already
        // painted, so it ends at the first pass without a paint. This clears the paints of showing
        // and focusing before the first key is timed.
        finishedSearchSettle(paints, paints.paints() - 1, settle);
    }

    const QString typed = QStringLiteral("c-01");
    double totalMs = 0;
    double slowestMs = 0;
    qint64 failures = 0;
    qint64 keys = 0;
    int length = 0;
    bool typing = true;
    int fewest = kFinishedSearchRows;
    for (auto _ : state) {
        // The length goes 1, 2, 3, 4, 3, 2, 1, 0 and starts over. The direction turns in the same
        // pass that reaches an end, so each pass sends exactly one key. A round takes 8 keys, and
        // 200 passes make 25 rounds.
        if (typing && length == typed.size()) {
            typing = false;
        } else if (!typing && length == 0) {
            typing = true;
        }
        // Read before the key is sent, so a paint made while the key is being delivered is not
        // missed.
        const int before = paints.paints();
        QElapsedTimer timer;
        timer.start();
        if (typing) {
            QTest::keyClick(lista->windowHandle(), typed.at(length).toLatin1());
            ++length;
        } else {
            QTest::keyClick(lista->windowHandle(), Qt::Key_Backspace);
            --length;
        }
        const qint64 paintedAt = finishedSearchSettle(paints, before, timer);
        // The length has already been moved, so typed.left(length) is the text expected after this
        // key: "c-0" after the third letter, and again after the first backspace.
        if (paintedAt < 0 || lista->busca()->text() != typed.left(length)) {
            ++failures;
            break;
        }
        ++keys;
        // Reported as a counter, it shows whether the search really narrowed the list or 600 rows
        // were painted again each time.
        fewest = std::min(fewest, lista->model()->rowCount());
        const double ms = static_cast<double>(paintedAt) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    // The list goes first, while the controller and the filter it was built with still exist. The
    // error, if there is one, is reported after this, so both outcomes take the same way out.
    lista.reset();
    QApplication::processEvents();
    if (failures > 0) {
        state.SkipWithError("a keystroke did not reach the search or was not painted");
        return;
    }
    // kAvgIterations divides the sum by the number of passes: 400 ms over 200 keys is reported as
    // 2. The bound of 16 stands beside it as a counter of its own.
    state.counters["keystroke_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["keystroke_ms_max"] = 16;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["history_rows"] = kFinishedSearchRows;
    state.counters["fewest_rows_shown"] = fewest;
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_FinishedSearchKeystrokeToPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

// The catalogue: a 2,000-product answer read from its bytes into products and the grid model
// (bound: twice a bare QJsonDocument parse of the same bytes in the same run),
// and the grid scrolled one viewport at a time with every picture cached
// (bound 16 ms the longest frame, the first after show() a warm-up; the 95th
// percentile beside it).
// The picture normaliser: a 4000×3000 JPEG (bound: 1.2 times a bare decode,
// bicubic scale to 1600 and quality-82 encode on a worker, and 1 s), the
// user-interface thread never held above 16 ms meanwhile.
#include "bench_photo.h"
#include "support/bench_widget_waits.h"

#include "core/async/spawn.h"
#include "domain/entities/recuperado_venda.h"
#include "infrastructure/sales/recovered_products_decoder.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_catalogo_tab.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_imagem_picker.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int kProducts = 2000;

QByteArray catalogueAnswer() {
    static const QByteArray bytes = [] {
        QJsonArray rows;
        for (int i = 1; i <= kProducts; ++i) {
            const bool revenda = i % 3 == 0;
            rows.append(QJsonObject{
                {"id", i},
                {"codigo", QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))},
                {"nome", QStringLiteral("Produto recuperado %1").arg(i)},
                {"descricao", QStringLiteral("Peça em bom estado, lote %1, retirada da sucata").arg(i % 97)},
                {"material_origem_id", revenda ? QJsonValue() : QJsonValue(i % 40 + 1)},
                {"material_origem_nome", revenda ? QJsonValue() : QJsonValue(QStringLiteral("Cobre"))},
                {"unidade_medida", i % 2 ? "UN" : "KG"},
                {"preco_sugerido", 7.5 + i % 50},
                {"preco_compra", revenda ? QJsonValue(3.25) : QJsonValue()},
                {"peso_padrao", 1.5},
                {"tipo_estoque", revenda ? "REVENDA" : "RECICLAVEL"},
                {"estoque_proprio", revenda ? 12.6 : 0},
                {"exigir_cliente", false},
                {"ativo", i % 11 != 0},
                {"imagem_url", QStringLiteral("/api/produtos-recuperados/imagens/content/%1").arg(i)},
            });
        }
        // The list as the service sends it.
        return QJsonDocument(rows).toJson(QJsonDocument::Compact);
    }();
    return bytes;
}

void BM_BareCatalogueParse(benchmark::State &state) {
    const QByteArray bytes = catalogueAnswer();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_BareCatalogueParse)->Unit(benchmark::kMillisecond);

void BM_CatalogueIntoRowsAndGridModel(benchmark::State &state) {
    const QByteArray bytes = catalogueAnswer();
    const qv::RecoveredProductPictureCredentials credentials{QStringLiteral("1005"), QStringLiteral("MACHINE-1")};
    qv::CatalogoGridModel model(nullptr);
    for (auto _ : state) {
        // As the data source reads the answer's bytes into products with their
        // picture addresses, and the tab makes their cards.
        std::optional<QList<qv::ProdutoRecuperado>> products = qv::decodeRecoveredProducts(bytes, credentials);
        if (!products) {
            state.SkipWithError("the answer was refused");
            break;
        }
        model.setCards(qv::catalogoCardsRecuperados(*products));
    }
    if (model.rowCount() != kProducts) {
        state.SkipWithError("not every product reached the model");
    }
    state.SetLabel("within 2x BM_BareCatalogueParse");
}
BENCHMARK(BM_CatalogueIntoRowsAndGridModel)->Unit(benchmark::kMillisecond);

void BM_ScrolledGridViewportWithCachedPictures(benchmark::State &state) {
    const QJsonArray rows = QJsonDocument::fromJson(catalogueAnswer()).array();
    // A fetch that is never asked: every address is already in the store.
    qv::CatalogoPictureStore pictures({}, {}, 192);
    QList<qv::CatalogoCard> cards;
    QImage picture(192, 192, QImage::Format_RGB32);
    for (int i = 0; i < rows.size(); ++i) {
        qv::CatalogoCard card = qv::catalogoCardRecuperado(qv::ProdutoRecuperado::fromJson(rows.at(i).toObject()));
        picture.fill(QColor::fromHsv(i % 360, 120, 200));
        pictures.put(card.imagemUrl, picture);
        cards.append(std::move(card));
    }
    qv::CatalogoGridModel model(&pictures);
    model.setCards(std::move(cards));
    qv::CatalogoGridView view;
    view.setModel(&model);
    view.setItemDelegate(new qv::CatalogoCardDelegate(&view));
    view.resize(1280, 800);
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
    QScrollBar *bar = view.verticalScrollBar();
    qv::bench::BenchFrameTimes frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int next = bar->value() + view.viewport()->height() >= bar->maximum() ? 0
                                                                                     : bar->value() + view.viewport()->height();
        bar->setValue(next);
        view.viewport()->repaint();
        frames.add(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    if (pictures.requestsStarted() != 0) {
        state.SkipWithError("a cached picture was fetched again");
    }
    state.counters["viewport_ms"] = frames.worstMs();
    state.counters["viewport_ms_max"] = 16;
    state.counters["viewport_ms_p95"] = frames.p95Ms();
    state.counters["viewport_warm_up_ms"] = frames.warmUpMs();
}
BENCHMARK(BM_ScrolledGridViewportWithCachedPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

const QByteArray &photo() {
    static const QByteArray bytes = qv::bench::detailedJpeg(4000, 3000, 90);
    return bytes;
}

// Runs the task from the user-interface thread's event loop, as the picker
// does, with a timer ticking every millisecond there meanwhile. Answers the
// longest gap between ticks and the time to the task's end, in milliseconds.
struct EventLoopRun {
    double longestStallMs = 0;
    double elapsedMs = 0;
};
EventLoopRun runFromTheEventLoop(const std::function<QCoro::Task<>()> &work) {
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 gap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gap = std::max(gap, now - lastTick);
        lastTick = now;
    });
    ticker.start();
    qv::spawn([](const std::function<QCoro::Task<>()> *running, bool *finished) -> QCoro::Task<> {
        auto task = (*running)();
        co_await std::move(task);
        *finished = true;
    }(&work, &done));
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ticker.stop();
    gap = std::max(gap, clock.nsecsElapsed() - lastTick);
    return {.longestStallMs = static_cast<double>(gap) / 1e6,
            .elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6};
}

// The reference: decode, bicubic scale and encode, nothing else, on this
// thread (the product pays its hand-off to a worker on top).
void BM_BareDecodeScaleEncode(benchmark::State &state) {
    photo();  // made before the clock runs
    for (auto _ : state) {
        QImage decoded = QImage::fromData(photo(), "JPEG");
        const QImage scaled = qv::scaleImageBicubic(decoded, qv::boundedImageSize(decoded.size(), 1600));
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        scaled.save(&buffer, "JPEG", 82);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BareDecodeScaleEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PictureNormaliser4000x3000(benchmark::State &state) {
    double longestStall = 0;
    double longestRun = 0;
    bool refused = false;
    photo();
    for (auto _ : state) {
        const EventLoopRun run = runFromTheEventLoop([&refused]() -> QCoro::Task<> {
            try {
                auto building = qv::montarSelecaoLocalRecuperado(photo(), QStringLiteral("foto.jpg"));
                const qv::RecuperadoImagemSelecao selection = co_await std::move(building);
                benchmark::DoNotOptimize(selection);
            } catch (...) {
                refused = true;
            }
        });
        longestStall = std::max(longestStall, run.longestStallMs);
        longestRun = std::max(longestRun, run.elapsedMs);
    }
    if (refused) {
        state.SkipWithError("the photo was refused");
    }
    state.counters["ui_longest_stall_ms"] = longestStall;
    state.counters["ui_longest_stall_ms_max"] = 16;
    state.counters["normalise_ms"] = longestRun;
    state.counters["normalise_ms_max"] = 1000;
    state.SetLabel("within 1.2x BM_BareDecodeScaleEncode");
}
BENCHMARK(BM_PictureNormaliser4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

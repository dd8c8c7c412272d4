// The operation window open on a purchase of 200 lines and the theme screen
// beside it, offscreen: the time from a preset chip clicked on the theme
// screen to the operation window painted in the preset's colours (the theme
// controller publishing and storing the record, the application's palette and
// style sheet replaced, and the window repainted). The target is under 100 ms.
#include "async_helpers.h"
#include "bench_purchase_window.h"

#include "core_ui/theme/theme_controller.h"
#include "presentation/features/settings/theme/view/theme_customization_settings_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PresetChosenUntilTheWindowIsRepainted(benchmark::State &state) {
    qv::bench::PurchaseWindow purchase;
    qv::ThemeController &controller = qv::themeControllerProvider();
    // As the application does: every published record becomes the applied theme.
    QObject::connect(&controller, &qv::NotifierBase::changed, purchase.window.get(),
                     [&controller] { qv::applyThemeSettings(controller.state()); });
    qv::applyThemeSettings(controller.state());

    auto screen = std::make_unique<qv::ThemeCustomizationSettingsScreen>();
    screen->resize(900, 1000);
    screen->show();
    (void)QTest::qWaitForWindowExposed(screen.get());
    qv::test::pumpEvents(std::chrono::milliseconds(100));

    const qv::AppThemePreset presets[] = {qv::AppThemePreset::verde, qv::AppThemePreset::roxo};
    int turn = 0;
    bool repaintedInNewColours = true;
    double worstMs = 0;
    for (auto _ : state) {
        const qv::AppThemePreset preset = presets[turn++ % 2];
        QElapsedTimer timer;
        timer.start();
        screen->presetChip(preset)->click();
        purchase.window->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        worstMs = std::max(worstMs, ms);
        const QColor expected = qv::AppTheme::resolve(controller.state(), qv::brightnessFor(controller.state().themeMode))
                                    .colors.primary;
        repaintedInNewColours = repaintedInNewColours && controller.state().preset == preset &&
                                purchase.table->palette().color(QPalette::Highlight) == expected;
    }
    if (!repaintedInNewColours) {
        state.SkipWithError("the window did not take the chosen preset's colours");
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["lines"] = qv::bench::kLines;
}
BENCHMARK(BM_PresetChosenUntilTheWindowIsRepainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

namespace qv::test {

// The support library's fixtures restart the application state between test
// cases; the benchmark builds its window over a fresh state instead.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

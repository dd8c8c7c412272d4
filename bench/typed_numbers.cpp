// The readers of typed numbers run on every keystroke of every amount field:
// 100,000 typed texts of each kind (money, a quantity, a rate), in the shapes
// people and keypads type them, read and refused through the number module.
// A pass over the 100,000 must take under 50 ms on average (the "pass_ms"
// bound).
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kTexts = 100000;

// Typed amounts of every shape: grouped, plain, with a point from a keypad,
// too many decimals, an exponent, a sign, blanks and letters.
QStringList typedTexts() {
    QStringList texts;
    texts.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        const int whole = (i * 7919) % 1000000;
        const int cents = i % 100;
        switch (i % 10) {
        case 0: texts.append(QString::number(whole)); break;
        case 1: texts.append(QStringLiteral("%1,%2").arg(whole).arg(cents, 2, 10, QLatin1Char('0'))); break;
        case 2: texts.append(QStringLiteral("%L1").arg(whole).replace(u',', u'.') + QStringLiteral(",50")); break;
        case 3: texts.append(QStringLiteral("%1.%2").arg(whole % 1000).arg(cents % 10)); break;
        case 4: texts.append(QStringLiteral("%1.%2").arg(whole % 1000 + 1).arg(whole % 1000, 3, 10, QLatin1Char('0'))); break;
        case 5: texts.append(QStringLiteral("0,00%1").arg(cents % 10)); break;
        case 6: texts.append(QStringLiteral("%1e3").arg(cents)); break;
        case 7: texts.append(QStringLiteral("-%1").arg(cents)); break;
        case 8: texts.append(QStringLiteral(" %1 ").arg(whole)); break;
        default: texts.append(QStringLiteral("abc")); break;
        }
    }
    return texts;
}

template <typename Read>
void readAll(benchmark::State &state, Read read) {
    const QStringList texts = typedTexts();
    qint64 taken = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        taken = 0;
        for (const QString &text : texts) {
            const qv::TypedNumber number = read(text);
            taken += number.ok() ? 1 : 0;
            benchmark::DoNotOptimize(number);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["texts"] = kTexts;
    state.counters["taken"] = static_cast<double>(taken);
    state.counters["pass_ms"] = ms / static_cast<double>(state.iterations());
    state.counters["pass_ms_max"] = 50;
}

void BM_ReadMoneyAmounts(benchmark::State &state) {
    readAll(state, [](const QString &text) { return qv::readMoneyAmount(text); });
}
BENCHMARK(BM_ReadMoneyAmounts)->Unit(benchmark::kMillisecond);

void BM_ReadQuantities(benchmark::State &state) {
    readAll(state, [](const QString &text) { return qv::readQuantity(text, 3); });
}
BENCHMARK(BM_ReadQuantities)->Unit(benchmark::kMillisecond);

void BM_ReadRates(benchmark::State &state) {
    readAll(state, [](const QString &text) { return qv::readRate(text); });
}
BENCHMARK(BM_ReadRates)->Unit(benchmark::kMillisecond);

// The written form of each amount read, as a list shows it.
void BM_WriteMoney(benchmark::State &state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (qint64 cents = -kTexts / 2; cents < kTexts / 2; ++cents) {
            QString text = qv::moneyText(cents * 7919);
            benchmark::DoNotOptimize(text);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["pass_ms"] = ms / static_cast<double>(state.iterations());
    state.counters["pass_ms_max"] = 50;
}
BENCHMARK(BM_WriteMoney)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

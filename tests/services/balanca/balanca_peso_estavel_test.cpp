#include "core/clock/clock.h"
#include "services/balanca/balanca_peso_estavel.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

class BalancaTrackerTest : public ::testing::Test {
protected:
    // Readings every 100 ms for the given time.
    void alimentar(std::chrono::milliseconds duracao, std::optional<bool> estavel, double peso) {
        for (auto t = 0ms; t < duracao; t += 100ms) {
            tracker.registrarLeitura(estavel, peso);
            clock.advance(100ms);
        }
    }

    FakeClock clock;
    ScopedClock scoped{&clock};
    BalancaPesoEstavelTracker tracker;
};

}  // namespace

TEST_F(BalancaTrackerTest, StableStatusMustHoldOnOneWeightForTwoSeconds) {
    tracker.registrarLeitura(true, 500.00);
    clock.advance(700ms);
    tracker.registrarLeitura(true, 500.01);
    clock.advance(700ms);
    tracker.registrarLeitura(true, 500.015);
    clock.advance(599ms);
    EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
    clock.advance(1ms);
    // The drift stayed within 0.02 kg of the anchor.
    EXPECT_TRUE(tracker.pesoEstavelParaExibicao());
    EXPECT_DOUBLE_EQ(*tracker.pesoEstavelKg(), 500.015);

    // A bigger step anchors again and restarts the 2 s.
    tracker.registrarLeitura(true, 500.04);
    EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
    EXPECT_FALSE(tracker.pesoEstavelKg().has_value());
    clock.advance(2000ms);
    EXPECT_TRUE(tracker.pesoEstavelParaExibicao());
}

TEST_F(BalancaTrackerTest, MotionBlocksBothRulesForTwoSeconds) {
    alimentar(2500ms, true, 80.0);
    ASSERT_TRUE(tracker.pesoEstavelParaExibicao());

    tracker.registrarLeitura(false, 80.0);
    EXPECT_TRUE(tracker.protocoloInstavelRecente());
    EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
    alimentar(1900ms, true, 80.0);
    EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
    alimentar(200ms, true, 80.0);
    EXPECT_FALSE(tracker.protocoloInstavelRecente());
    // The anchor was dropped by the motion: held again for 2 s from the first
    // stable frame after it.
    alimentar(1800ms, true, 80.0);
    EXPECT_TRUE(tracker.pesoEstavelParaExibicao());
}

TEST_F(BalancaTrackerTest, WindowRuleForScalesWithoutStatus) {
    // Two readings are never enough, however equal.
    tracker.registrarLeitura(std::nullopt, 42.0);
    clock.advance(2000ms);
    tracker.registrarLeitura(std::nullopt, 42.0);
    EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
    tracker.registrarLeitura(std::nullopt, 42.0);
    EXPECT_TRUE(tracker.pesoEstavelParaExibicao());

    // Readings that have not yet covered 2 s are not trusted.
    tracker.reiniciar();
    alimentar(1500ms, std::nullopt, 42.0);
    EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
    alimentar(600ms, std::nullopt, 42.0);
    EXPECT_TRUE(tracker.pesoEstavelParaExibicao());

    // A spread of 0.015 kg passes; 0.025 kg does not.
    for (const auto &[passo, estavel] : {std::pair{0.015, true}, std::pair{0.025, false}}) {
        SCOPED_TRACE(passo);
        tracker.reiniciar();
        alimentar(2100ms, std::nullopt, 42.0);
        tracker.registrarLeitura(std::nullopt, 42.0 + passo);
        EXPECT_EQ(tracker.pesoEstavelParaExibicao(), estavel);
    }
}

TEST_F(BalancaTrackerTest, FramesWithoutStatusKeepTheAnchor) {
    tracker.registrarLeitura(true, 10.0);
    clock.advance(1000ms);
    tracker.registrarLeitura(std::nullopt, 10.5);
    clock.advance(1000ms);
    // Stable by the held anchor, even though the window spread is 0.5 kg.
    EXPECT_TRUE(tracker.pesoEstavelParaExibicao());
    EXPECT_DOUBLE_EQ(*tracker.pesoEstavelKg(), 10.5);
}

TEST_F(BalancaTrackerTest, EmptyOrNegativePlatformForgetsEverything) {
    for (const double vazio : {0.0, -5.0}) {
        SCOPED_TRACE(vazio);
        tracker.reiniciar();
        alimentar(2500ms, true, 300.0);
        ASSERT_TRUE(tracker.pesoEstavelParaExibicao());
        tracker.registrarLeitura(true, vazio);
        EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
        EXPECT_FALSE(tracker.ultimoPeso().has_value());
        EXPECT_TRUE(tracker.leituras().isEmpty());
        // The next positive weight starts from nothing.
        tracker.registrarLeitura(true, 300.0);
        clock.advance(1900ms);
        EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
    }
}

TEST_F(BalancaTrackerTest, CaptureRestartKeepsAHeldAnchorAndPrunesOldReadings) {
    alimentar(5000ms, true, 150.0);
    // Only the readings of the last 4 s are kept.
    EXPECT_LE(tracker.leituras().size(), 41);
    EXPECT_GE(clock.nowMs() - tracker.leituras().first().instanteMs, 3900);

    tracker.reiniciarCapturaMaterial();
    EXPECT_TRUE(tracker.leituras().isEmpty());
    EXPECT_EQ(tracker.inicioCapturaMs(), clock.nowMs());
    EXPECT_DOUBLE_EQ(*tracker.ultimoPeso(), 150.0);
    tracker.registrarLeitura(true, 150.0);
    EXPECT_TRUE(tracker.pesoEstavelParaExibicao());

    tracker.reiniciar();
    EXPECT_FALSE(tracker.inicioCapturaMs().has_value());
    EXPECT_FALSE(tracker.pesoEstavelParaExibicao());
}

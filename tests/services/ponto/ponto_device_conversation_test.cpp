#include "async_helpers.h"

#include "services/ponto/ponto_device_conversation.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qv::test;

namespace {

using Vez = PontoDeviceConversation::Vez;

QCoro::Task<> pontoConversaTomarVez(QString host, std::optional<Vez> &slot) {
    auto waiting = PontoDeviceConversation::aguardarVez(host);
    slot.emplace(co_await waiting);
}

}  // namespace

TEST(PontoDeviceConversationTest, CallersOfOneHostTakeTurnsInArrivalOrder) {
    const QString host = QStringLiteral("10.1.1.7");
    std::optional<Vez> first;
    std::optional<Vez> second;
    std::optional<Vez> third;
    auto a = pontoConversaTomarVez(host, first);
    // A free host is taken at once.
    ASSERT_TRUE(first.has_value());
    auto b = pontoConversaTomarVez(QStringLiteral(" 10.1.1.7 "), second);
    auto c = pontoConversaTomarVez(host, third);
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(second.has_value());
    EXPECT_FALSE(third.has_value());
    EXPECT_TRUE(PontoDeviceConversation::ocupado(host));
    EXPECT_EQ(PontoDeviceConversation::aguardando(host), 2);

    // A moved turn is still the one turn.
    Vez moved = std::move(*first);
    first.reset();
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(second.has_value());

    moved.liberar();
    moved.liberar();
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(third.has_value());
    EXPECT_TRUE(PontoDeviceConversation::ocupado(host));

    second.reset();
    ASSERT_TRUE(waitUntil([&] { return third.has_value(); }));
    EXPECT_EQ(PontoDeviceConversation::aguardando(host), 0);
    third.reset();
    EXPECT_FALSE(PontoDeviceConversation::ocupado(host));

    // Free again: the next caller needs no trip through the event loop.
    std::optional<Vez> later;
    auto d = pontoConversaTomarVez(host, later);
    EXPECT_TRUE(later.has_value());
}

TEST(PontoDeviceConversationTest, HostsAreIndependentAndCaseBlind) {
    std::optional<Vez> evo;
    std::optional<Vez> evoUpper;
    std::optional<Vez> other;
    auto a = pontoConversaTomarVez(QStringLiteral("evo.patio"), evo);
    auto b = pontoConversaTomarVez(QStringLiteral("EVO.PATIO"), evoUpper);
    auto c = pontoConversaTomarVez(QStringLiteral("evo.balanca"), other);
    EXPECT_TRUE(evo.has_value());
    EXPECT_TRUE(other.has_value());
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(evoUpper.has_value());
    evo.reset();
    ASSERT_TRUE(waitUntil([&] { return evoUpper.has_value(); }));
    EXPECT_EQ(evoUpper->host(), QStringLiteral("evo.patio"));
}

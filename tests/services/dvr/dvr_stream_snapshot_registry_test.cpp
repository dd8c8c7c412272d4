#include "async_helpers.h"

#include "services/dvr/dvr_stream_snapshot_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

DvrStreamSnapshotRegistry::Grabber frameOf(QByteArray bytes) {
    return [bytes]() -> QCoro::Task<std::optional<QByteArray>> { co_return bytes; };
}

class DvrStreamSnapshotRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { DvrStreamSnapshotRegistry::limparParaTestes(); }
    void TearDown() override { DvrStreamSnapshotRegistry::limparParaTestes(); }
};

}  // namespace

TEST_F(DvrStreamSnapshotRegistryTest, ChannelsBelowOneAreNeverRegisteredNorCaptured) {
    EXPECT_EQ(DvrStreamSnapshotRegistry::registrar(0, frameOf("x")), 0u);
    EXPECT_FALSE(DvrStreamSnapshotRegistry::canalDisponivel(0));
    EXPECT_EQ(runTask(DvrStreamSnapshotRegistry::capturarCanal(0)), std::nullopt);
    EXPECT_EQ(runTask(DvrStreamSnapshotRegistry::capturarCanal(3)), std::nullopt);
}

TEST_F(DvrStreamSnapshotRegistryTest, ReleasingOneViewKeepsTheSecondViewOfTheSameChannel) {
    const quint64 first = DvrStreamSnapshotRegistry::registrar(2, frameOf("primeira"));
    const quint64 second = DvrStreamSnapshotRegistry::registrar(2, frameOf("segunda"));
    EXPECT_NE(first, second);
    EXPECT_EQ(runTask(DvrStreamSnapshotRegistry::capturarCanal(2)), QByteArray("segunda"));

    DvrStreamSnapshotRegistry::remover(2, first);  // the replaced view goes away
    ASSERT_TRUE(DvrStreamSnapshotRegistry::canalDisponivel(2));
    EXPECT_EQ(runTask(DvrStreamSnapshotRegistry::capturarCanal(2)), QByteArray("segunda"));

    DvrStreamSnapshotRegistry::remover(2, second);
    EXPECT_FALSE(DvrStreamSnapshotRegistry::canalDisponivel(2));
}

TEST_F(DvrStreamSnapshotRegistryTest, AFailingOrEmptyGrabberGivesNone) {
    DvrStreamSnapshotRegistry::registrar(
        1, []() -> QCoro::Task<std::optional<QByteArray>> { throw std::runtime_error("player gone"); });
    DvrStreamSnapshotRegistry::registrar(4, frameOf(QByteArray()));
    EXPECT_EQ(runTask(DvrStreamSnapshotRegistry::capturarCanal(1)), std::nullopt);
    EXPECT_EQ(runTask(DvrStreamSnapshotRegistry::capturarCanal(4)), std::nullopt);
    DvrStreamSnapshotRegistry::remover(1);
    EXPECT_FALSE(DvrStreamSnapshotRegistry::canalDisponivel(1));
}

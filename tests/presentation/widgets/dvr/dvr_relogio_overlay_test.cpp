#include "presentation/widgets/dvr/dvr_relogio_overlay.h"

#include "core/clock/clock.h"
#include "support/async_helpers.h"
#include "support/dvr_http_stand_in.h"
#include "support/loopback_address.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

const QString kRelogio = QStringLiteral("/cgi-bin/global.cgi?action=getCurrentTime");

TEST(DvrRelogioOverlayTest, ShowsNothingUntilTheDvrAnswersThenAdvancesAndOutlivesFailedReadings) {
    FakeClock clock;
    ScopedClock installed(&clock);
    test::DvrHttpStandIn dvr;
    // On the DVR's HTTP port, at an address of this program's own block.
    ASSERT_TRUE(dvr.listen(QHostAddress(test::ownLoopbackIp(50)))) << dvr.errorString().toStdString();

    DvrConfig config;
    config.id = QStringLiteral("dvr-1");
    config.ip = test::ownLoopbackIp(50);
    QWidget pai;
    pai.resize(400, 225);
    auto *relogio = new DvrRelogioOverlay(config, QStringLiteral("relogio-senha"), &pai);
    pai.show();

    // The DVR does not know the request yet: nothing is shown.
    ASSERT_TRUE(test::waitUntil([&] { return dvr.requests().size() >= 2; }, 5s));
    test::pumpEvents(50ms);
    EXPECT_FALSE(relogio->horaDvrAtual());
    EXPECT_FALSE(relogio->isVisible());

    test::DvrHttpStandIn::Answer hora;
    hora.contentType = QByteArrayLiteral("text/plain");
    hora.body = QByteArrayLiteral("result=2026-03-04 10:20:30\r\n");
    dvr.answer(kRelogio, hora);
    clock.advance(DvrRelogioOverlay::kIntervaloSincronizacao);
    ASSERT_TRUE(test::waitUntil([&] { return relogio->horaDvrAtual().has_value(); }, 5s));
    EXPECT_EQ(relogio->text(), QStringLiteral("04/03/2026 10:20:30"));
    EXPECT_TRUE(relogio->isVisible());
    // QRect::right() is x + width - 1, hence the extra 1: in a parent 400 wide, a margin of 8 puts
    // it at 391.
    EXPECT_EQ(relogio->geometry().right(), pai.width() - 8 - 1);
    EXPECT_EQ(relogio->y(), 8);

    clock.advance(1s);
    EXPECT_EQ(relogio->text(), QStringLiteral("04/03/2026 10:20:31"));

    // The DVR stops answering: the clock goes on from the last reading.
    test::DvrHttpStandIn::Answer falha;
    falha.status = 500;
    dvr.answer(kRelogio, falha);
    // Taken before the advance, so that the wait below counts only requests made after the DVR
    // began to fail.
    const auto pedidos = dvr.requests().size();
    clock.advance(DvrRelogioOverlay::kIntervaloSincronizacao);
    ASSERT_TRUE(test::waitUntil([&] { return dvr.requests().size() >= pedidos + 2; }, 5s));
    test::pumpEvents(50ms);
    clock.advance(1s);
    // From 10:20:31, the 90 s of the synchronisation interval and 1 s more give 10:22:02: the
    // failed reading neither stopped nor reset the clock.
    EXPECT_EQ(relogio->text(), QStringLiteral("04/03/2026 10:22:02"));
}

}  // namespace
}  // namespace qv

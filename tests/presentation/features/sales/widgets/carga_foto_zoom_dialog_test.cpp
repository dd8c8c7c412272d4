// The full view of a load photo: its size over the window, the picture whole
// and zoomable, and its close button.
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/sales/widgets/carga_foto_zoom_dialog.h"
#include "presentation/widgets/area_imagem_zoomavel.h"

#include <QBuffer>
#include <QImage>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

TEST(CargaFotoZoomDialogTest, ShowsThePictureWholeZoomsAndCloses) {
    QWidget host;
    host.resize(1000, 800);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Twice as wide as high, so the ratio of 2 checked further down shows that the picture keeps
    // its proportions.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    bool done = false;
    // The inputs are parameters because those live in the coroutine's own frame, while captures
    // would die with the temporary lambda. done still refers to the local above, so the test waits
    // for it before returning.
    auto flow = [](QWidget *host, QByteArray bytes, bool &done) -> QCoro::Task<> {
        auto showing = showCargaFotoZoomDialog(host, std::move(bytes));
        co_await std::move(showing);
        done = true;
    }(&host, bytes, done);

    QuarvDialogRoute *route = waitForRoute(CargaFotoZoomTexts::kDica);
    ASSERT_TRUE(route);
    QWidget *content = route->content();
    // The size may settle only after the route is shown, hence the wait. 920 by 720 leaves 80
    // pixels of the 1000 by 800 window in each direction.
    ASSERT_TRUE(waitUntil([&] { return content->width() == 920 && content->height() == 720; }))
        << content->width() << "x" << content->height();
    auto *area = content->findChild<AreaImagemZoomavel *>();
    ASSERT_TRUE(area);
    // The drawn rectangle is read only once the area holds an image.
    ASSERT_TRUE(waitUntil([&] { return area->temImagem(); }));
    const QRectF drawn = area->retanguloImagem();
    EXPECT_LE(drawn.width(), area->width() + 0.5) << "contained, never cropped";
    EXPECT_NEAR(drawn.width() / drawn.height(), 2.0, 0.02);

    // One event worth 40 wheel notches of 120 units overshoots the limit, so the scale has to be
    // clamped at its maximum.
    QWheelEvent wheel(QPointF(area->width() / 2.0, area->height() / 2.0), area->mapToGlobal(area->rect().center()),
                      QPoint(), QPoint(0, 120 * 40), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    EXPECT_DOUBLE_EQ(area->escala(), AreaImagemZoomavel::kEscalaMaxima) << "stops at five times";

    auto *fechar = content->findChild<QToolButton *>(u"cargaFotoZoomFechar"_s);
    ASSERT_TRUE(fechar);
    EXPECT_EQ(fechar->toolTip(), u"Fechar"_s);
    click(fechar);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

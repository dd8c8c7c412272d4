/*
 * Exercises the zoomable picture widget in a 400x300 window with wheel, mouse and key input. The
 * fixture shows the window and checks the size before a test starts, so expected rectangles and
 * offsets can be written as plain numbers. Tests feed a slide through setSlide, act on the area
 * and read back its scale, offset and picture rectangle. The parent counts the presses the area
 * does not take, which tells panning apart from drags meant for the page around it.
 */
#include "widget_helpers.h"

#include "presentation/widgets/area_imagem_zoomavel.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Encoding in memory keeps the tests free of picture files. The buffer writes straight into bytes,
// which is declared first and so outlives it.
QByteArray zoomJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Notes the mouse presses that reach it (those its child leaves to it).
class PressRecorder : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override {
        // Qt hands a press to the parent widget only when the child ignored it, so this count
        // stays still while the area itself pans.
        ++presses;
        event->accept();
    }
};

void zoomWheel(QWidget *target, QPointF at, int delta) {
    // Only the angle delta is set; 120 is one notch of an ordinary wheel, and a positive value
    // zooms in. sendEvent delivers before it returns, so the new scale can be read at once.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

class ZoomArea : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 300);
        auto *layout = new QVBoxLayout(&parent);
        // Without margins the layout gives the area the whole 400x300, which the numbers in the
        // tests rest on.
        layout->setContentsMargins(0, 0, 0, 0);
        // Owned by parent, whose destructor deletes it; the fixture must not.
        area = new AreaImagemZoomavel(&parent);
        layout->addWidget(area);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        ASSERT_EQ(area->size(), QSize(400, 300));
    }
    void showPicture() {
        // 1600x1200 has the area's 4:3 shape, so at scale 1 it fills the area with no bars and its
        // offset is zero.
        area->setSlide(SlideCarregado::carregado(zoomJpeg(1600, 1200), std::nullopt));
        ASSERT_TRUE(area->temImagem());
    }
    PressRecorder parent;
    AreaImagemZoomavel *area = nullptr;
};

TEST_F(ZoomArea, ShowsEachLoadState) {
    auto *ring = area->findChild<QWidget *>(QStringLiteral("areaImagemCarregando"));
    auto *error = area->findChild<QLabel *>(QStringLiteral("areaImagemErro"));
    ASSERT_TRUE(ring && error);
    struct Case {
        const char *name;
        SlideCarregado slide;
        bool loading;
        QString error;
        bool picture;
    };
    // One area goes through the rows in order, so a row also checks that the state before it is
    // gone: "picture" has to hide the text that "error" left, and "neither" the decoding failure.
    // A default slide counts as still loading.
    const QList<Case> cases = {
        {"loading", SlideCarregado{}, true, {}, false},
        {"error", SlideCarregado::carregado(std::nullopt, QStringLiteral("Arquivo nao encontrado.")), false,
         QStringLiteral("Arquivo nao encontrado."), false},
        {"picture", SlideCarregado::carregado(zoomJpeg(40, 30), std::nullopt), false, {}, true},
        {"bytes that are no picture", SlideCarregado::carregado(QByteArray("not a jpeg"), std::nullopt), false,
         QStringLiteral("Falha ao carregar imagem."), false},
        {"neither", SlideCarregado::carregado(std::nullopt, std::nullopt), false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        area->setSlide(c.slide);
        // isVisible is true only when the ancestors are shown too, which is why the fixture shows
        // the window first.
        EXPECT_EQ(ring->isVisible(), c.loading);
        EXPECT_EQ(error->isVisible(), !c.error.isEmpty());
        EXPECT_EQ(area->textoErro(), c.error);
        EXPECT_EQ(area->temImagem(), c.picture);
    }
}

TEST_F(ZoomArea, LargePictureIsDecodedAtMostAtTheAreaSizeAndFittedCentred) {
    showPicture();
    // The limit is in device pixels: at a ratio of 2 the 400x300 area allows 800x600, still half
    // of the source each way.
    const QSize limit = (QSizeF(area->size()) * area->devicePixelRatioF()).toSize();
    EXPECT_LE(area->tamanhoDecodificado().width(), limit.width());
    EXPECT_LE(area->tamanhoDecodificado().height(), limit.height());
    // 4:3 in a 4:3 area fills it; a wide picture is letterboxed.
    EXPECT_EQ(area->retanguloImagem().toRect(), QRect(0, 0, 400, 300));
    area->setSlide(SlideCarregado::carregado(zoomJpeg(800, 200), std::nullopt));
    // 800x200 scaled to a width of 400 is 100 high, and (300 - 100) / 2 puts its top at 100.
    EXPECT_EQ(area->retanguloImagem().toRect(), QRect(0, 100, 400, 100));
}

TEST_F(ZoomArea, WheelZoomsAroundTheCursorWithinTheScaleBounds) {
    showPicture();
    const QPointF at(100, 75);
    // The picture point under the cursor, as a fraction of the picture.
    auto fractionAt = [this](QPointF p) {
        // The fraction does not depend on the scale. The cursor at (100, 75) lies a quarter of the
        // way in both directions, and must still do so after the zoom.
        const QRectF r = area->retanguloImagem();
        return QPointF((p.x() - r.left()) / r.width(), (p.y() - r.top()) / r.height());
    };
    const QPointF before = fractionAt(at);
    zoomWheel(area, at, 120);
    EXPECT_NEAR(area->escala(), 1.2, 1e-9);
    EXPECT_NEAR(fractionAt(at).x(), before.x(), 1e-6);
    EXPECT_NEAR(fractionAt(at).y(), before.y(), 1e-6);

    // Unbounded, thirty more steps of 1.2 would multiply the scale by about 237, so the loop ends
    // on the upper bound.
    for (int i = 0; i < 30; ++i) {
        zoomWheel(area, at, 120);
    }
    EXPECT_DOUBLE_EQ(area->escala(), AreaImagemZoomavel::kEscalaMaxima);
    for (int i = 0; i < 60; ++i) {
        zoomWheel(area, at, -120);
    }
    EXPECT_DOUBLE_EQ(area->escala(), AreaImagemZoomavel::kEscalaMinima);
    // Below the fitted size it stays centred where the margin cannot hold
    // it (across) and within the margin where it can (down).
    EXPECT_EQ(area->retanguloImagem().center().x(), 200);
    // 150 is the picture's height at half the fitted size. With a margin of 80 the top may lie
    // between 70 and 80. Across, the same sum gives 400 - 200 - 80 = 120, above 80, so no offset
    // fits and the picture is centred.
    EXPECT_GE(area->deslocamento().y(), 300 - 150 - AreaImagemZoomavel::kMargemLimite);
    EXPECT_LE(area->deslocamento().y(), AreaImagemZoomavel::kMargemLimite);

    EXPECT_TRUE(area->aplicarTeclaZoom(Qt::Key_0));
    EXPECT_DOUBLE_EQ(area->escala(), 1.0);
    EXPECT_TRUE(area->aplicarTeclaZoom(Qt::Key_Plus));
    EXPECT_GT(area->escala(), 1.0);
    // The result tells whether the key was a zoom key; an arrow is not taken.
    EXPECT_FALSE(area->aplicarTeclaZoom(Qt::Key_Left));
}

TEST_F(ZoomArea, DragPansAZoomedPictureUpToTheMarginAndIsLeftToTheParentWhenFitted) {
    showPicture();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(parent.presses, 1) << "at the fitted size a drag belongs to the page view";

    // Doubled around the centre, the picture is 800x600 with its corner at (-200, -150), far
    // enough from the limits for the short drag below to move it by the full distance.
    area->definirEscala(2.0, QPointF(200, 150));
    const int pressesBefore = parent.presses;
    const QPointF start = area->deslocamento();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    // A move has no button that caused it; the held left button goes in the buttons mask, as in a
    // real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(230, 140), area->mapToGlobal(QPointF(230, 140)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(230, 140));
    EXPECT_EQ(parent.presses, pressesBefore);
    EXPECT_EQ(area->deslocamento() - start, QPointF(30, -10));

    // Dragged far: the picture's left edge stops 80 pixels inside the area.
    area->deslocar(QPointF(5000, 5000));
    EXPECT_EQ(area->deslocamento(), QPointF(80, 80));
    area->deslocar(QPointF(-10000, -10000));
    // The right and bottom edges stop 80 pixels inside as well: an offset of -480 puts the right
    // edge at 800 - 480 = 320, which is 400 - 80.
    EXPECT_EQ(area->deslocamento(), QPointF(400 - 800 - 80, 300 - 600 - 80));

    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_DOUBLE_EQ(area->escala(), 1.0);
    EXPECT_EQ(area->deslocamento(), QPointF());
}

}  // namespace

/*
 * Checks the payee avatar and the enlarged photo panel against a fake service, covering when a
 * photo is downloaded, what stands in for it and how hovering behaves. The fixture saves a
 * session, registers payee 42's photo and shows a host window before a test builds a widget, since
 * the widgets begin loading on their own once built. Tests then drive enter and leave events by
 * hand, move a fake clock for the closing delay, and pump the event loop so replies can arrive.
 * Results are read from the widgets' loader and from the service's request log.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/payments/widgets/usuario_pagamento_foto_preview.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QBuffer>
#include <QEnterEvent>
#include <QImage>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kFoto42 = u"/api/usuarios-pagamento/42/foto"_s;

// Encodes a real PNG so the widgets have something to decode. The size is the only thing that
// varies, and it is enough to make two photos differ byte for byte, which the late download test
// depends on.
QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class UsuarioPagamentoFotoTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A failed ASSERT in the base SetUp only returns from that function, so this wrapper is
        // what stops the setup here as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        service.on(u"GET"_s, kFoto42, FakeReply::text(pngOf(400, 300), 200, "image/png"));
        host.resize(600, 500);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The host owns the avatar, so a test may leave it undeleted. The explicit show is needed
    // because Qt does not show a child added to a parent that is already visible.
    UsuarioPagamentoAvatar *avatar(UsuarioPagamentoAvatar::Config config) {
        auto *a = new UsuarioPagamentoAvatar(std::move(config), &host);
        a->move(40, 60);
        a->show();
        return a;
    }

    // The event is sent straight to the widget, so the result does not depend on where the real
    // mouse pointer is.
    static void enter(QWidget *w) {
        QEnterEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &event);
    }
    static void leave(QWidget *w) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(w, &event);
    }

    // Counts both address forms, the payee's own photo path and a stored file path, so a zero
    // rules out a download by either route.
    int photoRequests() const {
        int n = 0;
        for (const RecordedRequest &r : service.requests()) {
            n += r.path.contains(u"foto"_s) || r.path.contains(u"arquivos"_s) ? 1 : 0;
        }
        return n;
    }

    // Members are destroyed in reverse order: the host and its avatars go first, then the
    // installation, then the clock. Keep this order, or a widget could outlive the clock it runs
    // on.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    ScopedClock installed{&clock};
    QWidget host;
};

}  // namespace

TEST_F(UsuarioPagamentoFotoTest, DownloadsOnlyWhenThereIsAPhotoAndAPayee) {
    service.on(u"GET"_s, u"/api/arquivos/ana.png"_s, FakeReply::text(pngOf(50, 50), 200, "image/png"));
    struct Case {
        const char *name;
        qint64 id;
        bool temFoto;
        std::optional<QString> fotoUrl;
        std::optional<QString> path;
    };
    const QList<Case> cases{
        {"id 0", 0, true, std::nullopt, std::nullopt},
        {"blank address, no photo", 42, false, u"   "_s, std::nullopt},
        {"the payee's photo", 42, true, std::nullopt, kFoto42},
        {"an address wins whatever temFoto says", 42, false, u" /api/arquivos/ana.png "_s, u"/api/arquivos/ana.png"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log makes the counts below belong to this case alone.
        service.clearLog();
        UsuarioPagamentoAvatar *a = avatar({.usuarioId = c.id, .nome = u"ana"_s, .temFoto = c.temFoto, .fotoUrl = c.fotoUrl});
        UsuarioPagamentoFotoPreview preview({.usuarioId = c.id, .nome = u"ana"_s, .temFoto = c.temFoto, .fotoUrl = c.fotoUrl});
        if (c.path) {
            EXPECT_TRUE(a->showsSpinner()) << "the first frame shows the spinner";
            EXPECT_TRUE(preview.showsSpinner());
            ASSERT_TRUE(waitUntil([&] { return a->loader().hasBytes() && preview.showsPhoto(); }));
            EXPECT_FALSE(a->showsSpinner());
            // Two requests are one from the avatar and one from the preview, so the views do not
            // share a download.
            EXPECT_EQ(service.count(u"GET"_s, *c.path), 2) << "one download per view";
            EXPECT_EQ(a->loader().heldPath(), c.path);
        } else {
            // There is no event to wait for when nothing should happen, so the loop runs for 50 ms
            // to give an unwanted request time to show up.
            pumpEvents(50ms);
            EXPECT_EQ(photoRequests(), 0);
            EXPECT_FALSE(a->showsSpinner());
            EXPECT_EQ(a->initial(), u"A"_s);
            EXPECT_EQ(preview.noticeText(), u"Sem foto de ana"_s);
        }
        delete a;
    }
}

TEST_F(UsuarioPagamentoFotoTest, TheInitialAndItsSize) {
    EXPECT_EQ(UsuarioPagamentoAvatar::initialOf(u"   "_s), u"?"_s);
    EXPECT_EQ(UsuarioPagamentoAvatar::initialOf(u"  joão silva"_s), u"J"_s);
    EXPECT_EQ(UsuarioPagamentoAvatar::initialOf(u"ágata"_s), u"Á"_s);
    UsuarioPagamentoAvatar *a = avatar({.nome = u"ana"_s, .radius = 22});
    // For a radius of 22 the letter is 0.85 of the radius, 22 * 0.85 = 18.7, and the widget is
    // twice the radius on each side, 44.
    EXPECT_DOUBLE_EQ(a->initialFontPixelSize(), 18.7);
    EXPECT_EQ(a->size(), QSize(44, 44));
}

TEST_F(UsuarioPagamentoFotoTest, TheEnlargedPhotoOutlivesAShortLeave) {
    QList<bool> told;
    UsuarioPagamentoAvatar *a = avatar({.usuarioId = 42,
                                        .nome = u"Ana"_s,
                                        .temFoto = true,
                                        .onHoverChanged = [&told](bool over) { told << over; },
                                        .hoverPreview = true});
    ASSERT_TRUE(waitUntil([&] { return a->loader().hasBytes(); }));
    EXPECT_EQ(a->cursor().shape(), Qt::BitmapCursor) << "a zoom cursor";
    enter(a);
    ASSERT_TRUE(a->enlargedPhoto());
    EXPECT_TRUE(a->enlargedPhoto()->isVisible());
    EXPECT_TRUE(a->enlargedPhoto()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The expected place is the avatar's top right corner in host coordinates, moved 12 right and
    // 8 up. With the avatar at (40, 60) that gives y = 52.
    EXPECT_EQ(a->enlargedPhoto()->pos(), a->mapTo(&host, QPoint(a->width(), 0)) + QPoint(12, -8));

    leave(a);
    clock.advance(100ms);
    pumpEvents();
    enter(a);
    // By now 300 ms have passed since the leave, well over the 120 ms delay, so the photo is still
    // there only if coming back cancelled the pending close.
    clock.advance(200ms);
    pumpEvents();
    EXPECT_TRUE(a->enlargedPhoto()) << "back within 120 ms";

    leave(a);
    clock.advance(130ms);
    pumpEvents();
    EXPECT_FALSE(a->enlargedPhoto());
    // The owner hears of each enter and leave, even the short leave that closed nothing; the delay
    // applies to the enlarged photo and not to the callback.
    EXPECT_EQ(told, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(service.count(u"GET"_s, kFoto42), 1) << "hovering never downloads again";
}

TEST_F(UsuarioPagamentoFotoTest, WithoutAPhotoNothingIsEnlargedButTheOwnerIsStillTold) {
    QList<bool> told;
    UsuarioPagamentoAvatar *a =
        avatar({.usuarioId = 42, .nome = u"Ana"_s, .onHoverChanged = [&told](bool over) { told << over; },
                .hoverPreview = true});
    EXPECT_NE(a->cursor().shape(), Qt::BitmapCursor);
    enter(a);
    EXPECT_FALSE(a->enlargedPhoto());
    leave(a);
    EXPECT_EQ(told, (QList<bool>{true, false}));
}

TEST_F(UsuarioPagamentoFotoTest, HoveringDuringTheDownloadShowsTheSpinnerThenThePhoto) {
    // The hold must be in place before the avatar exists, because its download starts without a
    // hover.
    service.hold(kFoto42);
    UsuarioPagamentoAvatar *a = avatar({.usuarioId = 42, .nome = u"Ana"_s, .temFoto = true, .hoverPreview = true});
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFoto42) == 1; }));
    enter(a);
    ASSERT_TRUE(a->enlargedPhoto());
    auto *ring = a->enlargedPhoto()->findChild<QuarvProgressRing *>();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    service.release(kFoto42);
    ASSERT_TRUE(waitUntil([&] { return a->loader().hasBytes(); }));
    ASSERT_TRUE(a->enlargedPhoto());
    // The pointer was taken before the reply was released, so the panel has to hide this ring
    // rather than destroy it.
    EXPECT_FALSE(ring->isVisible()) << "the photo replaces the spinner without a new hover";
}

TEST_F(UsuarioPagamentoFotoTest, ALaterPhotoIsNeverReplacedByAnEarlierDownload) {
    const QByteArray second = pngOf(20, 20);
    service.on(u"GET"_s, u"/api/usuarios-pagamento/43/foto"_s, FakeReply::text(second, 200, "image/png"));
    service.hold(kFoto42);
    UsuarioPagamentoFotoPreview preview({.usuarioId = 42, .nome = u"Ana"_s, .temFoto = true});
    // The first request must have reached the service before the payee changes; otherwise there
    // would be no late reply to ignore.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFoto42) == 1; }));
    preview.setConfig({.usuarioId = 43, .nome = u"Bia"_s, .temFoto = true});
    ASSERT_TRUE(waitUntil([&] { return preview.loader().hasBytes(); }));
    service.release(kFoto42);
    // Gives the released reply for payee 42 time to arrive, so that the checks below would notice
    // if it overwrote payee 43's photo.
    pumpEvents(100ms);
    EXPECT_EQ(preview.loader().bytes(), second);
    EXPECT_EQ(preview.loader().heldPath(), u"/api/usuarios-pagamento/43/foto"_s);

    // The same photo with another name: drawn again, not downloaded again.
    const int before = photoRequests();
    preview.setConfig({.usuarioId = 43, .nome = u"Beatriz"_s, .temFoto = true});
    pumpEvents(50ms);
    EXPECT_EQ(photoRequests(), before);
    EXPECT_TRUE(preview.showsPhoto());
}

TEST_F(UsuarioPagamentoFotoTest, APanelWithoutAPhotoSaysSo) {
    service.on(u"GET"_s, u"/api/usuarios-pagamento/44/foto"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 404));
    // The name is trimmed but its capitals are kept. Payee 42 has a photo on the service, yet none
    // is used because temFoto is not set.
    UsuarioPagamentoFotoPreview none({.usuarioId = 42, .nome = u" ANA PAULA "_s});
    EXPECT_EQ(none.noticeText(), u"Sem foto de ANA PAULA"_s);
    UsuarioPagamentoFotoPreview failed({.usuarioId = 44, .nome = u""_s, .temFoto = true});
    ASSERT_TRUE(waitUntil([&] { return !failed.loader().isLoading(); }));
    // A failed download ends in a notice just as a missing photo does, and an empty name switches
    // to wording that needs no name.
    EXPECT_EQ(failed.noticeText(), u"Sem foto neste cadastro"_s);
    EXPECT_FALSE(failed.showsPhoto());
    EXPECT_FALSE(failed.showsSpinner());
}

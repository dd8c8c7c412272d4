/*
 * Chooses and makes the widget that shows a player's video: an OpenGL one from an optional module,
 * or a software one defined here when OpenGL is not wanted, not available or fails to load. In the
 * software one, libmpv's update callback queues atualizar, which has desenharQuadro render into
 * m_frame, and paintEvent copies that image to the screen. The render context belongs to the
 * surface and has to be freed before the libmpv handle it was made from.
 */
#include "presentation/widgets/dvr/dvr_video_surface.h"

#include "core/logging/logger.h"
#include "core/platform/optional_library.h"
#include "presentation/widgets/dvr/dvr_mpv_library.h"
#include "presentation/widgets/dvr/dvr_video_player.h"

#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QWidget>

#include <atomic>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The size the software renderer draws at while the widget has none (laid
// out off screen, or not yet).
constexpr QSize kTamanhoSemLayout{640, 360};

// Software: libmpv draws each new frame into an image, which paintEvent
// scales onto the widget. It draws also while the widget is hidden, so the
// player never waits for a renderer that does not come.
class SoftwareVideoSurface : public QWidget, public DvrVideoSurface {
public:
    SoftwareVideoSurface(const MpvApi &api, mpv_handle *mpv, QWidget *parent) : QWidget(parent), m_api(api) {
        // paintEvent fills the whole widget itself, so Qt need not clear it first, which would
        // cost time and could flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        const int status = m_api.render_context_create(&m_render, mpv, params);
        // Throwing here skips this class's destructor, but the QWidget base is still destroyed and
        // leaves its parent.
        if (status < 0) {
            m_render = nullptr;
            throw DvrVideoPlayerError(m_api.error_string(status));
        }
        // Called from a libmpv thread, where neither the widget nor the render functions may be
        // used, so it only queues atualizar onto the widget's thread.
        m_api.render_context_set_update_callback(
            m_render,
            [](void *context) {
                auto *self = static_cast<SoftwareVideoSurface *>(context);
                QMetaObject::invokeMethod(self, [self] { self->atualizar(); }, Qt::QueuedConnection);
            },
            this);
    }

    // Covers the widget being deleted by its parent while the player lives on; after an earlier
    // release it does nothing.
    ~SoftwareVideoSurface() override { liberarRenderizacao(); }

    void liberarRenderizacao() override {
        if (m_render) {
            // The callback is removed before the context is freed, so that none arrives for a
            // context that is gone.
            m_api.render_context_set_update_callback(m_render, nullptr, nullptr);
            m_api.render_context_free(m_render);
            m_render = nullptr;
        }
    }

    // For 0 the remainder is 0 and the picture is upright; for 90 it is 90 and the picture lies on
    // its side. Returning true tells the player to leave video-rotate alone.
    bool girarNoDesenho(int graus) override {
        const bool deLado = graus % 180 != 0;
        if (deLado != m_deLado) {
            m_deLado = deLado;
            // The image needs its sides exchanged, so the frame is rendered again now instead of
            // waiting for the next one.
            desenharQuadro();
        }
        return true;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // Before the first frame the widget is plain black.
        if (m_frame.isNull()) {
            return;
        }
        if (!m_deLado) {
            painter.drawImage(rect(), m_frame);
            return;
        }
        // Drawn at the widget's size turned on its side, then turned a
        // quarter clockwise onto the widget.
        painter.translate(width(), 0);
        // With a 300x200 widget the image is drawn as 200x300. A point (x, y) lands on (300 - y,
        // x), so the image's top left corner goes to the widget's top right and its bottom right
        // corner to the bottom left.
        painter.rotate(90);
        painter.drawImage(QRect(0, 0, height(), width()), m_frame);
    }

private:
    void atualizar() {
        // A queued call can arrive after liberarRenderizacao has run.
        if (!m_render) {
            return;
        }
        const uint64_t flags = m_api.render_context_update(m_render);
        // An update does not always bring a new frame; without this flag there is nothing to draw.
        if (flags & MPV_RENDER_UPDATE_FRAME) {
            desenharQuadro();
        }
    }

    void desenharQuadro() {
        if (!m_render) {
            return;
        }
        // Sized in physical pixels to stay sharp on scaled screens: 400x200 at a ratio of 1.5
        // gives 600x300, or 300x600 when the picture lies on its side.
        QSize size = this->size() * devicePixelRatioF();
        if (size.width() < 2 || size.height() < 2) {
            size = kTamanhoSemLayout;
        }
        if (m_deLado) {
            size.transpose();
        }
        // The image is kept from frame to frame and allocated again only when the size or the turn
        // changes.
        if (m_frame.size() != size) {
            m_frame = QImage(size, QImage::Format_RGBX8888);
        }
        int tamanho[2] = {size.width(), size.height()};
        // One byte each of red, green, blue and padding, which is the memory order of
        // Format_RGBX8888; the two must be changed together.
        char formato[] = "rgb0";
        size_t stride = static_cast<size_t>(m_frame.bytesPerLine());
        // The entries point at the locals above and at the image's own memory, all of which must
        // stay in place until the render call returns.
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, tamanho},
                                     {MPV_RENDER_PARAM_SW_FORMAT, formato},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, m_frame.bits()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        m_api.render_context_render(m_render, params);
        update();
    }

    // Held by reference, so the function table must outlive the widget.
    const MpvApi &m_api;
    mpv_render_context *m_render = nullptr;
    QImage m_frame;
    bool m_deLado = false;
};

DvrGlSurfaceCreate g_createGlSurface = nullptr;
std::atomic_bool g_glModuleMissingForTests{false};

// Stores the entry point only once it has been found; criarOpenGl calls it only after ensureLoaded
// has succeeded.
bool resolveGlSurface(QLibrary &library, QString *why) {
    DvrGlSurfaceCreate create = nullptr;
    if (!OptionalLibrary::resolve(library, kDvrGlSurfaceEntryPoint, create, why)) {
        return false;
    }
    g_createGlSurface = create;
    return true;
}

}  // namespace

// Tests by really making a context current, once per process. The first call must come after the
// application object exists, and a later change of QV_DVR_RENDER has no effect.
bool DvrVideoSurface::openGlDisponivel() {
    static const bool disponivel = [] {
        const QString plataforma = QGuiApplication::platformName();
        if (plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal") ||
            qEnvironmentVariable("QV_DVR_RENDER") == QLatin1String("software")) {
            return false;
        }
        QOpenGLContext context;
        if (!context.create()) {
            return false;
        }
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        const bool current = surface.isValid() && context.makeCurrent(&surface);
        if (current) {
            context.doneCurrent();
        }
        return current;
    }();
    return disponivel;
}

std::pair<QWidget *, DvrVideoSurface *> DvrVideoSurface::criarOpenGl(const MpvApi &api, mpv_handle *mpv,
                                                                     QWidget *parent, QString *why) {
    QString reason;
    // Made on the first call: the program's folder is known once the
    // application object exists.
    static OptionalLibrary library(OptionalLibrary::programModule(u"quarvex_dvr_gl"_s), resolveGlSurface);
    if (g_glModuleMissingForTests) {
        reason = u"the OpenGL module is not installed"_s;
    } else if (library.ensureLoaded(&reason)) {
        const MpvRenderApi render{.render_context_create = api.render_context_create,
                                  .render_context_free = api.render_context_free,
                                  .render_context_render = api.render_context_render,
                                  .render_context_set_update_callback = api.render_context_set_update_callback,
                                  .render_context_update = api.render_context_update};
        QWidget *widget = nullptr;
        DvrVideoSurface *surface = g_createGlSurface(&render, mpv, parent, &widget);
        // Both pointers are required; on any failure the result is a pair of nulls and the reason
        // goes to why, if given.
        if (surface && widget) {
            return {widget, surface};
        }
        reason = u"the OpenGL module made no surface"_s;
    }
    if (why) {
        *why = reason;
    }
    return {};
}

void DvrVideoSurface::setOpenGlModuleMissingForTests(bool missing) { g_glModuleMissingForTests = missing; }

// A failed OpenGL attempt is logged and falls through to software; only a failure there reaches
// the caller, as a DvrVideoPlayerError.
std::pair<QWidget *, DvrVideoSurface *> DvrVideoSurface::criar(const MpvApi &api, mpv_handle *mpv, QWidget *parent,
                                                               bool preferirOpenGl) {
    if (preferirOpenGl && openGlDisponivel()) {
        QString why;
        const auto made = criarOpenGl(api, mpv, parent, &why);
        if (made.first) {
            return made;
        }
        Logger(u"DvrVideoSurface"_s).warning(u"OpenGL video module not loaded; the view draws in software"_s, why);
    }
    auto *surface = new SoftwareVideoSurface(api, mpv, parent);
    // The same object twice, converted to each of its two base classes.
    return {surface, surface};
}

}  // namespace qv

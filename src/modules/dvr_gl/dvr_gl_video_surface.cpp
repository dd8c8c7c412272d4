// The OpenGL surface of the DVR's live views: libmpv's OpenGL renderer on a
// QOpenGLWidget, behind the program's DvrVideoSurface, built as a library of
// its own and loaded the first time a view asks for OpenGL (see
// presentation/widgets/dvr/dvr_video_surface.h). It uses nothing of the
// program but that header, and calls libmpv only through the functions the
// program hands it.
#include "presentation/widgets/dvr/dvr_video_surface.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <mpv/render_gl.h>

namespace {

void *procAddress(void *, const char *name) {
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context) {
        return nullptr;
    }
    return reinterpret_cast<void *>(context->getProcAddress(name));
}

// libmpv draws into the widget's framebuffer when Qt paints it. The renderer
// is made with the widget's context, when that first exists.
class OpenGlVideoSurface final : public QOpenGLWidget, public qv::DvrVideoSurface {
public:
    OpenGlVideoSurface(const qv::MpvRenderApi &api, mpv_handle *mpv, QWidget *parent)
        : QOpenGLWidget(parent), m_api(api), m_mpv(mpv) {}

    ~OpenGlVideoSurface() override { liberarRenderizacao(); }

    void liberarRenderizacao() override {
        m_mpv = nullptr;
        if (!m_render) {
            return;
        }
        makeCurrent();
        m_api.render_context_set_update_callback(m_render, nullptr, nullptr);
        m_api.render_context_free(m_render);
        m_render = nullptr;
        doneCurrent();
    }

    bool girarNoDesenho(int) override { return false; }

protected:
    void initializeGL() override {
        if (!m_mpv || m_render) {
            return;
        }
        mpv_opengl_init_params glParams{&procAddress, nullptr};
        char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParams},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (m_api.render_context_create(&m_render, m_mpv, params) < 0) {
            m_render = nullptr;
            return;
        }
        m_api.render_context_set_update_callback(
            m_render,
            [](void *context) {
                auto *self = static_cast<OpenGlVideoSurface *>(context);
                QMetaObject::invokeMethod(self, [self] { self->atualizar(); }, Qt::QueuedConnection);
            },
            this);
    }

    void paintGL() override {
        if (!m_render) {
            return;
        }
        const qreal ratio = devicePixelRatioF();
        mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
                           static_cast<int>(height() * ratio), 0};
        int flipY = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        m_api.render_context_render(m_render, params);
    }

private:
    void atualizar() {
        if (!m_render) {
            return;
        }
        makeCurrent();
        const uint64_t flags = m_api.render_context_update(m_render);
        doneCurrent();
        if (flags & MPV_RENDER_UPDATE_FRAME) {
            update();
        }
    }

    // A copy: the program's table may not outlive the surface.
    const qv::MpvRenderApi m_api;
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT qv::DvrVideoSurface *quarvex_dvr_gl_surface_create(const qv::MpvRenderApi *api,
                                                                            mpv_handle *mpv, QWidget *parent,
                                                                            QWidget **widget) {
    if (!api || !api->render_context_create || !api->render_context_free || !api->render_context_render ||
        !api->render_context_set_update_callback || !api->render_context_update || !widget) {
        return nullptr;
    }
    auto *surface = new OpenGlVideoSurface(*api, mpv, parent);
    *widget = surface;
    return surface;
}

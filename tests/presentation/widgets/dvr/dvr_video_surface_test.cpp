// The OpenGL surface comes from the program's own module, loaded when a view
// first asks for it, and drives libmpv only through the functions handed in.
#include "presentation/widgets/dvr/dvr_mpv_library.h"
#include "presentation/widgets/dvr/dvr_video_surface.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

int g_renderCalls = 0;

// libmpv's renderer functions as stand-ins that only count; the surface
// calls none of them before its GL context exists.
MpvApi standInApi() {
    MpvApi api;
    api.render_context_create = [](mpv_render_context **, mpv_handle *, mpv_render_param *) -> int {
        ++g_renderCalls;
        return -1;
    };
    api.render_context_free = [](mpv_render_context *) { ++g_renderCalls; };
    api.render_context_render = [](mpv_render_context *, mpv_render_param *) -> int {
        ++g_renderCalls;
        return 0;
    };
    api.render_context_set_update_callback = [](mpv_render_context *, mpv_render_update_fn, void *) {
        ++g_renderCalls;
    };
    api.render_context_update = [](mpv_render_context *) -> uint64_t {
        ++g_renderCalls;
        return 0;
    };
    return api;
}

TEST(DvrVideoSurfaceTest, TheOpenGlSurfaceComesFromTheModuleWithThePlayersFunctions) {
    g_renderCalls = 0;
    const MpvApi api = standInApi();
    auto parent = std::make_unique<QWidget>();
    QString why;
    auto [widget, surface] = DvrVideoSurface::criarOpenGl(api, nullptr, parent.get(), &why);
    ASSERT_TRUE(widget) << why.toStdString();
    ASSERT_TRUE(surface);
    EXPECT_TRUE(widget->inherits("QOpenGLWidget"));
    EXPECT_EQ(widget->parentWidget(), parent.get()) << "the view owns it";
    EXPECT_FALSE(surface->girarNoDesenho(90)) << "libmpv turns the picture on the OpenGL surface";
    surface->liberarRenderizacao();
    delete widget;
    EXPECT_EQ(g_renderCalls, 0) << "no renderer was made, so none is freed";

    // A table without one of the functions gets no surface, with the reason.
    MpvApi incomplete = standInApi();
    incomplete.render_context_update = nullptr;
    auto [none, noSurface] = DvrVideoSurface::criarOpenGl(incomplete, nullptr, parent.get(), &why);
    EXPECT_FALSE(none);
    EXPECT_FALSE(noSurface);
    EXPECT_FALSE(why.isEmpty());
}

TEST(DvrVideoSurfaceTest, WithoutTheModuleThereIsNoOpenGlSurfaceAndTheReasonSaysSo) {
    DvrVideoSurface::setOpenGlModuleMissingForTests(true);
    struct Restore {
        ~Restore() { DvrVideoSurface::setOpenGlModuleMissingForTests(false); }
    } restore;
    const MpvApi api = standInApi();
    QWidget parent;
    QString why;
    auto [widget, surface] = DvrVideoSurface::criarOpenGl(api, nullptr, &parent, &why);
    EXPECT_FALSE(widget);
    EXPECT_FALSE(surface);
    EXPECT_TRUE(why.contains(QStringLiteral("not installed"))) << why.toStdString();
    EXPECT_TRUE(parent.findChildren<QWidget *>().isEmpty());
}

}  // namespace
}  // namespace qv

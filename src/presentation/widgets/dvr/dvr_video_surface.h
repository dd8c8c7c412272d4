#pragma once

// The drawing side of a DvrVideoPlayer. The OpenGL surface lives in a module
// of the program's own (src/modules/dvr_gl, quarvex_dvr_gl), loaded the first
// time a view asks for OpenGL, so the program's start does not map Qt's
// OpenGL libraries; the module knows nothing of the program but this header.
#include <mpv/render.h>

#include <utility>

class QString;
class QWidget;

namespace qv {

struct MpvApi;

// The drawing side of a DvrVideoPlayer (internal to the player layer): a
// widget that owns libmpv's renderer for one player.
class DvrVideoSurface {
public:
    virtual ~DvrVideoSurface() = default;
    // Frees libmpv's renderer; the widget goes on drawing black. The player
    // calls it before it frees itself.
    virtual void liberarRenderizacao() = 0;
    // Turns the picture by graus (0 or 90) in the surface's own drawing and
    // answers true; false when libmpv must turn it. The software renderer
    // turns it itself: libmpv's own turn, set while frames are drawn in
    // software, can abort the program inside libmpv.
    virtual bool girarNoDesenho(int graus) = 0;

    // The surface for the player: libmpv's OpenGL renderer on a GL widget
    // when the window system gives an OpenGL context, preferirOpenGl is set
    // and the OpenGL module loads, else its software renderer into an image.
    // Throws DvrVideoPlayerError when libmpv refuses the software renderer.
    static std::pair<QWidget *, DvrVideoSurface *> criar(const MpvApi &api, mpv_handle *mpv, QWidget *parent,
                                                         bool preferirOpenGl);
    // Whether an OpenGL context can be made here (checked once per run).
    static bool openGlDisponivel();
    // The OpenGL surface alone, from the module (loaded on the first call);
    // none, with the reason in why, when the module is missing or makes none.
    static std::pair<QWidget *, DvrVideoSurface *> criarOpenGl(const MpvApi &api, mpv_handle *mpv, QWidget *parent,
                                                               QString *why = nullptr);
    // Tests: behave as where the OpenGL module is not installed, or as usual again.
    static void setOpenGlModuleMissingForTests(bool missing);
};

// libmpv's renderer functions, handed to the OpenGL module: libmpv is loaded
// once, by the player (dvr_mpv_library.h), and the module never loads it.
struct MpvRenderApi {
    decltype(&mpv_render_context_create) render_context_create = nullptr;
    decltype(&mpv_render_context_free) render_context_free = nullptr;
    decltype(&mpv_render_context_render) render_context_render = nullptr;
    decltype(&mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&mpv_render_context_update) render_context_update = nullptr;
};

// The OpenGL module's entry point: a new GL widget (the parent owns it) with
// its surface, drawing the player's frames through the functions (copied);
// widget gets the widget. Null when the surface cannot be made.
using DvrGlSurfaceCreate = DvrVideoSurface *(*)(const MpvRenderApi *api, mpv_handle *mpv, QWidget *parent,
                                                 QWidget **widget);
inline constexpr const char *kDvrGlSurfaceEntryPoint = "quarvex_dvr_gl_surface_create";

}  // namespace qv

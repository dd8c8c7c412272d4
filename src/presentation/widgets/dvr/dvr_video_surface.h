#pragma once

#include <utility>

class QWidget;
struct mpv_handle;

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
    // when the window system gives an OpenGL context and preferirOpenGl is
    // set, else its software renderer into an image. Throws
    // DvrVideoPlayerError when libmpv refuses the renderer.
    static std::pair<QWidget *, DvrVideoSurface *> criar(const MpvApi &api, mpv_handle *mpv, QWidget *parent,
                                                         bool preferirOpenGl);
    // Whether an OpenGL context can be made here (checked once per run).
    static bool openGlDisponivel();
};

}  // namespace qv

#pragma once

#include <QString>

#include <mpv/client.h>
#include <mpv/render.h>

namespace qv {

// The functions of libmpv the player layer calls. The program does not link
// libmpv: with ffmpeg and the rest it brings over two hundred libraries, which
// nothing but a live camera view needs. It is loaded when the first view opens;
// libmpv's headers still give the types.
struct MpvApi {
    decltype(&mpv_client_api_version) client_api_version = nullptr;
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&mpv_error_string) error_string = nullptr;
    decltype(&mpv_free) free = nullptr;
    decltype(&mpv_set_option_string) set_option_string = nullptr;
    decltype(&mpv_set_property_string) set_property_string = nullptr;
    decltype(&mpv_get_property) get_property = nullptr;
    decltype(&mpv_get_property_string) get_property_string = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_command_async) command_async = nullptr;
    decltype(&mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&mpv_observe_property) observe_property = nullptr;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&mpv_wait_event) wait_event = nullptr;
    decltype(&mpv_render_context_create) render_context_create = nullptr;
    decltype(&mpv_render_context_free) render_context_free = nullptr;
    decltype(&mpv_render_context_render) render_context_render = nullptr;
    decltype(&mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&mpv_render_context_update) render_context_update = nullptr;
};

class MpvLibrary {
public:
    // What a live view shows when libmpv cannot be loaded.
    static inline const QString kIndisponivel = QStringLiteral(
        "Video ao vivo indisponivel: o reprodutor de video (libmpv) nao esta instalado neste computador.");

    // libmpv's functions, loaded on the first call; null when the library is
    // missing, of another major version or lacks one of them (each call tries
    // again, so a library installed meanwhile is found). why, when given, gets
    // the reason.
    static const MpvApi *api(QString *why = nullptr);
    // Whether libmpv is loaded in this process (it stays once loaded).
    static bool isLoaded();

    // Tests: behave as on a machine without libmpv (whether or not it is
    // loaded), or as usual again.
    static void setMissingForTests(bool missing);
};

}  // namespace qv

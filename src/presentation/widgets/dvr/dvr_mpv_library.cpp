/*
 * Fills one process-wide table of libmpv function pointers and hands out its address once loading
 * has worked. MpvLibrary::api asks the shared OptionalLibrary to load; that object holds the
 * candidate names and resolveAll, which looks up the functions and checks the version. The table
 * is written at the end of a successful resolveAll, so callers get either a complete table or
 * null.
 */
#include "presentation/widgets/dvr/dvr_mpv_library.h"

#include "core/platform/optional_library.h"

#include <QLibrary>

#include <atomic>

namespace qv {
namespace {

QList<OptionalLibrary::Candidate> candidates() {
#ifdef Q_OS_WIN
    // The names of libmpv's Windows builds beside the program.
    return {{QStringLiteral("libmpv-2")}, {QStringLiteral("mpv-2")}};
#else
    return {{QStringLiteral("mpv"), 2}};
#endif
}

MpvApi g_api;
std::atomic_bool g_missingForTests{false};

// All of the functions, from a libmpv of the headers' major version (the ABI
// the calls are made with), or none.
bool resolveAll(QLibrary &library, QString *why) {
    // Filled locally first, so that a library that fails half way leaves g_api as it was.
    MpvApi api;
    using L = OptionalLibrary;
    // The chain stops at the first function that does not resolve, so later lookups cannot replace
    // the reason left in why.
    const bool all =
        L::resolve(library, "mpv_client_api_version", api.client_api_version, why) &&
        L::resolve(library, "mpv_create", api.create, why) && L::resolve(library, "mpv_initialize", api.initialize, why) &&
        L::resolve(library, "mpv_terminate_destroy", api.terminate_destroy, why) &&
        L::resolve(library, "mpv_error_string", api.error_string, why) && L::resolve(library, "mpv_free", api.free, why) &&
        L::resolve(library, "mpv_set_option_string", api.set_option_string, why) &&
        L::resolve(library, "mpv_set_property_string", api.set_property_string, why) &&
        L::resolve(library, "mpv_get_property", api.get_property, why) &&
        L::resolve(library, "mpv_get_property_string", api.get_property_string, why) &&
        L::resolve(library, "mpv_command", api.command, why) &&
        L::resolve(library, "mpv_command_async", api.command_async, why) &&
        L::resolve(library, "mpv_request_log_messages", api.request_log_messages, why) &&
        L::resolve(library, "mpv_observe_property", api.observe_property, why) &&
        L::resolve(library, "mpv_set_wakeup_callback", api.set_wakeup_callback, why) &&
        L::resolve(library, "mpv_wait_event", api.wait_event, why) &&
        L::resolve(library, "mpv_render_context_create", api.render_context_create, why) &&
        L::resolve(library, "mpv_render_context_free", api.render_context_free, why) &&
        L::resolve(library, "mpv_render_context_render", api.render_context_render, why) &&
        L::resolve(library, "mpv_render_context_set_update_callback", api.render_context_set_update_callback, why) &&
        L::resolve(library, "mpv_render_context_update", api.render_context_update, why);
    if (!all) {
        return false;
    }
    const unsigned long version = api.client_api_version();
    // The major number is in the upper 16 bits and the minor in the lower 16: 0x00020003 gives 2
    // and 3, reported as "API 2.3". A different minor number is accepted.
    if ((version >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        if (why) {
            *why = QStringLiteral("API %1.%2").arg(version >> 16).arg(version & 0xFFFF);
        }
        return false;
    }
    g_api = api;
    return true;
}

OptionalLibrary &library() {
    static OptionalLibrary mpv(candidates(), resolveAll);
    return mpv;
}

}  // namespace

const MpvApi *MpvLibrary::api(QString *why) {
    // Tested before the library is touched, so the switch works even after libmpv has loaded.
    // isLoaded() does not look at it.
    if (g_missingForTests) {
        if (why) {
            *why = QStringLiteral("libmpv is not installed");
        }
        return nullptr;
    }
    return library().ensureLoaded(why) ? &g_api : nullptr;
}

bool MpvLibrary::isLoaded() { return library().isLoaded(); }

void MpvLibrary::setMissingForTests(bool missing) { g_missingForTests = missing; }

}  // namespace qv

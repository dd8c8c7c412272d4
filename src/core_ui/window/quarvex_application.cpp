#include "core_ui/window/quarvex_application.h"

#include <QPixmapCache>

#include <atomic>
#include <cstdio>

namespace qv {
namespace {

std::atomic<QuarvexApplication::UncaughtErrorHandler> g_handler{nullptr};

// The shared pixmap cache holds what the style draws (Fusion keeps each
// button's panel, per size and state) and the icons' pixmaps. Qt's own limit
// is 10 MB, which the drawer's screens fill one after the other and keep for
// the rest of the run; redrawing a panel that fell out costs less than a
// frame's slack, and one screen's panels and icons fit in this.
constexpr int kPixmapCacheKb = 2048;

}  // namespace

QuarvexApplication::QuarvexApplication(int &argc, char **argv) : QApplication(argc, argv) {
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
}

void QuarvexApplication::setUncaughtErrorHandler(UncaughtErrorHandler handler) { g_handler.store(handler); }

bool QuarvexApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (const UncaughtErrorHandler handler = g_handler.load()) {
            handler(std::current_exception());
        } else {
            std::fputs("[SEVERE] QuarvexApplication: an event handler failed before the program was loaded\n",
                       stderr);
        }
    }
    return false;
}

}  // namespace qv

#include "core_ui/window/quarvex_application.h"

#include <atomic>
#include <cstdio>

namespace qv {
namespace {

std::atomic<QuarvexApplication::UncaughtErrorHandler> g_handler{nullptr};

}  // namespace

QuarvexApplication::QuarvexApplication(int &argc, char **argv) : QApplication(argc, argv) {}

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

#pragma once

class QCoreApplication;

namespace qv {

// How the program ends. Whatever ends the event loop (the confirmed close of
// the window, a second close, the desktop session's end), the program's state
// goes while the application object still exists: the windows first, with
// the screens on them, then the session and the root of the state container
// (stores, the offline database, clients, sockets, timers), so nothing of it
// is left for the C runtime's exit, after Qt is gone. The session's end
// (SIGTERM on Linux, log-off on Windows) ends the loop without the exit
// question.
void installProgramEnd(QCoreApplication &application);

// Closes every window and empties the state container. Safe to call again.
void tearDownProgramState();

}  // namespace qv

#pragma once

namespace qv {
class DesktopWindow;
}

// The program after its window: the start-up sequence, the router and every
// screen. The start program calls it once, from the event loop, with the main
// window it has already shown (none when another instance may be running;
// start-up then decides, and makes its own window if it goes on).
extern "C" void quarvex_program_start(qv::DesktopWindow *shownWindow);

// How the start program finds it in the program's library.
using QuarvexProgramStart = void (*)(qv::DesktopWindow *shownWindow);
inline constexpr char kQuarvexProgramStartSymbol[] = "quarvex_program_start";

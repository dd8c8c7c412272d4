#pragma once

#include <QtGlobal>

// The program's shell (the application object and the main window) is a
// shared library of its own, which the start program shows before it loads the
// rest of the program; everything else links it as well.
#if defined(QV_SHELL_STATIC)
#define QV_SHELL_EXPORT
#elif defined(QV_BUILDING_SHELL)
#define QV_SHELL_EXPORT Q_DECL_EXPORT
#else
#define QV_SHELL_EXPORT Q_DECL_IMPORT
#endif

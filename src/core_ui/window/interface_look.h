#pragma once

#include "core_ui/window/shell_export.h"

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace qv {

// The program's interface face: Liberation Sans (Debian's fonts-liberation2,
// which scripts/setup.sh installs; Arial's metrics), then Arial, then whatever
// the platform's own default face is (on Windows its interface face). The
// application font keeps the platform's size; only the family changes, so what
// a person sees, and what the layout tests and the screen tour measure, does
// not depend on which faces the machine happens to have first.
QV_SHELL_EXPORT inline constexpr const char *kInterfaceFaceFamily = "Liberation Sans";

// The family chain the application font is given, ending in `platformDefault`.
QV_SHELL_EXPORT QStringList interfaceFaceFamilies(const QString &platformDefault);

// Sets the application font to the interface face. Called once by the
// program's start and by the test programs' main, after the application
// object exists.
QV_SHELL_EXPORT void applyInterfaceFace();

// Installs the toolkit's own Portuguese (Brazil) translations, so Qt's
// standard dialogs (the file picker, the message boxes' buttons) and a line
// edit's context menu read in Portuguese. Looked for in Qt's translations
// folder, then in "translations" beside the program (where the Windows package
// ships qtbase_pt_BR.qm). False when none was found; the program's own texts do
// not go through it.
QV_SHELL_EXPORT bool installToolkitTranslations(QCoreApplication *application);

}  // namespace qv

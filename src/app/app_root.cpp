#include "app/app_root.h"

#include "core/window/desktop_window.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "presentation/widgets/write_confirmation_dialog_prompt.h"

namespace qv {

// The root has no pages yet: the window keeps its empty start page. The write
// gate asks its typed code through the shared dialog over this window.
void startAppRoot(DesktopWindow &window) {
    Q_UNUSED(window);
    WriteConfirmationGate::setPrompt(std::make_shared<WriteConfirmationDialogPrompt>());
}

}  // namespace qv

#pragma once

#include "core/write_confirmation/write_confirmation_gate.h"

namespace qv {

// Shows the write gate's typed-code confirmation with the shared code dialog on
// the application's main window.
class WriteConfirmationDialogPrompt final : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override;
    QCoro::Task<bool> askForCode(QString title, QString message, QString confirmLabel) override;
};

}  // namespace qv

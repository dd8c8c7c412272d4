#pragma once

// One signing session of a digital term, run from the desktop: picks the
// tablet, creates the session on the service, mirrors the tablet's progress
// every 2 seconds, reads the term aloud on this computer, and accepts (evidence
// PDF stored with the order) or refuses the selfie. Cancelling removes the
// term from the tablet.
#include "domain/entities/termo_digital.h"

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace qv {

// Shows the session dialog over `context` (not closed by a click outside) and
// completes with true when the term was accepted, false when cancelled or
// closed. The dialog writes what the tablet reports into `session`.
QCoro::Task<bool> showTermoDigitalSessionDialog(QWidget *context, std::shared_ptr<TermoDigitalSession> session);

}  // namespace qv

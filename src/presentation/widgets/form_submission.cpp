/*
 * Shows the failure text when there is one, else the success text, both as the same info snack.
 */
#include "presentation/widgets/form_submission.h"

#include "presentation/widgets/dialog/quarv_feedback.h"

namespace qv::detail {

void showFormOutcome(QWidget *form, const std::optional<QString> &failure, const QString &successText,
                     std::chrono::milliseconds duration) {
    QuarvFeedback::showInfoSnack(form, failure.value_or(successText), duration);
}

}  // namespace qv::detail

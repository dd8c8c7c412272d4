#pragma once

#include "presentation/widgets/dialog/quarv_feedback.h"

#include <optional>

namespace qv::test {

// Keeps the last message the shared snack showed; every test starts with one
// in the state container.
class FeedbackRecorder final : public QuarvFeedbackObserver {
public:
    void shown(const QuarvFeedback::Shown &message) override { last = message; }
    std::optional<QuarvFeedback::Shown> last;
};

// The last message shown in this test, if any.
std::optional<QuarvFeedback::Shown> lastFeedback();

// Forgets the last message, so that the next one read is one shown after this.
void forgetLastFeedback();

}  // namespace qv::test

/*
 * Reads and clears the message held by the observer registered in the root scope.
 */
#include "feedback_recorder.h"

#include "core/state/app_scope.h"

namespace qv::test {

std::optional<QuarvFeedback::Shown> lastFeedback() {
    auto *recorder = dynamic_cast<FeedbackRecorder *>(AppScope::root().find<QuarvFeedbackObserver>());
    // An absent observer, or one of another type, counts as no message.
    return recorder ? recorder->last : std::nullopt;
}

void forgetLastFeedback() {
    if (auto *recorder = dynamic_cast<FeedbackRecorder *>(AppScope::root().find<QuarvFeedbackObserver>())) {
        recorder->last.reset();
    }
}

}  // namespace qv::test

#include "feedback_recorder.h"

#include "core/state/app_scope.h"

namespace qv::test {

std::optional<QuarvFeedback::Shown> lastFeedback() {
    auto *recorder = dynamic_cast<FeedbackRecorder *>(AppScope::root().find<QuarvFeedbackObserver>());
    return recorder ? recorder->last : std::nullopt;
}

}  // namespace qv::test

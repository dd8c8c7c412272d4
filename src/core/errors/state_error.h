#pragma once

#include "core/errors/message_error.h"

namespace qv {

// A call made in a state that does not allow it (no session, no window, a
// command that cannot run): a programming or set-up error, not a user text.
class StateError : public MessageError {
public:
    using MessageError::MessageError;
};

}  // namespace qv

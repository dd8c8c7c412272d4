#pragma once

#include "core/errors/message_error.h"

namespace qv {

// A failure meant for the user: its message is already a Portuguese sentence.
class UserFacingException : public MessageError {
public:
    using MessageError::MessageError;
};

}  // namespace qv

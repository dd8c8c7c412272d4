#pragma once

#include "core/errors/message_error.h"

namespace qv {

// A service answer holding a value of a type its reader refuses (an object
// where a list belongs): the answer is malformed, and it is not read further.
// Not a user text.
class JsonTypeError : public MessageError {
public:
    using MessageError::MessageError;
};

}  // namespace qv

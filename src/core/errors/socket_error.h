#pragma once

#include "core/errors/message_error.h"

namespace qv {

// Transport-level failure of a socket (connection refused, host lookup).
class SocketError : public MessageError {
public:
    using MessageError::MessageError;
};

}  // namespace qv

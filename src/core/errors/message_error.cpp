/*
 * Stores the message beside its UTF-8 bytes, which what() points into.
 */
#include "core/errors/message_error.h"

namespace qv {

MessageError::MessageError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

}  // namespace qv

#pragma once

#include "core/errors/user_facing_exception.h"

namespace qv {

// An argument a call cannot work with (a postal code of the wrong length...);
// the message is the Portuguese text the form shows.
class InvalidArgumentError : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

}  // namespace qv

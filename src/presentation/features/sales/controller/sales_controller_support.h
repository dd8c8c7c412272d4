#pragma once

#include <QString>

#include <exception>

namespace qv {

// The controller's debug line of a failure: "SalesController: " followed by
// what failed and the error.
void salesControllerPrint(const QString &what, const std::exception_ptr &error);

}  // namespace qv

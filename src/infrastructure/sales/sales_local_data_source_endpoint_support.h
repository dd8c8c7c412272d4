#pragma once

// What the service client's endpoint families share besides the instance
// state: loading the values picture addresses carry, and the log line of a
// member that answers its neutral value. Only the client's own source files
// include this.
#include "infrastructure/sales/sales_local_data_source_state.h"

#include <exception>

namespace qv {

// Loads into the instance the client code and the machine id that are not
// loaded yet.
QCoro::Task<> loadPictureCredentials(std::shared_ptr<SalesLocalDataSource::InstanceState> state);

// Logs "SalesLocalDataSource: <member> failed: <error>", with the stack trace
// when there is one.
void logEndpointFailure(const QString &member, const std::exception_ptr &error);
void logEndpointFailure(const QString &member, const QString &error, const QString &stackTrace = {});

}  // namespace qv

#pragma once

#include "services/printing/raw_printer.h"

#include <memory>

namespace qv {

// Windows only: its source compiles to nothing elsewhere. RAW jobs through
// winspool.drv, bound by name on first use.
std::shared_ptr<RawPrinter> makeWindowsRawPrinter();

}  // namespace qv

#pragma once

#include "services/termo_digital/termo_speech.h"

#include <memory>

namespace qv {

// Windows speech through a generated PowerShell script (see the .cpp).
std::shared_ptr<SpeechEngine> makeWindowsSpeechEngine();

}  // namespace qv

/*
 * Fixes the process-wide numeric locale, so C library number functions use a decimal point.
 */
#include "services/dvr/video_playback_layer.h"

#include <clocale>

namespace qv {

void initVideoPlaybackLayer() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace qv

#pragma once

namespace qv {

// Prepares the process for the camera video player (it needs the C numeric locale).
void initVideoPlaybackLayer();

}  // namespace qv

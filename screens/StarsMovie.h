// The star field behind the name, password, high-score and credits screens: cross-faded slides
// at four a second, looping.
#pragma once

#include "screens/ScreenMedia.h"

namespace screens {
constexpr int kStarsFrameRate = 4;
inline void LoadStarsMovie() {
    media::LoadMovie("Stars", true, media::kSlideMovie);
    media::SetFrameRate(kStarsFrameRate);
}
}  // namespace screens

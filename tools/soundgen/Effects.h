// The game's sound effects, synthesised: the 36 animal calls and 33 cues (mono, by spot id)
// and the 20 stereo effects (left and right).
#pragma once

#include <utility>

#include "tools/soundgen/Synth.h"

namespace soundgen {

Signal SpotEffect(int id);
std::pair<Signal, Signal> StereoEffect(int id);

// Which loudness group a spot effect belongs to: 0 animals, 1 cues.
inline int SpotGroup(int id) { return id < 36 ? 0 : 1; }

}  // namespace soundgen

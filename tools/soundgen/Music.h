// The music tracks: note sequences written here, rendered by FluidSynth with the General MIDI
// sound font (one thread, float, no dither). A looping track ends on a bar with the tail after
// it (reverb and release) folded into its head, so the seam does not click.
#pragma once

#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

struct RenderedTrack {
    Signal left, right;
    bool loop = false;
};

// Track id 0-18 in the game's order. False with a message when the synthesiser fails.
bool RenderTrack(int id, const std::string& soundFont, RenderedTrack& out, std::string& why);

}  // namespace soundgen

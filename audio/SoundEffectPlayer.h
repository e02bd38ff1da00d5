// What game code plays sound effects through. SoundEffectGenerator is the real player; game code
// holding a null player plays nothing.
#pragma once

#include "audio/SoundEffectIds.h"
#include "engine/math.h"

class SoundEffectPlayer {
public:
    virtual ~SoundEffectPlayer() = default;

    // A positional effect, panned from the world point where the event happens.
    virtual void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& point) = 0;
    // A stereo effect: its left and right files played hard left and hard right together.
    virtual void PlayStereo(eStereoSoundEffectID id) = 0;
};

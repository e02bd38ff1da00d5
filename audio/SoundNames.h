// The names of the sound and music files, by id: one table for the game and the disc tool that
// makes the files.
#pragma once

#include "audio/SoundEffectIds.h"

extern const char* const kSpotSoundNames[kSpotSoundEffectCount];
extern const char* const kStereoSoundNames[kStereoSoundEffectCount];
extern const char* const kMusicTrackNames[kMusicTrackCount];

// The main menu's sounds and the two volumes it edits. Plays go to the game's sound-effect
// player (nothing plays without one); the volumes are the players' own once the audio
// players are in the build, and are held here, clamped to 0-1, until then.
#pragma once

#include "audio/SoundEffectIds.h"

namespace menusound {

// Spot effects play at the world origin.
void PlaySpot(eSpotSoundEffectID id);
void PlayStereo(eStereoSoundEffectID id);

float SoundVolume();
void SetSoundVolume(float volume);
float MusicVolume();
void SetMusicVolume(float volume);

}  // namespace menusound

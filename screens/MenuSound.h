// The main menu's sounds and the two volumes it edits, through the audio players (a test's
// sound player first, when the game manager holds one). Without players nothing plays and
// the volumes are held here, clamped to 0-1.
#pragma once

#include "audio/SoundEffectIds.h"

class SoundEffectPlayer;

namespace menusound {

// The player the screens' effects go through (null: none).
SoundEffectPlayer* Player();

// Spot effects play at the world origin.
void PlaySpot(eSpotSoundEffectID id);
void PlayStereo(eStereoSoundEffectID id);

float SoundVolume();
void SetSoundVolume(float volume);
float MusicVolume();
void SetMusicVolume(float volume);

}  // namespace menusound

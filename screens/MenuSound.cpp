#include "screens/MenuSound.h"

#include <algorithm>

#include "audio/SoundEffectPlayer.h"
#include "match/GameManager.h"

namespace menusound {
namespace {
float s_soundVolume = 0.7f;
float s_musicVolume = 0.7f;

SoundEffectPlayer* Player() {
    return GameManager::_pSingleton != nullptr ? GameManager::Get().GetSoundPlayer() : nullptr;
}
}  // namespace

void PlaySpot(eSpotSoundEffectID id) {
    if (SoundEffectPlayer* player = Player()) player->PlaySpot(id, eng::Vec3f{0.0f, 0.0f, 0.0f});
}

void PlayStereo(eStereoSoundEffectID id) {
    if (SoundEffectPlayer* player = Player()) player->PlayStereo(id);
}

// audio/: GetSoundEffectGenerator()->m_Volume and GetMusicGenerator()->GetVolume/SetVolume.
float SoundVolume() { return s_soundVolume; }
void SetSoundVolume(float volume) { s_soundVolume = std::clamp(volume, 0.0f, 1.0f); }
float MusicVolume() { return s_musicVolume; }
void SetMusicVolume(float volume) { s_musicVolume = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace menusound

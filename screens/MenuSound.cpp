/*
 * Passes the menu's sounds and volume changes on to the audio generators. The setters write the
 * value kept here and then the generator if there is one, while the getters prefer the generator,
 * so its volume counts as long as it exists.
 */
#include "screens/MenuSound.h"

#include <algorithm>

#include "app/Services.h"
#include "audio/MusicGenerator.h"
#include "audio/SoundEffectGenerator.h"
#include "match/GameManager.h"

namespace menusound {
namespace {
// The volumes while no player is there (tests without audio); the players' own otherwise.
float s_soundVolume = 0.7f;
float s_musicVolume = 0.7f;
}  // namespace

SoundEffectPlayer* Player() {
    // A game manager without a sound player of its own falls through to the effect generator,
    // which may itself be null.
    if (GameManager::_pSingleton != nullptr) {
        if (SoundEffectPlayer* player = GameManager::Get().GetSoundPlayer()) return player;
    }
    return GetSoundEffectGenerator();
}

void PlaySpot(eSpotSoundEffectID id) {
    if (SoundEffectPlayer* player = Player()) player->PlaySpot(id, eng::Vec3f{0.0f, 0.0f, 0.0f});
}

void PlayStereo(eStereoSoundEffectID id) {
    if (SoundEffectPlayer* player = Player()) player->PlayStereo(id);
}

float SoundVolume() {
    const SoundEffectGenerator* effects = GetSoundEffectGenerator();
    return effects != nullptr ? effects->m_Volume : s_soundVolume;
}

void SetSoundVolume(float volume) {
    // The clamped value is stored even when a generator exists, so 1.3 becomes 1 in both places.
    s_soundVolume = std::clamp(volume, 0.0f, 1.0f);
    if (SoundEffectGenerator* effects = GetSoundEffectGenerator()) effects->m_Volume = s_soundVolume;
}

float MusicVolume() {
    const MusicGenerator* music = GetMusicGenerator();
    return music != nullptr ? music->GetVolume() : s_musicVolume;
}

void SetMusicVolume(float volume) {
    s_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (MusicGenerator* music = GetMusicGenerator()) music->SetVolume(s_musicVolume);
}

}  // namespace menusound
